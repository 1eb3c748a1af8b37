// Fuzzes the .DBF header and records: the input is the table file; a valid .DBT lies beside it
// so that memo fields resolve.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& w = tav::fuzz::workspace();
  tav::fuzz::writeFile(w.path("F.DBF"), reinterpret_cast<const char*>(data), qsizetype(size));
  tav::fuzz::writeFile(w.path("F.DBT"), w.memoDbt);
  try {
    tav::fuzz::openAndRead(w.path("F.DBF"));
  } catch (const tav::dbf::DbfError&) {
  }
  return 0;
}
