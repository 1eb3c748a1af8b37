#include "data/Rows.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/CodePage.h"
#include "core/Text.h"
#include "dbf/Table.h"

namespace tav::data {

namespace {
// A text field of the table comes without its trailing blanks already, as the engine decodes it.
QString textOf(const Field& f) {
  if (f.kind() == Field::Kind::Data && f.type() == dbf::FieldType::Character) return f.asString();
  return core::trimRight(f.asString());
}
}  // namespace

QString text(const TableDataset& ds, const QString& field) { return textOf(*ds.field(field)); }

std::unique_ptr<TableDataset> openTable(const Databases& databases, const QString& database,
                                        const QString& table, const QString& tag, Access access) {
  return std::unique_ptr<TableDataset>(TableDataset::openOn(
      &databases, nullptr, database, table, tag, {.readOnly = access == Access::ReadOnly}));
}

bool tableExists(const Databases& databases, const QString& database, const QString& table) {
  return dbf::Table::exists(databases.tablePath(database, table));
}

KeyWalk::KeyWalk(TableDataset& ds, const QStringList& fields, const QStringList& values,
                 Match match)
    : ds_(&ds),
      fields_(fields.cbegin(), fields.cend()),
      values_(values.cbegin(), values.cend()),
      match_(match) {
  prepare();
}

KeyWalk::KeyWalk(TableDataset& ds, const QString& field, const QString& value, Match match)
    : ds_(&ds), match_(match) {
  fields_.append(field);
  values_.append(value);
  prepare();
}

void KeyWalk::prepare() {
  if (values_.size() == 1) {
    sought_ = values_.front();
  } else {
    for (const QString& v : values_) sought_ += v;
  }
  if (match_ == Match::Equal)
    for (QString& v : values_) v = core::trimRight(v);
  blank_ =
      std::all_of(values_.cbegin(), values_.cend(), [](const QString& v) { return v.isEmpty(); });
  // A field given no value is compared with an empty one.
  if (values_.size() < fields_.size()) values_.resize(fields_.size());
  parts_.resize(std::max<qsizetype>(fields_.size(), 1));
}

// The fields are looked up when first compared, as text() would look them up (and throwing as it
// does), and kept: the dataset keeps its fields for as long as it lives.
const KeyWalk::Part& KeyWalk::part(qsizetype i) const {
  Part& p = parts_[i];
  if (p.field) return p;
  const Field* f = ds_->field(fields_.value(i));
  p.stored = f->storedText().has_value();
  if (p.stored) {
    const QString& value = values_[i];
    p.bytes.resize(value.size());
    p.encoded = core::encodeInto(ds_->table()->codePage(), value, p.bytes.data());
  }
  p.field = f;
  return p;
}

bool KeyWalk::equals(qsizetype i) const {
  const Part& p = part(i);
  if (!p.stored) return textOf(*p.field) == values_[i];
  if (!p.encoded) return false;
  // Every row of a walk is compared: the lengths first and then the bytes, without a call into
  // Qt's general comparison for it.
  const QByteArrayView have = *p.field->storedText();
  return have.size() == p.bytes.size() &&
         std::memcmp(have.data(), p.bytes.constData(), size_t(have.size())) == 0;
}

bool KeyWalk::startsWith(qsizetype i) const {
  const Part& p = part(i);
  if (!p.stored) return textOf(*p.field).startsWith(values_[i]);
  return p.encoded &&
         p.field->storedText()->startsWith(QByteArrayView(p.bytes.constData(), p.bytes.size()));
}

bool KeyWalk::matches() const {
  if (ds_->eof() || ds_->isEmpty()) return false;
  // (A blank field reads as a null text, which QString says starts with no empty prefix.)
  if (match_ == Match::Prefix)
    return values_.isEmpty() || values_.front().isEmpty() || startsWith(0);
  if (blank_) return false;
  for (qsizetype i = 0; i < fields_.size(); ++i)
    if (!equals(i)) return false;
  return true;
}

int KeyWalk::count() const {
  int n = 0;
  for (Iterator i = begin(); i != end(); ++i) ++n;
  return n;
}

KeyWalk::Iterator::Iterator(const KeyWalk* walk) : walk_(walk) {
  walk_->ds_->findNearestText(walk_->sought_);
  done_ = !walk_->matches();
}

KeyWalk::Iterator& KeyWalk::Iterator::operator++() {
  done_ = !walk_->ds_->next() || !walk_->matches();
  return *this;
}

KeyWalk walk(TableDataset& ds, const QString& field, const QString& value) {
  return KeyWalk(ds, field, value, KeyWalk::Match::Equal);
}

KeyWalk walk(TableDataset& ds, const QStringList& fields, const QStringList& values) {
  return KeyWalk(ds, fields, values, KeyWalk::Match::Equal);
}

KeyWalk walkPrefix(TableDataset& ds, const QString& field, const QString& prefix) {
  return KeyWalk(ds, field, prefix, KeyWalk::Match::Prefix);
}

}  // namespace tav::data
