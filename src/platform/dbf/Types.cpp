/*
 * Converts between dBASE language driver ids, driver names and the code page of a table's text: a
 * switch picks the code page, and one small table serves the name lookups in both directions.
 */
#include "dbf/Types.h"

namespace tav::dbf {

core::CodePage codePageForLdid(std::uint8_t ldid) {
  switch (ldid) {
    case 0x01:
    case 0x18:
    case 0x1B:
      return core::CodePage::Cp437;
    case 0x02:
    case 0x14:
    case 0x37:
      return core::CodePage::Cp850;
    // 0x57, 0x58 and 0x59, named in kDrivers, also land here and get 1252.
    default:
      return core::CodePage::Cp1252;
  }
}

namespace {
struct Driver {
  std::uint8_t ldid;
  const char* name;
};
constexpr Driver kDrivers[] = {
    {0x14, "DB850ES0"}, {0x18, "DB437ES1"}, {0x1B, "DB437US0"}, {0x37, "DB850US0"},
    {0x57, "DBWINUS0"}, {0x58, "DBWINWE0"}, {0x59, "DBWINES0"},
};
}  // namespace

std::uint8_t ldidForDriverName(const QString& name) {
  for (const auto& d : kDrivers)
    if (name.compare(QLatin1String(d.name), Qt::CaseInsensitive) == 0) return d.ldid;
  return 0;
}

QString driverNameForLdid(std::uint8_t ldid) {
  for (const auto& d : kDrivers)
    if (d.ldid == ldid) return QString::fromLatin1(d.name);
  return {};
}

}  // namespace tav::dbf
