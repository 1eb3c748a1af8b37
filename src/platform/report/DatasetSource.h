#pragma once
// A dataset of the data layer seen as a report data source. The report walks the dataset
// itself (first/next move it), so details linked to it follow as it moves.

#include "DataSource.h"

namespace tav::data {
class TableDataset;
}

namespace tav::report {

class DatasetSource : public DataSource {
 public:
  explicit DatasetSource(data::TableDataset& dataset) : ds_(dataset) {}

  bool first() override;
  bool next() override;
  bool eof() const override;
  // A field the dataset has but whose value is blank gives a typed null, so that the
  // report does not mistake it for an unknown field and look in a master row instead.
  QVariant value(const QString& field) const override;
  QStringList fieldNames() const override;
  int count() const override;

  data::TableDataset& dataset() const { return ds_; }

 private:
  data::TableDataset& ds_;
};

}  // namespace tav::report
