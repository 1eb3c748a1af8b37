// Fuzzes the settings files: the input as an INI file, every section and key read, then one
// key written, which must read back as written while the other keys keep their values.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

#include "core/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The settings layer reads and writes real files: a folder in memory-backed /dev/shm when
  // there is one spares the disk's flushes.
  static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                               ? QStringLiteral("/dev/shm/fuzz-ini-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/fuzz-ini-XXXXXX"));
  const QString path = dir.filePath(QStringLiteral("FUZZ.INI"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  tav::core::IniFile ini(path);
  const QStringList sections = ini.sections();
  QString firstSection, firstKey, firstValue;
  for (const QString& s : sections) {
    for (const QString& k : ini.keys(s)) {
      const QString v = ini.readString(s, k);
      ini.readInteger(s, k, 0);
      if (firstKey.isEmpty() && !k.trimmed().isEmpty())
        firstSection = s, firstKey = k, firstValue = v;
    }
  }
  ini.writeString(QStringLiteral("Fuzz"), QStringLiteral("Clave"), QStringLiteral("valor"));
  if (ini.readString(QStringLiteral("Fuzz"), QStringLiteral("Clave")) != QLatin1String("valor"))
    __builtin_trap();
  if (!firstKey.isEmpty() && firstSection.compare(QLatin1String("Fuzz"), Qt::CaseInsensitive) &&
      ini.readString(firstSection, firstKey) != firstValue)
    __builtin_trap();
  return 0;
}
