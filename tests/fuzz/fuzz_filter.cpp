// Fuzzes the stored filter language: the input as a filter text, parsed and, when valid,
// tested against a row with a field of each type.
#include <QDate>
#include <cstdint>

#include "data/Condition.h"
#include "data/Errors.h"

namespace {

// One index ties the lookups together: fieldIndex() turns a name into it, fieldType() and
// fieldValue() take it. A new field needs its place in both arrays, the switch and the loop bound
// of 5.
class Row : public tav::data::RowSource {
 public:
  int fieldIndex(const QString& name) const override {
    for (int i = 0; i < 5; ++i)
      if (name.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
  tav::dbf::FieldType fieldType(int i) const override { return kTypes[i]; }
  QVariant fieldValue(int i) const override {
    switch (i) {
      case 0:
        return QStringLiteral("ESO");
      case 1:
        return 6.5;
      case 2:
        return QDate(2026, 9, 15);
      case 3:
        return true;
      // Index 4, FALTAS, lands here: declared Numeric yet null, the one field without a value.
      default:
        return QVariant();
    }
  }

 private:
  static constexpr const char* kNames[] = {"NIVEL", "NOTA", "FECHA", "REPITE", "FALTAS"};
  static constexpr tav::dbf::FieldType kTypes[] = {
      tav::dbf::FieldType::Character, tav::dbf::FieldType::Numeric, tav::dbf::FieldType::Date,
      tav::dbf::FieldType::Logical, tav::dbf::FieldType::Numeric};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Invalid UTF-8 becomes replacement characters, so arbitrary bytes still give a string to parse.
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  // Only a ValidationError counts as a refusal; an exception of another type escapes the target.
  try {
    const tav::data::Condition c = tav::data::parseFilter(text);
    c.fieldNames();
    c.test(Row());
  } catch (const tav::data::ValidationError&) {
  }
  return 0;
}
