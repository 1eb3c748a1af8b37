// Fuzzes the reader of the exchange tables the outside group organiser and timetable generator
// leave behind: the first byte of the input chooses the table (ASIGNOMT, PROFT, ALUMNOST,
// ASIGCURT), the rest is its .DBF. Whatever it holds, the reader returns rows, refuses the table
// naming a missing field (UserError) or reports the engine's error.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

#include "core/UserError.h"
#include "dbf/Errors.h"
#include "exchange/LecturaIntercambio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Real files, as the reader finds its tables by listing the folder; in memory-backed /dev/shm
  // when there is one. One folder per table, so that each run finds only the one it fuzzes.
  static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                               ? QStringLiteral("/dev/shm/fuzz-intercambio-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/fuzz-intercambio-XXXXXX"));
  static const char* const tablas[] = {"ASIGNOMT", "PROFT", "ALUMNOST", "ASIGCURT"};
  if (size < 1) return 0;
  const int cual = data[0] % 4;
  const QString carpeta = dir.filePath(QString::number(cual));
  QDir().mkpath(carpeta);
  {
    QFile f(QDir(carpeta).filePath(QString::fromLatin1(tablas[cual]) + QStringLiteral(".DBF")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
  }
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
