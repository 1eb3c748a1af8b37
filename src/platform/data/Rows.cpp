#include "data/Rows.h"

#include <utility>

#include "core/Text.h"

namespace tav::data {

namespace {
QString textOf(const Field& f) { return core::trimRight(f.asString()); }
}  // namespace

QString text(const TableDataset& ds, const QString& field) { return textOf(*ds.field(field)); }

std::unique_ptr<TableDataset> openTable(const Databases& databases, const QString& database,
                                        const QString& table, const QString& tag, Access access) {
  return std::unique_ptr<TableDataset>(TableDataset::openOn(
      &databases, nullptr, database, table, tag, {.readOnly = access == Access::ReadOnly}));
}

KeyWalk::KeyWalk(TableDataset& ds, QStringList fields, QStringList values, Match match)
    : ds_(&ds), fields_(std::move(fields)), values_(std::move(values)), match_(match) {
  sought_ = values_.join(QString());
  if (match_ == Match::Equal)
    for (QString& v : values_) v = core::trimRight(v);
  blank_ = values_.join(QString()).isEmpty();
}

bool KeyWalk::matches() const {
  if (ds_->eof() || ds_->isEmpty()) return false;
  // The fields are looked up at the first row, as text() would (and throwing as it does), and
  // kept: the dataset keeps its fields for as long as it lives.
  if (found_.empty())
    for (const QString& f : fields_) found_.push_back(ds_->field(f));
  // (A blank field reads as a null text, which QString says starts with no empty prefix.)
  if (match_ == Match::Prefix)
    return values_.value(0).isEmpty() || textOf(*found_.front()).startsWith(values_.value(0));
  if (blank_) return false;
  for (size_t i = 0; i < found_.size(); ++i)
    if (textOf(*found_[i]) != values_.value(qsizetype(i))) return false;
  return true;
}

int KeyWalk::count() const {
  int n = 0;
  for (Iterator i = begin(); i != end(); ++i) ++n;
  return n;
}

KeyWalk::Iterator::Iterator(const KeyWalk* walk) : walk_(walk) {
  walk_->ds_->findNearest(walk_->sought_);
  done_ = !walk_->matches();
}

KeyWalk::Iterator& KeyWalk::Iterator::operator++() {
  done_ = !walk_->ds_->next() || !walk_->matches();
  return *this;
}

KeyWalk walk(TableDataset& ds, const QString& field, const QString& value) {
  return KeyWalk(ds, {field}, {value}, KeyWalk::Match::Equal);
}

KeyWalk walk(TableDataset& ds, const QStringList& fields, const QStringList& values) {
  return KeyWalk(ds, fields, values, KeyWalk::Match::Equal);
}

KeyWalk walkPrefix(TableDataset& ds, const QString& field, const QString& prefix) {
  return KeyWalk(ds, {field}, {prefix}, KeyWalk::Match::Prefix);
}

}  // namespace tav::data
