#pragma once
// The data sets of a report: each names a table of one of the databases the caller allows, with
// an optional index tag and filter. There is no free query text: a report reads tables, whole
// or filtered, and nothing else. The dialog keeps to the rule the template runner enforces
// (report::refusedDataset): a table the runner would refuse is never offered, and a stored data
// set it refuses must be changed before "Aceptar" closes the dialog.
#include <QDialog>
#include <functional>
#include <vector>

#include "report/Report.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace tav::design {

class DatasetDialog : public QDialog {
  Q_OBJECT
 public:
  // `databases`: the names a data set may use; `tables(database)`: the tables it holds.
  DatasetDialog(std::vector<report::DatasetDef> datasets, const QStringList& databases,
                std::function<QStringList(const QString& database)> tables,
                QWidget* parent = nullptr);
  const std::vector<report::DatasetDef>& datasets() const { return datasets_; }

  // Adds a data set on the first database and its first table (the "Añadir" button).
  void addDataset();
  void removeDataset(int row);
  void setCurrent(int row);
  // "Aceptar": closes only when the runner would open every data set; else shows why and goes to
  // the first one it refuses.
  void accept() override;
  QComboBox* databaseCombo() const { return database_; }
  QComboBox* tableCombo() const { return table_; }
  QLineEdit* nameEdit() const { return name_; }

 private:
  void store();
  void refreshList();
  QStringList tablesOf(const QString& database) const;  // the ones the runner opens
  std::vector<report::DatasetDef> datasets_;
  QStringList databases_;
  std::function<QStringList(const QString&)> tables_;
  QListWidget* list_ = nullptr;
  QLineEdit* name_ = nullptr;
  QComboBox* database_ = nullptr;
  QComboBox* table_ = nullptr;
  QLineEdit* tag_ = nullptr;
  QLineEdit* filter_ = nullptr;
  int current_ = -1;
  bool loading_ = false;
};

}  // namespace tav::design
