#pragma once
// The rows a report walks. Kept to the few calls a dataset over the dBASE engine can
// answer directly, so the adapter to the data layer is a thin wrapper.

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace tav::report {

class DataSource {
 public:
  virtual ~DataSource() = default;
  virtual bool first() = 0;  // false when there is no row
  virtual bool next() = 0;   // false when it moved past the last row
  virtual bool eof() const = 0;
  virtual QVariant value(const QString& field) const = 0;  // null when unknown
  virtual QStringList fieldNames() const = 0;              // may be empty when not known up front
  virtual int count() const { return -1; }                 // -1 when not known
};

// Rows held in memory. Field names are matched without regard to case, as dBASE does.
class MemoryDataSource : public DataSource {
 public:
  explicit MemoryDataSource(QStringList fields = {});
  void addRow(const QVariantList& values);  // in the order of the field names
  void clear();
  // Only rows for which the predicate holds are visited (none: every row).
  void setFilter(std::function<bool(const MemoryDataSource&, int row)> filter);
  QVariant at(int row, const QString& field) const;

  bool first() override;
  bool next() override;
  bool eof() const override;
  QVariant value(const QString& field) const override;
  QStringList fieldNames() const override { return fields_; }
  int count() const override;

 private:
  int column(const QString& field) const;
  void skipFiltered();

  QStringList fields_;
  QVector<QVariantList> rows_;
  std::function<bool(const MemoryDataSource&, int)> filter_;
  int pos_ = 0;
};

// Rows handed over one by one by the program ("more rows?"): the callback fills the
// row with the given index (from 0) and answers whether there was one.
class CallbackDataSource : public DataSource {
 public:
  using Fetch = std::function<bool(int index, QVariantMap& row)>;
  CallbackDataSource(QStringList fields, Fetch fetch);

  bool first() override;
  bool next() override;
  bool eof() const override { return eof_; }
  QVariant value(const QString& field) const override;
  QStringList fieldNames() const override { return fields_.isEmpty() ? row_.keys() : fields_; }

 private:
  void fetchCurrent();

  QStringList fields_;
  Fetch fetch_;
  QVariantMap row_;
  int index_ = 0;
  bool eof_ = true;
};

// A frozen copy of one row, used for bands that print after the source has moved on
// (group footers) and for values resolved once the page count is known.
class RowSnapshot : public DataSource {
 public:
  RowSnapshot() = default;
  static RowSnapshot capture(const DataSource& source);
  bool first() override { return !values_.isEmpty(); }
  bool next() override { return false; }
  bool eof() const override { return false; }
  QVariant value(const QString& field) const override;
  QStringList fieldNames() const override { return names_; }

 private:
  QStringList names_;
  QVariantList values_;
};

}  // namespace tav::report
