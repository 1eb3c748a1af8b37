#include "common/RegeneraIndice.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>

#include "core/Paths.h"
#include "core/PlainFile.h"
#include "dbf/DbfIo.h"
#include "dbf/Errors.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"

namespace tav::common {

namespace {

// The production index of a .DBF: its .MDX in whatever case it is on disk, else the upper-case
// name beside it.
QString rutaMdx(const QString& rutaDbf) {
  const QString mdx = rutaDbf.left(rutaDbf.size() - 4) + QStringLiteral(".MDX");
  const QString enDisco = core::findFileNoCase(mdx);
  return enDisco.isEmpty() ? mdx : enDisco;
}

// Byte 28 of the header says the table has a production index. The table is opened as the
// engine opens it: nothing else than the plain file at its name is followed or waited on.
void marcaIndice(const QString& rutaDbf) {
  int error = 0;
  const int fd = core::openPlainFile(QFile::encodeName(rutaDbf), O_RDWR, 0, error);
  char flag = 0;
  if (fd < 0 || ::pread(fd, &flag, 1, 28) != 1) {
    if (fd >= 0) ::close(fd);
    throw dbf::DbfError(dbf::ErrorKind::Io,
                        QStringLiteral("No se puede leer la cabecera de «%1»").arg(rutaDbf));
  }
  bool escrita = true;
  if (!(flag & 0x01)) {
    flag = char(flag | 0x01);
    escrita = ::pwrite(fd, &flag, 1, 28) == 1;
  }
  if (::close(fd) != 0 || !escrita)
    throw dbf::DbfError(dbf::ErrorKind::Io,
                        QStringLiteral("No se puede escribir la cabecera de «%1»").arg(rutaDbf));
}

}  // namespace

void RegeneraIndice(const QString& ruta, const QVector<dbf::TagDef>& tags,
                    const std::function<void(const QString& tag)>& trasTag) {
  // Held exclusively for the whole rebuild: nobody writes while the keys are read. Opened without
  // its index, so that a damaged or missing .MDX does not stop the open.
  auto tabla = dbf::Table::open(ruta, {dbf::OpenMode::Exclusive, true});
  const QString rutaDbf = tabla->path();
  const QString mdx = rutaMdx(rutaDbf);
  // The new index is built whole under another name and renamed over the old one: a kill at any
  // moment leaves either the old file or the complete new one, never a file with fewer tags.
  const QString temporal = mdx + QStringLiteral(".tmp");
  try {
    auto nuevo = dbf::MdxFile::create(temporal, tabla->name(), tabla->ldid(), tabla->fields());
    nuevo->setDeletedTest([&](std::uint32_t n) { return tabla->isDeleted(n); });
    nuevo->markDirty();
    const std::uint32_t filas = tabla->recordCount();
    const auto registro = [&](std::uint32_t n) { return tabla->read(n).raw(); };
    for (const dbf::TagDef& tag : tags) {
      nuevo->addTag(tag, filas, registro);
      if (trasTag) trasTag(tag.name);
    }
    nuevo->markClean();
    nuevo->flush();
    nuevo.reset();
    dbf::io::File f;  // on disk before it takes the old one's name
    if (f.open(temporal, dbf::io::File::Mode::ReadWrite) == 0) f.sync();
    dbf::io::rename(temporal, mdx);
    // A writer killed inside its index write left its mark in the table's journal as well: it
    // goes once the new index is in place, or the next open would take the new index for stale.
    dbf::io::Journal diario;
    diario.open(dbf::io::Journal::pathFor(rutaDbf), std::uint32_t(tabla->recordLength()), false,
                nullptr);
    if (diario.isOpen() && diario.indexWriteMarked()) diario.markIndexWrite(false);
  } catch (...) {
    QFile::remove(temporal);
    throw;
  }
  tabla.reset();
  marcaIndice(rutaDbf);  // a table that had no index before has one now
}

}  // namespace tav::common
