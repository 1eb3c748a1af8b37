// Fuzzes the report template reader: the input as a template file. A template that is read
// must be written back and read again.
#include <QGuiApplication>
#include <cstdint>

#include "report/TemplateXml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_template";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);  // fonts and colours of the elements need it
  const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
  QString error;
  const auto report = tav::report::readTemplateXml(xml, &error);
  if (!report) {
    if (error.isEmpty()) __builtin_trap();
    return 0;
  }
  if (!tav::report::readTemplateXml(tav::report::templateXml(*report), &error)) __builtin_trap();
  return 0;
}
