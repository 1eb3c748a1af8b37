// Fuzzes the reader of the exchange tables the outside group organiser and timetable generator
// leave behind: the first byte of the input chooses the table (ASIGNOMT, PROFT, ALUMNOST,
// ASIGCURT), the rest is its .DBF. Whatever it holds, the reader returns rows, refuses the table
// naming a missing field (UserError) or reports the engine's error.
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>

#include "core/UserError.h"
#include "dbf/DbfIo.h"
#include "dbf/Errors.h"
#include "exchange/LecturaIntercambio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reader finds and opens its tables through the engine, so they can live in a folder the
  // engine keeps in memory: a run is spent on the reader, not on the disk. One folder per
  // table, so that each run finds only the one it fuzzes.
  static QTemporaryDir dir;
  static const bool montada = (tav::dbf::io::memory::mount(dir.path()), true);
  static const char* const tablas[] = {"ASIGNOMT", "PROFT", "ALUMNOST", "ASIGCURT"};
  (void)montada;
  if (size < 1) return 0;
  const int cual = data[0] % 4;
  const QString carpeta = dir.filePath(QString::number(cual));
  tav::dbf::io::memory::put(
      QDir(carpeta).filePath(QString::fromLatin1(tablas[cual]) + QStringLiteral(".DBF")),
      QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
  try {
    const tav::exchange::TablasLeidas t = tav::exchange::LeerTablasIntercambio(carpeta);
    if (t.Alumnos)
      for (const auto& a : *t.Alumnos)
        if (a.Grupo.isEmpty() || a.Asignaturas.size() > tav::exchange::kAsignaturasAlumnoT)
          __builtin_trap();
  } catch (const tav::core::UserError&) {
  } catch (const tav::dbf::DbfError&) {
  }
  return 0;
}
