/*
 * Edits a list of data sets one at a time through a single set of input widgets. Choosing a row
 * first writes the widgets back to the data set shown until then and afterwards loads the new one,
 * so current_ must name the data set the widgets hold, or be -1, whenever store() runs. loading_
 * mutes the handlers while code fills the widgets. The same test, report::refusedDataset, filters
 * the tables on offer and checks the whole list on accept.
 */
#include "DatasetDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "report/TemplateRunner.h"
#include "ui/MessageBox.h"

namespace tav::design {

DatasetDialog::DatasetDialog(std::vector<report::DatasetDef> datasets, const QStringList& databases,
                             std::function<QStringList(const QString&)> tables, QWidget* parent)
    : QDialog(parent),
      datasets_(std::move(datasets)),
      databases_(databases),
      tables_(std::move(tables)) {
  setWindowTitle(QStringLiteral("Datasets"));
  list_ = new QListWidget(this);
  name_ = new QLineEdit(this);
  database_ = new QComboBox(this);
  database_->addItems(databases);
  table_ = new QComboBox(this);
  tag_ = new QLineEdit(this);
  filter_ = new QLineEdit(this);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Nombre:"), name_);
  form->addRow(QStringLiteral("Base de datos:"), database_);
  form->addRow(QStringLiteral("Tabla:"), table_);
  form->addRow(QStringLiteral("Índice:"), tag_);
  form->addRow(QStringLiteral("Filtro:"), filter_);
  auto* add = new QPushButton(QStringLiteral("&Añadir"), this);
  auto* remove = new QPushButton(QStringLiteral("&Quitar"), this);
  auto* side = new QVBoxLayout;
  side->addWidget(list_);
  auto* row = new QHBoxLayout;
  row->addWidget(add);
  row->addWidget(remove);
  side->addLayout(row);
  auto* top = new QHBoxLayout;
  top->addLayout(side);
  top->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &DatasetDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(add, &QPushButton::clicked, this, &DatasetDialog::addDataset);
  connect(remove, &QPushButton::clicked, this, [this] { removeDataset(list_->currentRow()); });
  connect(list_, &QListWidget::currentRowChanged, this, &DatasetDialog::setCurrent);
  // Runs for a database picked by the user; setCurrent() fills both combos itself and mutes this
  // handler meanwhile.
  connect(database_, &QComboBox::currentTextChanged, this, [this](const QString& db) {
    if (loading_) return;
    table_->clear();
    table_->addItems(tablesOf(db));
  });
  refreshList();
  // Selecting row 0 reaches setCurrent() through the signal. An empty list is already at row -1
  // and emits nothing, so the fields are disabled by a direct call.
  if (!datasets_.empty())
    list_->setCurrentRow(0);
  else
    setCurrent(-1);
}

QStringList DatasetDialog::tablesOf(const QString& database) const {
  QStringList out;
  if (!tables_) return out;
  // A probe with just database and table set, reused for each name; an empty answer from
  // refusedDataset means the table may be offered.
  report::DatasetDef def;
  def.database = database;
  for (const QString& t : tables_(database)) {
    def.table = t;
    if (report::refusedDataset(def, databases_).isEmpty()) out << t;
  }
  return out;
}

void DatasetDialog::accept() {
  // Edits to the row on screen are still only in the widgets, so they must be stored before the
  // check.
  store();
  for (size_t i = 0; i < datasets_.size(); ++i) {
    const QString why = report::refusedDataset(datasets_[i], databases_);
    if (why.isEmpty()) continue;
    list_->setCurrentRow(int(i));
    ui::error(this, why);
    return;
  }
  QDialog::accept();
}

void DatasetDialog::refreshList() {
  // clear() moves the current row to -1; unmuted, that would store the widgets and reset current_
  // halfway through. Afterwards no row is selected, so callers choose one.
  loading_ = true;
  list_->clear();
  for (const auto& d : datasets_) list_->addItem(d.name);
  loading_ = false;
}

void DatasetDialog::store() {
  if (current_ < 0 || current_ >= int(datasets_.size())) return;
  auto& d = datasets_[size_t(current_)];
  d.name = name_->text().trimmed();
  d.database = database_->currentText();
  d.table = table_->currentText();
  d.tag = tag_->text().trimmed();
  d.filter = filter_->text();
  if (auto* item = list_->item(current_)) item->setText(d.name);
}

void DatasetDialog::setCurrent(int row) {
  if (loading_) return;
  // Must come before current_ changes, or the old row's text would be written into the new row.
  store();
  current_ = row;
  const bool on = row >= 0 && row < int(datasets_.size());
  for (QWidget* w :
       {static_cast<QWidget*>(name_), static_cast<QWidget*>(database_),
        static_cast<QWidget*>(table_), static_cast<QWidget*>(tag_), static_cast<QWidget*>(filter_)})
    w->setEnabled(on);
  if (!on) return;
  const auto& d = datasets_[size_t(row)];
  loading_ = true;
  name_->setText(d.name);
  // A database outside the allowed list is shown as stored, to be replaced by the user.
  if (database_->findText(d.database) < 0) database_->addItem(d.database);
  database_->setCurrentText(d.database);
  table_->clear();
  table_->addItems(tablesOf(d.database));
  // Matching ignores case, so a stored "ALUMNOS" selects a listed "alumnos". A table that is not
  // on offer is added, so that it is shown instead of being silently replaced.
  if (table_->findText(d.table, Qt::MatchFixedString) < 0) table_->addItem(d.table);
  table_->setCurrentIndex(table_->findText(d.table, Qt::MatchFixedString));
  tag_->setText(d.tag);
  filter_->setText(d.filter);
  loading_ = false;
}

void DatasetDialog::addDataset() {
  store();
  report::DatasetDef d;
  // Starts at the count plus one and skips names in use: with "Tabla1" and "Tabla3" present, 3 is
  // taken and the new one is "Tabla4".
  for (int n = int(datasets_.size()) + 1;; ++n) {
    d.name = QStringLiteral("Tabla%1").arg(n);
    if (std::none_of(datasets_.begin(), datasets_.end(),
                     [&](const auto& x) { return x.name == d.name; }))
      break;
  }
  d.database = database_->count() ? database_->itemText(0) : QString();
  const QStringList t = tablesOf(d.database);
  d.table = t.isEmpty() ? QString() : t.front();
  datasets_.push_back(d);
  current_ = -1;
  refreshList();
  list_->setCurrentRow(int(datasets_.size()) - 1);
}

void DatasetDialog::removeDataset(int row) {
  if (row < 0 || row >= int(datasets_.size())) return;
  datasets_.erase(datasets_.begin() + row);
  // The widgets still show the removed data set; -1 keeps store() from writing it over the one
  // that moved into its place.
  current_ = -1;
  refreshList();
  list_->setCurrentRow(datasets_.empty() ? -1 : 0);
  if (datasets_.empty()) setCurrent(-1);
}

}  // namespace tav::design
