/*
 * Edits the designer's grid on a private copy and hands it back as a new plug-in object. The
 * constructor copies the element's grid into grid_ and fills the controls from it. Colours and
 * font go into grid_ as soon as they are chosen, while the other values stay in their controls
 * until apply() gathers both into a fresh grid. accept() refuses to close on sizes that cannot be
 * read, and the caller then runs apply(); after a cancel it is enough not to call it, since the
 * element was never touched.
 */
#include "GridDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/MessageBox.h"

namespace tav::design {

namespace {

// The inverse of parseSizes(): the sizes 20, none and 35 show as "20; ; 35".
QString sizesText(const QStringList& sizes) { return sizes.join(QStringLiteral("; ")); }

// A button's face shows the colour it holds.
void paintButton(QPushButton* b, const QColor& c) {
  b->setStyleSheet(c.isValid()
                       ? QStringLiteral("QPushButton { border-left: 12px solid %1; }").arg(c.name())
                       : QString());
}

}  // namespace

// If the element holds no design grid, grid_ keeps its default values and the dialog starts from
// those.
GridDialog::GridDialog(const report::Element& element, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Propiedades: Rejilla"));
  if (auto* g = dynamic_cast<const report::DesignGrid*>(element.plugin.get())) grid_ = *g;
  // Both choosers are function members, so another function can take the place of the modal Qt
  // dialog. The contract is to return true and change the argument, or to return false when the
  // user cancels.
  chooseColor = [](QWidget* parent, QColor& c) {
    // An unset colour opens the chooser on white, and cancelling is reported by Qt as an invalid
    // colour.
    const QColor chosen = QColorDialog::getColor(c.isValid() ? c : QColor(Qt::white), parent);
    if (!chosen.isValid()) return false;
    c = chosen;
    return true;
  };
  chooseFont = [](QWidget* parent, report::FontSpec& f) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, f.toFont(), parent);
    if (!ok) return false;
    f.family = chosen.family();
    // A font sized in pixels has a point size of -1; the former size is kept then.
    f.size = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : f.size;
    f.bold = chosen.bold();
    f.italic = chosen.italic();
    f.underline = chosen.underline();
    return true;
  };

  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  name_ = new QLineEdit(element.name, this);
  form->addRow(QStringLiteral("Nombre:"), name_);
  rows_ = new QSpinBox(this);
  // The range comes before the value, since a new spin box stops at 99 and would cut a grid of 150
  // rows.
  rows_->setRange(1, 200);
  rows_->setValue(std::max(1, grid_.Rows));
  columns_ = new QSpinBox(this);
  columns_->setRange(1, 50);
  columns_->setValue(std::max(1, grid_.Columns));
  auto* size = new QHBoxLayout;
  size->addWidget(new QLabel(QStringLiteral("Filas:"), this));
  size->addWidget(rows_);
  size->addWidget(new QLabel(QStringLiteral("Columnas:"), this));
  size->addWidget(columns_);
  size->addStretch(1);
  form->addRow(size);
  columnSizes_ = new QLineEdit(sizesText(grid_.ColumnSizes), this);
  columnSizes_->setToolTip(QStringLiteral(
      "En pixels, separados por \";\". Las columnas sin medida se reparten el ancho que queda."));
  rowSizes_ = new QLineEdit(sizesText(grid_.RowSizes), this);
  rowSizes_->setToolTip(QStringLiteral(
      "En pixels, separados por \";\". Las filas sin medida se reparten el alto que queda."));
  form->addRow(QStringLiteral("Ancho de las columnas:"), columnSizes_);
  form->addRow(QStringLiteral("Alto de las filas:"), rowSizes_);
  layout->addLayout(form);

  cells_ = new QTableWidget(this);
  cells_->setMinimumHeight(140);
  layout->addWidget(new QLabel(QStringLiteral("Texto de las celdas:"), this));
  layout->addWidget(cells_, 1);
  // The table must have its rows and columns before the items are placed in them.
  resizeCells();
  // The grid is addressed as column then row, the table as row then column.
  for (int r = 0; r < grid_.Rows; ++r)
    for (int c = 0; c < grid_.Columns; ++c)
      if (const report::GridCell* cell = std::as_const(grid_).cell(c, r))
        cells_->setItem(r, c, new QTableWidgetItem(cell->text));
  // Connected only now that cells_ exists: resizeCells() uses it, and the setValue() calls above
  // would have reached it while it was still missing.
  connect(rows_, &QSpinBox::valueChanged, this, [this] { resizeCells(); });
  connect(columns_, &QSpinBox::valueChanged, this, [this] { resizeCells(); });

  // Makes a button bound to one colour of the grid through a pointer to member, so five buttons
  // share this code. The handler passes a copy to the chooser and stores it only on success;
  // apply() needs no step for colours because grid_ already has them.
  auto colorButton = [this](const QString& caption, QColor report::DesignGrid::*color) {
    auto* b = new QPushButton(caption, this);
    paintButton(b, grid_.*color);
    // Kept so that colorButton() can find the button by its caption.
    colorButtons_.append(b);
    connect(b, &QPushButton::clicked, this, [this, b, color] {
      QColor c = grid_.*color;
      if (chooseColor && chooseColor(this, c)) {
        grid_.*color = c;
        paintButton(b, c);
      }
    });
    return b;
  };

  auto* paint = new QGroupBox(QStringLiteral("Pintar"), this);
  auto* paintRow = new QHBoxLayout(paint);
  brushStyle_ = new QComboBox(paint);
  brushStyle_->addItems({QStringLiteral("Sólido"), QStringLiteral("Sin relleno"),
                         QStringLiteral("Horizontal"), QStringLiteral("Vertical"),
                         QStringLiteral("Diagonal"), QStringLiteral("Diagonal inversa"),
                         QStringLiteral("Cuadrícula"), QStringLiteral("Cuadrícula diagonal")});
  // The list index is the stored number, so the items must keep their order. A number outside the
  // list is brought to its nearest end: 9 shows the last of the eight styles, 7.
  brushStyle_->setCurrentIndex(std::clamp(grid_.BrushStyle, 0, brushStyle_->count() - 1));
  paintRow->addWidget(new QLabel(QStringLiteral("Estilo"), paint));
  paintRow->addWidget(brushStyle_);
  paintRow->addWidget(colorButton(QStringLiteral("Color..."), &report::DesignGrid::BrushColor));
  transparent_ = new QCheckBox(QStringLiteral("transparente"), paint);
  transparent_->setChecked(grid_.Transparent);
  paintRow->addWidget(transparent_);
  layout->addWidget(paint);

  auto* pen = new QGroupBox(QStringLiteral("Lápiz"), this);
  auto* penRow = new QHBoxLayout(pen);
  penStyle_ = new QComboBox(pen);
  penStyle_->addItems({QStringLiteral("Continuo"), QStringLiteral("Guiones"),
                       QStringLiteral("Puntos"), QStringLiteral("Guión y punto"),
                       QStringLiteral("Guión y dos puntos"), QStringLiteral("Invisible")});
  // Same rule as the brush style, with six entries numbered 0 to 5.
  penStyle_->setCurrentIndex(std::clamp(grid_.PenStyle, 0, penStyle_->count() - 1));
  penWidth_ = new QSpinBox(pen);
  penWidth_->setRange(1, 20);
  penWidth_->setValue(std::max(1, grid_.PenWidth));
  penRow->addWidget(new QLabel(QStringLiteral("Estilo"), pen));
  penRow->addWidget(penStyle_);
  penRow->addWidget(new QLabel(QStringLiteral("Ancho"), pen));
  penRow->addWidget(penWidth_);
  penRow->addWidget(colorButton(QStringLiteral("Color lápiz..."), &report::DesignGrid::PenColor));
  layout->addWidget(pen);

  auto* first = new QGroupBox(QStringLiteral("Primera fila y primera columna"), this);
  auto* firstGrid = new QGridLayout(first);
  firstRowJoined_ = new QCheckBox(QStringLiteral("1a. fila añadida"), first);
  firstRowJoined_->setChecked(grid_.FirstRowJoined);
  firstColumnJoined_ = new QCheckBox(QStringLiteral("1a. columna añadida"), first);
  firstColumnJoined_->setChecked(grid_.FirstColumnJoined);
  drawFirstRowLine_ = new QCheckBox(QStringLiteral("Trazar 1a. línea de fila"), first);
  drawFirstRowLine_->setChecked(grid_.DrawFirstRowLine);
  firstGrid->addWidget(firstRowJoined_, 0, 0);
  firstGrid->addWidget(firstColumnJoined_, 0, 1);
  firstGrid->addWidget(drawFirstRowLine_, 0, 2);
  firstGrid->addWidget(
      colorButton(QStringLiteral("Color 1a. fila..."), &report::DesignGrid::FirstRowColor), 1, 0);
  firstGrid->addWidget(
      colorButton(QStringLiteral("Color 1a. columna..."), &report::DesignGrid::FirstColumnColor), 1,
      1);
  firstGrid->addWidget(
      colorButton(QStringLiteral("Color 1a. celda..."), &report::DesignGrid::FirstCellColor), 1, 2);
  layout->addWidget(first);

  auto* text = new QGroupBox(QStringLiteral("Texto y marco"), this);
  auto* textForm = new QFormLayout(text);
  fontButton_ = new QPushButton(QStringLiteral("Fuente..."), text);
  fontLabel_ = new QLabel(text);
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(fontButton_);
  fontRow->addWidget(fontLabel_, 1);
  textForm->addRow(fontRow);
  // Needs fontLabel_, which is why it is called after the label is made.
  showFont();
  connect(fontButton_, &QPushButton::clicked, this, [this] {
    report::FontSpec f = grid_.Font;
    if (chooseFont && chooseFont(this, f)) {
      grid_.Font = f;
      showFont();
    }
  });
  alignH_ = new QComboBox(text);
  alignH_->addItems(
      {QStringLiteral("Izquierda"), QStringLiteral("Centrado"), QStringLiteral("Derecha")});
  // Alignments are stored from 1 and listed from 0: a stored 2 selects index 1, "Centrado", and
  // apply() adds the 1 again. A stored 0 would give -1 and is clamped to the first entry.
  alignH_->setCurrentIndex(std::clamp(grid_.CellHorizAlignment - 1, 0, 2));
  alignV_ = new QComboBox(text);
  alignV_->addItems(
      {QStringLiteral("Arriba"), QStringLiteral("Centrado"), QStringLiteral("Abajo")});
  alignV_->setCurrentIndex(std::clamp(grid_.CellVertAlignment - 1, 0, 2));
  textForm->addRow(QStringLiteral("Alineación horizontal:"), alignH_);
  textForm->addRow(QStringLiteral("Alineación vertical:"), alignV_);
  frame_.emplace(textForm, grid_.Frame, text);
  layout->addWidget(text);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  // Goes to this class's accept(), which checks the sizes before the dialog may close.
  connect(buttons, &QDialogButtonBox::accepted, this, &GridDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// Looks for the exact caption, dots included, and returns null when no button has it.
QPushButton* GridDialog::colorButton(const QString& caption) const {
  for (QPushButton* b : colorButtons_)
    if (b->text() == caption) return b;
  return nullptr;
}

void GridDialog::showFont() {
  const report::FontSpec& f = grid_.Font;
  QString text = QStringLiteral("%1, %2 puntos").arg(f.family).arg(f.size);
  if (f.bold) text += QStringLiteral(", negrita");
  if (f.italic) text += QStringLiteral(", cursiva");
  if (f.underline) text += QStringLiteral(", subrayado");
  fontLabel_->setText(text);
}

// Cells inside both the old and the new size keep their text. Those cut off are deleted: going
// from 5 rows to 3 and back to 5 leaves the last two empty.
void GridDialog::resizeCells() {
  cells_->setRowCount(rows_->value());
  cells_->setColumnCount(columns_->value());
}

// Returns no value when an entry is neither blank nor a whole number of at least 0, such as "12.5"
// or "-3". A blank entry between others is kept, because the position tells which column or row a
// size belongs to: "20; ;035;;" gives "20", "" and "35". Blank text gives an empty list, which is
// valid.
std::optional<QStringList> GridDialog::parseSizes(const QString& text) {
  QStringList sizes = text.split(QLatin1Char(';'));
  for (QString& s : sizes) {
    s = s.trimmed();
    if (s.isEmpty()) continue;
    bool ok = false;
    const int px = s.toInt(&ok);
    if (!ok || px < 0) return std::nullopt;
    s = QString::number(px);
  }
  // Trailing empty entries say nothing: the grid shares out the sizes it is not given.
  while (!sizes.isEmpty() && sizes.back().isEmpty()) sizes.removeLast();
  return sizes;
}

void GridDialog::accept() {
  // A size that is not a number would be silently shared out; the user is told instead.
  for (QLineEdit* e : {columnSizes_, rowSizes_})
    if (!parseSizes(e->text())) {
      // Names the first text that fails, columns before rows, and returns without calling the base
      // class, so the dialog stays open with the cursor in that box.
      ui::warning(this, QStringLiteral("Las medidas son números enteros de pixels, separados "
                                       "por \";\": «%1»")
                            .arg(e->text()));
      e->setFocus();
      return;
    }
  QDialog::accept();
}

void GridDialog::apply(report::Element& element) const {
  // A new object is made instead of changing the element's present one, since plug-ins are shared
  // pointers and another holder, such as an undo step, would see the change.
  auto grid = std::make_shared<report::DesignGrid>(grid_);
  // The grid takes its new size before the loop below writes to its cells.
  grid->resize(columns_->value(), rows_->value());
  // If apply() is called on text that accept() would have refused, the sizes the dialog opened
  // with stay.
  grid->ColumnSizes = parseSizes(columnSizes_->text()).value_or(grid_.ColumnSizes);
  grid->RowSizes = parseSizes(rowSizes_->text()).value_or(grid_.RowSizes);
  for (int r = 0; r < grid->Rows; ++r)
    for (int c = 0; c < grid->Columns; ++c) {
      // The table has no item for a cell that was never filled, which counts as empty text. Longer
      // texts are cut to the grid's limit.
      const QTableWidgetItem* item = cells_->item(r, c);
      grid->cell(c, r).text =
          (item ? item->text() : QString()).left(report::DesignGrid::kTextLength);
    }
  grid->BrushStyle = brushStyle_->currentIndex();
  grid->Transparent = transparent_->isChecked();
  grid->PenStyle = penStyle_->currentIndex();
  grid->PenWidth = penWidth_->value();
  grid->FirstRowJoined = firstRowJoined_->isChecked();
  grid->FirstColumnJoined = firstColumnJoined_->isChecked();
  grid->DrawFirstRowLine = drawFirstRowLine_->isChecked();
  grid->CellHorizAlignment = alignH_->currentIndex() + 1;
  grid->CellVertAlignment = alignV_->currentIndex() + 1;
  frame_->apply(grid->Frame);
  element.plugin = grid;
  // A blank name leaves the element's own in place.
  element.name = name_->text().trimmed().isEmpty() ? element.name : name_->text().trimmed();
}

}  // namespace tav::design
