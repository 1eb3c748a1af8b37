// Fuzzes the .MDX: a valid table with four tags and the input as its production index. Opens
// it, walks every tag both ways, seeks, and runs the consistency check.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& w = tav::fuzz::workspace();
  tav::fuzz::writeFile(w.path("F.DBF"), w.indexedDbf);
  tav::fuzz::writeFile(w.path("F.MDX"), reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    auto t = tav::dbf::Table::open(w.path("F.DBF"), {tav::dbf::OpenMode::ReadOnly});
    tav::fuzz::readEverything(*t);
  } catch (const tav::dbf::DbfError&) {
  }
  return 0;
}
