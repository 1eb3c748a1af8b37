// Fuzzes the index key expressions an index file may carry: the input as a tag's expression
// over a pupil-like table, parsed and, when valid, evaluated on a record.
#include <cstdint>

#include "dbf/Errors.h"
#include "dbf/KeyExpression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tav::dbf::FieldDef;
  static const QVector<FieldDef> fields = {FieldDef::C("NIVEL", 5), FieldDef::C("NOMBRE", 40),
                                           FieldDef::N("NOTA", 6, 2), FieldDef::D("FECHA"),
                                           FieldDef::L("REPITE")};
  static const QByteArray record = QByteArray(" ESO  ") +
                                   QByteArray("Pérez Íñigo").leftJustified(40) +
                                   QByteArray("  7.50") + "20260228" + "T";
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    const tav::dbf::KeyExpression e(text, fields, tav::core::CodePage::Cp1252);
    const QByteArray key = e.key(record);
    if (key.size() != e.keyLength()) __builtin_trap();
    if (e.valueType() == 'L') e.test(record);
    e.partWidths();
  } catch (const tav::dbf::DbfError&) {
  }
  return 0;
}
