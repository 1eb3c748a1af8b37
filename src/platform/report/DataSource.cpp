/*
 * Gives a report its rows from memory, from a callback or from one frozen row, behind the same few
 * calls. A walk starts with first(), which goes to the first row that counts, and goes on with
 * next() until it answers false. Fields are found without regard to case, and an unknown one gives
 * an invalid QVariant.
 */
#include "DataSource.h"

namespace tav::report {

MemoryDataSource::MemoryDataSource(QStringList fields) : fields_(std::move(fields)) {}

void MemoryDataSource::addRow(const QVariantList& values) {
  // Short rows are filled with empty values so that at() can use any column index; 2 values for 3
  // fields gain one.
  QVariantList row = values;
  while (row.size() < fields_.size()) row.append(QVariant());
  rows_.append(row);
}

void MemoryDataSource::clear() {
  rows_.clear();
  pos_ = 0;
}

void MemoryDataSource::setFilter(std::function<bool(const MemoryDataSource&, int)> filter) {
  filter_ = std::move(filter);
}

int MemoryDataSource::column(const QString& field) const {
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant MemoryDataSource::at(int row, const QString& field) const {
  const int c = column(field);
  if (row < 0 || row >= rows_.size() || c < 0) return {};
  return rows_[row][c];
}

void MemoryDataSource::skipFiltered() {
  while (filter_ && pos_ < rows_.size() && !filter_(*this, pos_)) ++pos_;
}

bool MemoryDataSource::first() {
  pos_ = 0;
  skipFiltered();
  return !eof();
}

bool MemoryDataSource::next() {
  if (pos_ < rows_.size()) ++pos_;
  skipFiltered();
  return !eof();
}

bool MemoryDataSource::eof() const { return pos_ >= rows_.size(); }

QVariant MemoryDataSource::value(const QString& field) const { return at(pos_, field); }

int MemoryDataSource::count() const {
  if (!filter_) return int(rows_.size());
  int n = 0;
  // The predicate gets the row number and should read through at(), since the current row, which
  // value() reads, does not follow i.
  for (int i = 0; i < rows_.size(); ++i) n += filter_(*this, i) ? 1 : 0;
  return n;
}

CallbackDataSource::CallbackDataSource(QStringList fields, Fetch fetch)
    : fields_(std::move(fields)), fetch_(std::move(fetch)) {}

void CallbackDataSource::fetchCurrent() {
  // Cleared first, so that a field the callback leaves out is not carried over from the row
  // before.
  row_.clear();
  eof_ = !fetch_ || !fetch_(index_, row_);
}

bool CallbackDataSource::first() {
  index_ = 0;
  fetchCurrent();
  return !eof_;
}

bool CallbackDataSource::next() {
  if (eof_) return false;
  ++index_;
  fetchCurrent();
  return !eof_;
}

QVariant CallbackDataSource::value(const QString& field) const {
  if (eof_) return {};
  auto it = row_.constFind(field);
  if (it != row_.constEnd()) return *it;
  for (auto i = row_.constBegin(); i != row_.constEnd(); ++i)
    if (i.key().compare(field, Qt::CaseInsensitive) == 0) return i.value();
  return {};
}

RowSnapshot RowSnapshot::capture(const DataSource& source) {
  RowSnapshot s;
  s.names_ = source.fieldNames();
  s.values_.reserve(s.names_.size());
  // The values stay aligned with names_ by position, which value() relies on.
  for (const QString& n : s.names_) s.values_.append(source.value(n));
  return s;
}

QVariant RowSnapshot::value(const QString& field) const {
  for (int i = 0; i < names_.size(); ++i)
    if (names_[i].compare(field, Qt::CaseInsensitive) == 0) return values_[i];
  return {};
}

}  // namespace tav::report
