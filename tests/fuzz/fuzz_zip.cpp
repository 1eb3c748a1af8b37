// Fuzzes the reading of a backup archive as a restore reads it: the input opened as a zip
// archive, its entries listed and their names checked against a year's data folder, the sizes
// they declare against a small cap, and every entry extracted into a folder of its own. Whatever
// the input, what is extracted is plain files named as the entries, none bigger than it
// declares, and nothing is written anywhere else.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>

#include "exchange/LecturaCopia.h"
#include "zip/ZipArchive.h"

namespace {

struct Carpetas {
  // In memory-backed /dev/shm when there is one: the disk's flushes would take the minute.
  QTemporaryDir dir{QDir(QStringLiteral("/dev/shm")).exists()
                        ? QStringLiteral("/dev/shm/fuzz-zip-XXXXXX")
                        : QDir::tempPath() + QStringLiteral("/fuzz-zip-XXXXXX")};
  QString archivo = dir.filePath(QStringLiteral("Tav32Dat.zip"));
  QString destino = dir.filePath(QStringLiteral("C2026"));
  QString extraccion = dir.filePath(QStringLiteral("C2026.RECUPERA"));
  Carpetas() {
    if (!dir.isValid() || !QDir().mkpath(destino + QStringLiteral("/Fotos"))) __builtin_trap();
    QFile f(destino + QStringLiteral("/ALUMNOS.DBF"));
    if (!f.open(QIODevice::WriteOnly)) __builtin_trap();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Carpetas c;
  {
    QFile f(c.archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  QDir(c.extraccion).removeRecursively();
  if (!QDir().mkpath(c.extraccion)) __builtin_trap();
  try {
    // Opened with the password the extraction is given: an archive encrypted whole is read
    // through it.
    const tav::zip::ZipReader archivo(c.archivo, QStringLiteral("clave"));
    (void)archivo.comment();
    (void)archivo.encrypted();
    const QStringList reservados{QStringLiteral("BAK"), QStringLiteral("PENDIENTE"),
                                 QStringLiteral("Fotos"), QStringLiteral("Fotos.RECUPERA")};
    try {
      const auto destino = tav::core::HeldFolder::ensure(c.destino, c.dir.path());
      const auto extraccion = tav::core::HeldFolder::ensure(c.extraccion, c.dir.path());
      tav::exchange::ExtraerCopia(archivo, destino, reservados, extraccion, QStringLiteral("clave"),
                                  {std::uint64_t(1) << 20, 0});
    } catch (const tav::core::UserError&) {
      // Refused or damaged part-way: what was written so far is checked all the same.
    }
    for (const QFileInfo& f : QDir(c.extraccion).entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
      bool declarado = false;
      for (const tav::zip::EntryInfo& e : archivo.entries())
        if (e.name == f.fileName() && std::uint64_t(f.size()) <= e.size) declarado = true;
      if (!declarado || !f.isFile() || f.isSymLink()) __builtin_trap();
    }
  } catch (const tav::core::UserError&) {
    // Not a readable archive.
  }
  // Nothing but the archive and the two folders; the destination as it was.
  if (QDir(c.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() != 3 ||
      QDir(c.destino).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() != 2)
    __builtin_trap();
  return 0;
}
