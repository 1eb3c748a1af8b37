/*
 * Converts between the values a dataset holds for its current row and the forms callers want:
 * display text, numbers, dates and logicals. The field keeps no value itself, so reads and writes
 * go through the owning dataset. The readers turn null or unconvertible values into a neutral
 * default, while convert, on the writing side, throws ValidationError for what it cannot turn into
 * the field's type.
 */
#include "data/Field.h"

#include <QDateTime>
#include <cmath>

#include "core/Text.h"
#include "data/Condition.h"
#include "data/Errors.h"
#include "data/TableDataset.h"

namespace tav::data {

int Field::index() const { return position_; }

QVariant Field::value() const { return ds_->readField(*this); }

bool Field::isNull() const {
  // Text made only of blanks counts as null here, although value() may still return it as a
  // string.
  const QVariant v = value();
  return v.isNull() || (isTextType(type_) && v.toString().trimmed().isEmpty());
}

std::optional<QByteArrayView> Field::storedText() const { return ds_->storedText(*this); }

QString Field::asString() const {
  // Text fields of the table are read without a QVariant: every walk reads them row by row.
  if (kind_ == Kind::Data && type_ == dbf::FieldType::Character) return ds_->readText(*this);
  const QVariant v = value();
  if (v.isNull()) return QString();
  if (isNumberType(type_)) {
    const double d = v.toDouble();
    // Whole numbers print without decimals or exponent; below 1e15 a double holds them exactly and
    // they fit qint64. The rest get 15 significant digits, which hides binary rounding: 0.1 + 0.2
    // shows as "0,3".
    if (std::floor(d) == d && std::fabs(d) < 1e15) return QString::number(qint64(d));
    return QString::number(d, 'g', 15).replace(u'.', u',');
  }
  switch (type_) {
    case dbf::FieldType::Date:
      return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case dbf::FieldType::Timestamp:
      return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case dbf::FieldType::Logical:
      return v.toBool() ? QStringLiteral("S") : QStringLiteral("N");
    default:
      return v.toString();
  }
}

int Field::asInteger() const {
  const auto n = toNumber(value());
  // Rounds to the nearest integer with halves away from zero, so 2.5 gives 3 and -2.5 gives -3;
  // null gives 0.
  return n ? int(std::llround(*n)) : 0;
}

double Field::asFloat() const { return toNumber(value()).value_or(0.0); }

QDate Field::asDate() const { return toDate(value()).value_or(QDate()); }

bool Field::asBoolean() const { return toLogical(value()).value_or(false); }

void Field::setValue(const QVariant& v) { ds_->writeField(*this, v); }

void Field::addValidator(std::function<void(Field&)> check) {
  // The previous handler is moved into the capture before onValidate is assigned, so the new
  // function wraps the old one and calls form a chain. If an earlier check throws, the later ones
  // do not run.
  onValidate = [before = std::move(onValidate), check = std::move(check)](Field& f) {
    if (before) before(f);
    check(f);
  };
}

void Field::checkMask() const {
  const QString text = core::trimRight(asString());
  // normalise returns a null string only when the text does not fit; a fit with empty output is
  // empty but not null, so the test must be isNull and not isEmpty.
  if (mask_.isEmpty() || text.isEmpty() || !mask_.normalise(text).isNull()) return;
  throw ValidationError(
      QStringLiteral("'%1' no es un valor válido para el campo '%2'").arg(text, displayLabel()));
}

QString Field::normalisedText() const {
  const QString text = core::trimRight(asString());
  if (mask_.isEmpty() || text.isEmpty()) return text;
  // With the mask "&&##", "ab12" comes back as "AB12", while "a123" does not fit and is returned
  // as typed.
  const QString n = mask_.normalise(text);
  return n.isNull() ? text : n;
}

int Field::defaultWidth() const {
  switch (type_) {
    case dbf::FieldType::Character:
    case dbf::FieldType::Numeric:
    case dbf::FieldType::Float:
      return size_ > 0 ? size_ : 10;
    case dbf::FieldType::Date:
      return 10;
    case dbf::FieldType::Logical:
      return 1;
    case dbf::FieldType::Timestamp:
      // The length of "dd/MM/yyyy HH:mm:ss" as asString writes it; a date alone takes 10.
      return 19;
    default:
      return 10;
  }
}

QVariant Field::convert(const QVariant& v) const {
  if (v.isNull()) return QVariant();
  // Text is returned before the blank test below, so an empty string stays text here, while in a
  // number, date or logical field it becomes null.
  if (isTextType(type_)) return v.toString();
  const bool blankText = v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
  if (blankText) return QVariant();
  if (isNumberType(type_)) {
    const auto n = toNumber(v);
    if (type_ == dbf::FieldType::Long || type_ == dbf::FieldType::AutoInc) {
      // The missing value is tested first, because the other tests dereference it. 12.5 is refused
      // rather than rounded, and the limit is symmetric, so -2147483648 is refused as well.
      if (!n || std::floor(*n) != *n || std::fabs(*n) > 2147483647.0)
        throw ValidationError(
            QStringLiteral("'%1' no es un valor entero válido").arg(v.toString()));
      return QVariant::fromValue(qint32(*n));
    }
    if (!n)
      throw ValidationError(
          QStringLiteral("'%1' no es un valor numérico válido").arg(v.toString()));
    return *n;
  }
  switch (type_) {
    case dbf::FieldType::Date: {
      const auto d = toDate(v);
      if (!d)
        throw ValidationError(QStringLiteral("'%1' no es una fecha válida").arg(v.toString()));
      return *d;
    }
    case dbf::FieldType::Logical: {
      const auto b = toLogical(v);
      if (!b)
        throw ValidationError(
            QStringLiteral("'%1' no es un valor lógico válido").arg(v.toString()));
      return *b;
    }
    case dbf::FieldType::Timestamp: {
      QDateTime t = v.toDateTime();
      // A value that gives no date and time of its own but can be read as a date is taken as
      // midnight of that day.
      if (!t.isValid())
        if (auto d = toDate(v)) t = QDateTime(*d, QTime(0, 0));
      if (!t.isValid())
        throw ValidationError(QStringLiteral("'%1' no es una fecha válida").arg(v.toString()));
      return t;
    }
    default:
      return v;  // binary and general fields take bytes as given
  }
}

}  // namespace tav::data
