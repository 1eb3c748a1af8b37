#pragma once
// A grid over a dataset: one row per row of the dataset in its current order, read only as it
// is shown, so a table of any size opens at once and scrolls without stalls.
//
//   auto* grid = new DbGrid(this);
//   grid->setDataset(&paises);
//   grid->setColumns({{.field = "PAIS", .title = "País"}, {.field = "CODIGO", .title = "Código",
//   .width = 6}});
//
// The grid and the dataset follow each other: moving to another row of the grid moves the
// dataset (which first posts the row being edited; when that post fails the grid stays on the
// row), and the grid shows the dataset's current row. Typing in a cell puts the row in edit state;
// each value goes through the field (a refused value shows the error box and the cell keeps its
// old value). Enter moves to the next cell, Escape cancels the row being edited (a new row, or one
// with changes; a row with none lets Escape go on to the form).
#include <QPointer>
#include <QTableView>
#include <functional>

#include "data/TableDataset.h"
#include "ui/GridModel.h"

class QHeaderView;

namespace tav::ui {

class GridFooter;

class DbGrid : public QTableView {
  Q_OBJECT
 public:
  explicit DbGrid(QWidget* parent = nullptr);
  ~DbGrid() override;

  // Binds the grid; until setColumns is called it shows every visible field of the dataset.
  void setDataset(data::TableDataset* ds);
  data::TableDataset* dataset() const;
  GridModel* gridModel() const { return model_; }

  // Columns may be set, added and removed at any time.
  void setColumns(const QList<GridColumn>& columns);
  void addColumn(const GridColumn& column, int at = -1);
  void removeColumn(const QString& field);
  QList<GridColumn> columns() const;
  int columnOf(const QString& field) const;  // -1 when no column shows that field

  // The first `count` columns stay in place while the others scroll sideways.
  void setFixedColumns(int count);
  int fixedColumns() const { return fixedColumns_; }
  int fixedPixelWidth() const;  // the width the fixed columns take

  // Colours of a cell, and the text it shows; both see the row through GridRow.
  void setCellStyle(std::function<void(const GridRow&, const GridColumn&, CellStyle&)> style);
  void setCellText(
      std::function<QString(const GridRow&, const GridColumn&, const QString& text)> text);

  // The footer shows when a column asks for one; sums and counts cover the dataset's rows.
  QString footerText(int column) const;
  void refreshFooter();

  using QTableView::edit;  // edit(index) opens a cell's editor from code

  // Writes what an open cell editor holds into its field; false when the field refused it.
  bool commitEdit();

  // Takes the keyboard to the first cell that can be typed in of the dataset's current row (the
  // new row after "+"), so that typing goes into it.
  void focusCurrentRow();

  // Width of a column of n characters in this grid's font.
  int charsToPixels(int chars) const;

 signals:
  // A cell was double-clicked (memo cells open the memo editor afterwards).
  void cellDoubleClicked(int row, const QString& field);
  // The grid took the focus (a navigator follows the grid entered last).
  void entered();

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void updateGeometries() override;
  void resizeEvent(QResizeEvent* e) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  // A key typed where no editor opens (a read-only cell) never moves to another row, as the
  // item views' search by the first letters would.
  void keyboardSearch(const QString&) override {}

 private:
  void followDataset(int row);
  void applyColumns();
  void moveToNextCell();
  void layoutExtras();
  void setupFrozen();

  GridModel* model_ = nullptr;
  QTableView* frozen_ = nullptr;
  GridFooter* footer_ = nullptr;
  QPointer<QObject> editorLink_;
  QStringList footerTexts_;
  int fixedColumns_ = 0;
  bool following_ = false;  // the grid is moving to the dataset's row
  bool layingOut_ = false;
  std::function<void(const GridRow&, const GridColumn&, CellStyle&)> cellStyle_;
  std::function<QString(const GridRow&, const GridColumn&, const QString&)> cellText_;
};

}  // namespace tav::ui
