/*
 * Answers a report's calls by moving and reading the dataset itself, with no copy of its rows. An
 * inactive dataset acts as one without rows: first() and next() answer false, eof() is true and
 * count() is 0.
 */
#include "DatasetSource.h"

#include <QDate>
#include <QDateTime>

#include "data/TableDataset.h"

namespace tav::report {

namespace {

QMetaType nullTypeFor(dbf::FieldType type) {
  switch (type) {
    case dbf::FieldType::Numeric:
    case dbf::FieldType::Float:
    case dbf::FieldType::Double:
      return QMetaType::fromType<double>();
    case dbf::FieldType::Long:
    case dbf::FieldType::AutoInc:
      return QMetaType::fromType<qint32>();
    case dbf::FieldType::Logical:
      return QMetaType::fromType<bool>();
    case dbf::FieldType::Date:
      return QMetaType::fromType<QDate>();
    case dbf::FieldType::Timestamp:
      return QMetaType::fromType<QDateTime>();
    case dbf::FieldType::Binary:
    case dbf::FieldType::General:
      return QMetaType::fromType<QByteArray>();
    // Types not listed above are treated as text.
    default:
      return QMetaType::fromType<QString>();
  }
}

}  // namespace

bool DatasetSource::first() {
  if (!ds_.isActive()) return false;
  ds_.first();
  return !ds_.eof();
}

bool DatasetSource::next() {
  if (!ds_.isActive()) return false;
  return ds_.next();
}

bool DatasetSource::eof() const { return !ds_.isActive() || ds_.eof(); }

QVariant DatasetSource::value(const QString& field) const {
  const data::Field* f = ds_.findField(field);
  if (!f) return {};
  const QVariant v = f->value();
  if (v.isValid()) return v;
  // An invalid QVariant means an unknown field, so it cannot stand for a blank one. A blank
  // Numeric field comes back as a null double, which is null but still valid.
  return QVariant(nullTypeFor(f->type()));
}

QStringList DatasetSource::fieldNames() const {
  QStringList names;
  for (int i = 0; i < ds_.fieldCount(); ++i) names << ds_.field(i)->name();
  return names;
}

int DatasetSource::count() const { return ds_.isActive() ? ds_.recordCount() : 0; }

}  // namespace tav::report
