// Fuzzes the .DBT: a valid dBASE IV table with memo fields and the input as its memo file. An
// odd-sized input is read with the table's version byte set to dBASE III (0x83), so both memo
// layouts are reached.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& w = tav::fuzz::workspace();
  QByteArray table = w.memoDbf;
  if (size % 2) table[0] = char(0x83);
  tav::fuzz::writeFile(w.path("F.DBF"), table);
  tav::fuzz::writeFile(w.path("F.DBT"), reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    auto t = tav::dbf::Table::open(w.path("F.DBF"), {tav::dbf::OpenMode::ReadOnly});
    tav::fuzz::readEverything(*t);
  } catch (const tav::dbf::DbfError&) {
  }
  return 0;
}
