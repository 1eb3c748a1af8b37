// Fuzzes the report expression language: the input as an element's expression, parsed and,
// when valid, evaluated against a row holding each kind of value.
#include <QDate>
#include <cstdint>

#include "report/Expression.h"

namespace {

class Row : public tav::report::ExprContext {
 public:
  QVariant field(const QString& source, const QString& name) const override {
    const int kind = int(qHash(source + name) % 5);
    switch (kind) {
      case 0:
        return QStringLiteral("Íñigo Pérez");
      case 1:
        return 7.5;
      case 2:
        return QDate(2026, 2, 28);
      case 3:
        return true;
      default:
        return QVariant();
    }
  }
  QVariant aggregate(int index) const override { return double(index); }
  int pageNumber() const override { return 2; }
  int pageCount() const override { return 9; }
  int recordNumber() const override { return 41; }
  QDate today() const override { return QDate(2026, 12, 14); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  QString error;
  const tav::report::Expression e = tav::report::Expression::parse(text, &error);
  if (!e.isValid()) {
    if (error.isEmpty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  const Row row;
  e.evaluate(row);
  for (int i = 0; i < e.aggregateCount(); ++i) e.aggregateArgument(i, row);
  e.fieldRefs();
  return 0;
}
