#pragma once
// The table model behind DbGrid: the rows of a dataset in its current order, read only when a
// view asks for them (the dataset's rows-by-position API), so a table of any size opens at once:
// the first screen reads the first rows of the order, and the scroll bar is sized from the
// dataset's estimate of the count until the end of the list has been read.
//
// A row being inserted shows as an extra row after the last one. Edits go through the dataset's
// fields, inside the guard: a refused value shows the error box and the old value stays.
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

#include "data/TableDataset.h"

class QWidget;

namespace tav::ui {

// One row as the grid's callbacks see it. value() reads the row without moving the dataset.
class GridRow {
 public:
  GridRow(const data::TableDataset& ds, int row) : ds_(ds), row_(row) {}
  int row() const { return row_; }
  QVariant value(const QString& field) const;
  bool isCurrent() const;

 private:
  const data::TableDataset& ds_;
  int row_;
};

// How a cell looks; the colour callback may change any of it.
struct CellStyle {
  QColor background;  // invalid: the grid's own
  QColor foreground;
  bool bold = false;
};

struct GridColumn {
  enum class Editor {
    Default,  // chosen from the field: check box for logicals, date for dates, text otherwise
    Text,
    CheckBox,
    PickList,  // a drop-down of pickList: shows the first of each pair, stores the second
    Lookup,    // a drop-down of the rows of lookupDataset
    Date,
    Spin,
    Memo,  // the memo editor window, opened by a double click
  };
  enum class Footer { None, Text, Sum, Count };

  QString field{};  // a field of the dataset (data, calculated or look-up)
  QString title{};  // empty: the field's label; "~" breaks it into two lines
  int width = 0;    // in characters; 0: the field's display width
  bool readOnly = false;
  // Why a read-only column refuses typing (a teacher's subject that is not his): shown when the
  // user types in or opens one of its cells. Empty: the cell stays silent, as a label does.
  QString readOnlyReason{};
  Editor editor = Editor::Default;
  QList<QPair<QString, QString>> pickList{};  // shown, stored
  bool upperCase = false;
  QString mask{};  // picture; empty: the field's edit mask
  // The refusal of a typed text that does not fit the field's size or the mask ("%1" stands for
  // the text); empty: a general message naming the column.
  QString refusal{};
  // Lookup: the stored value is lookupKeyField of a row of lookupDataset, shown as its
  // lookupDisplayField.
  data::TableDataset* lookupDataset = nullptr;
  QString lookupKeyField{}, lookupDisplayField{};
  double spinMin = 0, spinMax = 0, spinStep = 1;  // both 0: the field's range, else unbounded
  QString group{};  // a title over adjacent columns with the same group
  Footer footer = Footer::None;
  QString footerText{};  // Footer::Text, or the label before a sum or count ("Total: ")
  // Horizontal alignment of the cells; none: numbers to the right, everything else to the left.
  Qt::Alignment alignment{};
  // Footer::Sum written with '.' between groups of three digits ("1.234,50").
  bool footerThousands = false;
};

class GridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // owner: the widget whose guard shows errors (the grid).
  GridModel(data::TableDataset* dataset, QWidget* owner);

  data::TableDataset* dataset() const { return ds_; }
  void setColumns(const QList<GridColumn>& columns);
  const QList<GridColumn>& columns() const { return columns_; }
  const GridColumn& column(int c) const { return columns_.at(c); }
  // The dataset field of a column, or null when the dataset has no such field.
  data::Field* fieldOf(int column) const;
  GridColumn::Editor editorOf(int column) const;
  bool isInsertRow(int row) const { return row == insertRow_; }
  // The row of the dataset's current record in the model, -1 when none.
  int currentRow() const;
  // The text of a value as a column shows it (before the display-text callback).
  QString displayText(int column, const QVariant& value) const;

  std::function<void(const GridRow&, const GridColumn&, CellStyle&)> cellStyle;
  std::function<QString(const GridRow&, const GridColumn&, const QString& text)> cellText;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // Re-reads everything (after the dataset changed where no signal says so).
  void reload();

  // Moves the dataset to a row of the model and puts it in edit state, through the guard.
  bool beginEdit(int row);
  // Writes a value into a column of the current row; false when the field refused it. A text
  // goes in exactly as typed (upper-cased where the column or its mask says so): one that does
  // not fit the field or the mask is refused, never cut down to what fits.
  bool writeValue(int row, int column, const QVariant& value);
  // The text as the column stores it, or a null QString when it does not fit (too long for the
  // field, or outside the column's mask).
  QString fittedText(int column, const QString& text) const;
  // The message that refuses a text that does not fit.
  QString refusalText(int column, const QString& text) const;

 signals:
  // The dataset moved to another row (the views follow it).
  void currentRowChanged(int row);

 private:
  QVariant rawValue(int row, int column) const;
  const QVector<QVariant>& rowValues(int row) const;
  void refreshRows();
  int datasetRows() const;
  void checkRowCount() const;
  void onDataChanged();
  void onFieldChanged(int field);
  void onStateChanged();
  void onScrolled();

  QPointer<data::TableDataset> ds_;
  QWidget* owner_;
  QList<GridColumn> columns_;
  QVector<int> fieldIndex_;  // per column, the dataset's field position (-1 when missing)
  int rows_ = 0;             // as the views know it
  int insertRow_ = -1;       // the extra row of an insert, or -1
  bool wasActive_ = false;
  mutable bool recountPending_ = false;  // a correction of the row count is on its way
  // Rows read lately, all their fields; dropped whenever the dataset changes.
  mutable QHash<int, QVector<QVariant>> cache_;
};

}  // namespace tav::ui
