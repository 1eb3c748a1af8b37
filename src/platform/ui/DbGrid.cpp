/*
 * Shows the rows of a dataset in a table and lets the user edit them cell by cell, keeping the
 * table's current row and the dataset's current row on the same record. The header, delegate and
 * footer draw and edit on behalf of the grid, reading columns and fields from the grid model.
 * Moves run both ways: followDataset carries the dataset's row to the view, currentChanged carries
 * the user's row to the dataset, and following_ keeps the first from setting off the second. An
 * edit opens the row through beginEdit before the cell editor appears, and the value goes back
 * through the delegate's setModelData.
 */
#include "ui/DbGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <cmath>
#include <limits>

#include "core/Formats.h"
#include "core/Text.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
#include "ui/DbLink.h"
#include "ui/Guard.h"
#include "ui/MaskValidator.h"

namespace tav::ui {

using data::Field;
using Editor = GridColumn::Editor;

namespace {

// Null for an invalid index or one that belongs to another kind of model; callers then fall back
// to the base delegate or to plain values.
const GridModel* gridModelOf(const QModelIndex& index) {
  return qobject_cast<const GridModel*>(index.model());
}

// Column titles, with group titles in a band above the columns that share a group.
class GridHeader : public QHeaderView {
 public:
  // With clicks off, pressing a title does not select its column, which suits a grid that selects
  // single cells.
  explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
  }

  QSize sizeHint() const override {
    QSize s = QHeaderView::sizeHint();
    const QFontMetrics fm(font());
    int lines = 1;
    // No model while the grid is being unbound (setDataset(nullptr)).
    for (int i = 0; model() && i < count(); ++i)
      lines = std::max(
          lines,
          int(model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString().count(u'\n')) + 1);
    // With a font 16 pixels high, one-line titles without groups give 16 + 8 = 24; two-line titles
    // with a group band give 32 + 8 + 22 = 62. One grouped column is enough to make the whole
    // header taller.
    s.setHeight(lines * fm.height() + 8 + (hasGroups() ? bandHeight() : 0));
    return s;
  }

 protected:
  void paintSection(QPainter* p, const QRect& rect, int logical) const override {
    const QString title = model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    const QString group = groupOf(logical);
    // A column outside any group has its title centred over the full height, band included.
    if (group.isEmpty()) {
      paintPart(p, rect, title, logical);
      return;
    }
    const int band = bandHeight();
    // The group's title is painted over the whole run of its columns, each section its share.
    int first = visualIndex(logical), last = first;
    while (first > 0 && groupOf(logicalIndex(first - 1)) == group) --first;
    while (last + 1 < count() && groupOf(logicalIndex(last + 1)) == group) ++last;
    // The run is counted in visual order, so the same group title on columns that are not
    // neighbours gives separate bands. The start may be negative when the run is partly scrolled
    // out, which keeps the title centred on the run and not on its visible part.
    const int x0 = sectionViewportPosition(logicalIndex(first));
    const int x1 = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
    p->save();
    // For a run from x 100 to 249 of three columns 50 wide, the middle section draws the title
    // centred over all 150 pixels but lets only 150 to 199 through. Without the clip each section
    // would paint over its neighbours. The restore is needed before the column's own title, which
    // lies below the band.
    p->setClipRect(QRect(rect.left(), rect.top(), rect.width(), band));
    paintPart(p, QRect(x0, rect.top(), x1 - x0, band), group, logical);
    p->restore();
    paintPart(p, rect.adjusted(0, band, 0, 0), title, logical);
  }

 private:
  // sizeHint reserves this height and paintSection draws in it, so both must take it from here.
  int bandHeight() const { return QFontMetrics(font()).height() + 6; }

  // A foreign model or an index beyond the columns counts as having no group, so the painting code
  // needs no checks of its own.
  QString groupOf(int logical) const {
    const auto* m = qobject_cast<const GridModel*>(model());
    return m && logical >= 0 && logical < m->columns().size() ? m->column(logical).group
                                                              : QString();
  }

  bool hasGroups() const {
    for (int i = 0; i < count(); ++i)
      if (!groupOf(i).isEmpty()) return true;
    return false;
  }

  // Lets the style draw a header section with any rectangle and text, so the group band and the
  // titles look like ordinary header cells.
  void paintPart(QPainter* p, const QRect& r, const QString& text, int logical) const {
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = r;
    opt.section = logical;
    opt.text = text;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_Header, &opt, p, this);
  }
};

// Creates, fills and reads the cell editors and draws the check boxes. It has no fields: what must
// be remembered during an edit sits in properties on the editor itself (tavPickList, tavTypedText,
// tavTyped, tavOriginal), so one delegate can serve both the grid and the view of its fixed
// columns.
class GridDelegate : public QStyledItemDelegate {
 public:
  explicit GridDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    const GridModel* m = gridModelOf(index);
    if (!m) return QStyledItemDelegate::createEditor(parent, option, index);
    const GridColumn& c = m->column(index.column());
    const Field* f = m->fieldOf(index.column());
    switch (m->editorOf(index.column())) {
      case Editor::CheckBox:
      case Editor::Memo:
        // No editor widget opens for these: a check box is toggled in editorEvent, and a memo is
        // opened by the grid's double-click handler.
        return nullptr;
      case Editor::PickList: {
        auto* combo = new QComboBox(parent);
        // The entry's text is what the user sees and its data is what gets stored; setModelData
        // writes the data.
        for (const auto& [shown, stored] : c.pickList) combo->addItem(shown, stored);
        combo->setProperty("tavPickList", true);  // keys typed choose by whole text (eventFilter)
        return combo;
      }
      case Editor::Lookup: {
        auto* combo = new QComboBox(parent);
        // The blank entry lets the user clear the field, since its empty data is written as null.
        combo->addItem(QString(), QVariant());
        // When the lookup dataset is closed or lacks one of the two fields, only the blank entry
        // is offered; setEditorData still adds the value the cell holds.
        if (c.lookupDataset && c.lookupDataset->isActive()) {
          const Field* key = c.lookupDataset->findField(c.lookupKeyField);
          const Field* shown = c.lookupDataset->findField(c.lookupDisplayField);
          if (key && shown)
            c.lookupDataset->forEachRow([&] {
              combo->addItem(core::trimRight(shown->asString()), key->value());
              return true;
            });
        }
        return combo;
      }
      case Editor::Date: {
        auto* e = new DateLineEdit(parent);
        e->setFrame(false);
        return e;
      }
      case Editor::Spin: {
        auto* spin = new QDoubleSpinBox(parent);
        // The decimals come before the range because the spin box rounds its limits to the
        // decimals it has at that moment.
        spin->setDecimals(f ? f->decimals() : 0);
        spin->setSingleStep(c.spinStep);
        // Two zeros mean that no range is given: 0 and 100 limit the box to 0 to 100, while 0 and
        // 0 pass on to the field's own limits and then to the wide default. Some range must be
        // set, as a spin box starts with 0 to 99.99 and would cut larger values down.
        if (c.spinMin != 0 || c.spinMax != 0)
          spin->setRange(c.spinMin, c.spinMax);
        else if (f && (f->minValue() != 0 || f->maxValue() != 0))
          spin->setRange(f->minValue(), f->maxValue());
        else
          spin->setRange(-1e15, 1e15);
        return spin;
      }
      default: {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        // A text cell takes every key typed: neither the field's size nor the mask drops one,
        // as a code missing a letter would be another code. The text is checked whole when the
        // cell is left (GridModel::writeValue), and refused there when it does not fit.
        const QString picture = !c.mask.isEmpty() ? c.mask
                                : f               ? f->editMask().picture()
                                                  : QString();
        // The number check applies only where no mask is given; a number field with a mask goes on
        // to the capitals test like a text field.
        if (picture.isEmpty() && f && data::isNumberType(f->type()))
          e->setValidator(numberValidator(f->decimals(), e));
        else if (c.upperCase || picture.contains(u'!') || picture.contains(u'&'))
          // Capitals as they are typed where the column or its mask stores them; nothing else.
          e->setValidator(new MaskValidator(QString(), e, true));
        if (f && data::isNumberType(f->type())) e->setAlignment(Qt::AlignRight);
        // textEdited comes from the user's typing but not from setText, so filling the editor in
        // setEditorData does not count as typing.
        connect(e, &QLineEdit::textEdited, e, [e] { e->setProperty("tavTyped", true); });
        return e;
      }
    }
  }

  // Keys typed in a pick list choose the entry whose shown or stored text is the whole text typed
  // so far, as typed in a text cell; no entry: none is chosen and leaving the cell refuses the
  // text. (The drop-down's own search by first letters, which forgets after a pause, would pick
  // the first entry that begins with a letter: another code.)
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* combo = qobject_cast<QComboBox*>(object);
    if (combo && combo->property("tavPickList").toBool() && event->type() == QEvent::KeyPress) {
      const auto* ke = static_cast<QKeyEvent*>(event);
      QString typed = combo->property("tavTypedText").toString();
      // Backspace shortens the collected text and printable keys extend it. Enter, Tab, Escape,
      // arrows and Ctrl or Alt combinations go on to the base class, which still closes the editor
      // or moves the choice.
      if (ke->key() == Qt::Key_Backspace && !typed.isEmpty()) {
        typed.chop(1);
      } else if (!ke->text().isEmpty() && ke->text().at(0).isPrint() &&
                 !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        typed += ke->text();
      } else {
        return QStyledItemDelegate::eventFilter(object, event);
      }
      // With entries A and AB, typing A chooses the first, AB the second and ABX none; Backspace
      // then chooses AB again. Taking back the last letter leaves no entry chosen, and
      // setModelData writes null if the cell held a value.
      combo->setProperty("tavTypedText", typed);
      int found = -1;
      for (int i = 0; i < combo->count() && found < 0 && !typed.isEmpty(); ++i)
        if (combo->itemText(i).trimmed().compare(typed.trimmed(), Qt::CaseInsensitive) == 0 ||
            combo->itemData(i).toString().trimmed().compare(typed.trimmed(),
                                                            Qt::CaseInsensitive) == 0)
          found = i;
      combo->setCurrentIndex(found);
      // The key is used up here, so the combo box's own search never sees it.
      return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const GridModel* m = gridModelOf(index);
    const QVariant v = index.data(Qt::EditRole);
    const Field* f = m ? m->fieldOf(index.column()) : nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      int found = -1;
      // Entries without data are skipped, so an empty field does not match the blank entry.
      // Trailing blanks are ignored on both sides: a stored "AB  " finds the entry "AB".
      for (int i = 0; i < combo->count() && found < 0; ++i)
        if (!combo->itemData(i).isNull() &&
            core::trimRight(combo->itemData(i).toString()) == core::trimRight(v.toString()))
          found = i;
      // A stored value that is none of the entries (a person no longer in the list) is shown as
      // the cell shows it, and kept unless the user picks another entry.
      if (found < 0 && !v.isNull() && !core::trimRight(v.toString()).isEmpty()) {
        combo->addItem(m ? m->displayText(index.column(), v) : v.toString(), v);
        found = combo->count() - 1;
      }
      // With an empty field found is still -1, and the box opens with nothing chosen.
      combo->setCurrentIndex(found);
    } else if (auto* date = qobject_cast<DateLineEdit*>(editor)) {
      date->setDate(v.toDate());
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) {
      spin->setValue(v.toDouble());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      QString text;
      // Whole-number types are written out from a 64-bit integer; other numbers are shown with the
      // field's decimals.
      if (!v.isNull() && f && data::isNumberType(f->type()))
        text = f->type() == dbf::FieldType::Long || f->type() == dbf::FieldType::AutoInc
                   ? QString::number(v.toLongLong())
                   : core::formatNumber(v.toDouble(), f->decimals());
      else if (!v.isNull())
        text = core::trimRight(v.toString());
      line->setText(text);
    }
    // Taken from the filled editor and not from the stored value, so rounding for display is not
    // mistaken for a change. A stored 2.4 in a spin box without decimals shows 2, and leaving it
    // at 2 writes nothing.
    editor->setProperty("tavOriginal", currentText(editor));
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    // Leaving a cell untouched writes nothing. Text typed is written even when it is the value the
    // cell had: the field's checks see what the user typed (a code typed again is checked again).
    auto* typed = qobject_cast<QLineEdit*>(editor);
    // Typing in a pick list counts as input even when it ends on the entry that was there before.
    const bool typedInList = !editor->property("tavTypedText").toString().trimmed().isEmpty();
    // Plain text cells go by the typed mark. Date editors are line edits too, but createEditor
    // gives them no such mark, so they are compared with tavOriginal like spin boxes and lists.
    if (typed && !qobject_cast<DateLineEdit*>(editor)
            ? !typed->property("tavTyped").toBool()
            : !typedInList && editor->property("tavOriginal").toString() == currentText(editor))
      return;
    QVariant value;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      value = combo->currentData();
      // An entry with empty data, such as the blank one of a lookup, is stored as null and not as
      // an empty string.
      if (value.toString().isEmpty()) value = QVariant();
      const QString typed = combo->property("tavTypedText").toString();
      if (combo->currentIndex() < 0 && !typed.trimmed().isEmpty()) value = typed;  // refused
    } else if (auto* date = qobject_cast<DateLineEdit*>(editor)) {
      const QString t = date->text().trimmed();
      const QDate d = date->date();
      // Empty text clears the date, a valid date is passed as a date, and anything else goes on as
      // the raw text, so that the model gets to judge what was typed instead of a silent null.
      value = t.isEmpty() ? QVariant() : d.isValid() ? QVariant(d) : QVariant(t);
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) {
      value = spin->value();
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      value = line->text().isEmpty() ? QVariant() : QVariant(line->text());
    }
    model->setData(index, value, Qt::EditRole);
  }

  // Combo and spin boxes may need more height than a row has, so they can reach over the row
  // below: with a cell 22 high and a size hint of 26 the editor gets 26. Other editors keep
  // exactly the cell.
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex&) const override {
    QRect r = option.rect;
    if (qobject_cast<QComboBox*>(editor) || qobject_cast<QDoubleSpinBox*>(editor))
      r.setHeight(std::max(r.height(), editor->sizeHint().height()));
    editor->setGeometry(r);
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const GridModel* m = gridModelOf(index);
    if (!m || m->editorOf(index.column()) != Editor::CheckBox)
      return QStyledItemDelegate::paint(p, option, index);
    // Check boxes sit in the middle of their cell.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The base item is drawn first, without its own indicator and text, to get background,
    // selection and focus; the centred box is then painted on top.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
    QStyleOptionButton box;
    box.rect = checkRect(option);
    box.state = QStyle::State_Enabled |
                (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                       : QStyle::State_Off);
    // A box that cannot be toggled is drawn greyed, by the same flag that makes editorEvent ignore
    // clicks on it.
    if (!(index.flags() & Qt::ItemIsUserCheckable)) box.state &= ~QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, w);
  }

  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    const GridModel* m = gridModelOf(index);
    if (!m || m->editorOf(index.column()) != Editor::CheckBox)
      return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (!(index.flags() & Qt::ItemIsUserCheckable)) return false;
    bool toggle = false;
    // The toggle happens on release and only near the box, with 3 pixels of margin on each side:
    // an indicator of 13 pixels reacts in a square of 19. A click elsewhere in the cell only
    // selects it.
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* me = static_cast<QMouseEvent*>(event);
      toggle = me->button() == Qt::LeftButton &&
               checkRect(option).adjusted(-3, -3, 3, 3).contains(me->position().toPoint());
    } else if (event->type() == QEvent::MouseButtonDblClick) {
      return true;  // the second click of a double click toggles again, as a person expects
    } else if (event->type() == QEvent::KeyPress) {
      toggle = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    }
    if (!toggle) return false;
    const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return true;
  }

 private:
  // The state of an editor as one string, for comparison with tavOriginal. A combo box gives both
  // data and text, so two entries that look alike but store different values still differ; the
  // separator keeps "A" with "BC" apart from "AB" with "C".
  static QString currentText(QWidget* editor) {
    if (auto* combo = qobject_cast<QComboBox*>(editor))
      return combo->currentData().toString() + u'\x1f' + combo->currentText();
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) return spin->text();
    if (auto* line = qobject_cast<QLineEdit*>(editor)) return line->text();
    return {};
  }

  // Both painting and hit testing use this square, so the box reacts where it is drawn. In a cell
  // from x 0 to 99 the centre is 49, and a box of 13 starts at 49 - 6 = 43.
  static QRect checkRect(const QStyleOptionViewItem& option) {
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w);
    return QRect(option.rect.center().x() - size / 2, option.rect.center().y() - size / 2, size,
                 size);
  }
};

}  // namespace

// The strip under the rows that shows the footer of each column.
class GridFooter : public QWidget {
 public:
  explicit GridFooter(DbGrid* grid) : QWidget(grid), grid_(grid) { setAutoFillBackground(true); }

  // updateGeometries keeps this much room free below the rows and layoutExtras gives it to the
  // footer; the two must agree.
  int preferredHeight() const { return QFontMetrics(font()).height() + 8; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    const GridModel* m = grid_->gridModel();
    if (!m) return;
    // Column positions are relative to the viewport and painting is relative to the footer; both
    // are children of the grid, so the difference of their left edges converts one into the other.
    const int offset = grid_->viewport()->x() - x();
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    // The scrolling columns first, kept clear of the fixed ones, which are painted over them.
    const int fixedRight = offset + grid_->fixedPixelWidth();
    for (int c = grid_->fixedColumns(); c < m->columnCount(); ++c) {
      p.save();
      // Clipped at the right edge of the fixed columns, so a column scrolled halfway under them
      // does not show through.
      p.setClipRect(QRect(fixedRight, 0, width() - fixedRight, height()));
      paintCell(p, *m, c, offset + grid_->columnViewportPosition(c));
      p.restore();
    }
    // sectionPosition ignores scrolling, so the fixed footers stay put. With the grid scrolled by
    // 50, a column that starts at 80 is at 30 by columnViewportPosition but still at 80 here.
    for (int c = 0; c < std::min(grid_->fixedColumns(), m->columnCount()); ++c)
      paintCell(p, *m, c, offset + grid_->horizontalHeader()->sectionPosition(c));
  }

 private:
  void paintCell(QPainter& p, const GridModel& m, int c, int x) {
    if (grid_->isColumnHidden(c)) return;
    const QString text = grid_->footerText(c);
    const QRect cell(x, 1, grid_->columnWidth(c), height() - 1);
    p.fillRect(cell, palette().window());
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(cell.right(), 1, cell.right(), height());
    if (text.isEmpty()) return;
    p.setPen(palette().color(QPalette::WindowText));
    const Field* f = m.fieldOf(c);
    // Counts and sums are set to the right like numbers; a fixed text goes right only under a
    // number column.
    const bool number =
        m.column(c).footer != GridColumn::Footer::Text || (f && data::isNumberType(f->type()));
    p.drawText(cell.adjusted(4, 0, -4, 0),
               Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft), text);
  }

 private:
  // The grid is also the parent and so owns this widget. Texts, widths and positions are asked of
  // it at each paint, so nothing here can go stale.
  DbGrid* grid_;
};

// ---------------------------------------------------------------- DbGrid

DbGrid::DbGrid(QWidget* parent) : QTableView(parent) {
  setHorizontalHeader(new GridHeader(this));
  setItemDelegate(new GridDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // scrollTo adds pixel distances to the scroll bar's value, which works only while horizontal
  // scrolling is per pixel.
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  // A single click only moves to a cell. edit() tests these triggers before it opens the row, and
  // the view of the fixed columns copies them.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  verticalHeader()->hide();
  const int rowHeight = fontMetrics().height() + 6;
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(rowHeight);
  verticalHeader()->setMinimumSectionSize(rowHeight);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setStretchLastSection(false);
  footer_ = new GridFooter(this);
  // Stays hidden until applyColumns finds a column with a footer.
  footer_->hide();
}

DbGrid::~DbGrid() = default;

void DbGrid::setDataset(data::TableDataset* ds) {
  // The old model must outlive the switch: it is deleted only after the view has taken the new one
  // and the view of the fixed columns, which shares it, is gone.
  GridModel* old = model_;
  model_ = ds ? new GridModel(ds, this) : nullptr;
  if (model_) {
    // The grid keeps its own copies of both callbacks, so they carry over to each new model.
    model_->cellStyle = cellStyle_;
    model_->cellText = cellText_;
    connect(model_, &GridModel::currentRowChanged, this, &DbGrid::followDataset);
    // Column widths and footer follow from the model's reset; setColumns does not set them itself.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
      applyColumns();
      refreshFooter();
    });
    connect(ds, &data::TableDataset::dataChanged, this, &DbGrid::refreshFooter);
    // Until setColumns is called the grid shows each visible field of the dataset, in field order.
    QList<GridColumn> columns;
    for (int i = 0; i < ds->fieldCount(); ++i)
      if (ds->field(i)->visible()) columns.push_back(GridColumn{.field = ds->field(i)->name()});
    model_->setColumns(columns);
  }
  setModel(model_);
  delete editorLink_;
  // The link holds commitEdit as its callback, the grid's way to write a cell that is still open.
  if (ds) editorLink_ = new DbEditorLink(ds, this, [this] { return commitEdit(); });
  // This view shares the grid's model and selection model, both replaced above; setupFrozen builds
  // a new one when fixed columns are wanted.
  if (frozen_) {
    delete frozen_;
    frozen_ = nullptr;
  }
  delete old;
  // Needed even though the columns were set above: at that time the view did not have this model
  // yet, so its widths could not stick.
  applyColumns();
  refreshFooter();
  if (model_) followDataset(model_->currentRow());
}

data::TableDataset* DbGrid::dataset() const { return model_ ? model_->dataset() : nullptr; }

void DbGrid::setColumns(const QList<GridColumn>& columns) {
  if (!model_) return;
  model_->setColumns(columns);
  // A model reset drops the current cell, so the cursor is put back on the dataset's row.
  followDataset(model_->currentRow());
}

void DbGrid::addColumn(const GridColumn& column, int at) {
  QList<GridColumn> cs = columns();
  // With three columns, 0 puts the new one first, while 3, 9 and -1 all append it.
  cs.insert(at < 0 || at > cs.size() ? cs.size() : at, column);
  setColumns(cs);
}

void DbGrid::removeColumn(const QString& field) {
  QList<GridColumn> cs = columns();
  // Takes out every column bound to the field, whatever the case of the name; an unknown field
  // leaves the list as it was.
  cs.removeIf(
      [&](const GridColumn& c) { return c.field.compare(field, Qt::CaseInsensitive) == 0; });
  setColumns(cs);
}

QList<GridColumn> DbGrid::columns() const {
  return model_ ? model_->columns() : QList<GridColumn>();
}

int DbGrid::columnOf(const QString& field) const {
  const QList<GridColumn> cs = columns();
  for (int i = 0; i < cs.size(); ++i)
    if (cs[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void DbGrid::setCellStyle(
    std::function<void(const GridRow&, const GridColumn&, CellStyle&)> style) {
  cellStyle_ = std::move(style);
  if (model_) model_->cellStyle = cellStyle_;
  viewport()->update();
}

void DbGrid::setCellText(
    std::function<QString(const GridRow&, const GridColumn&, const QString&)> text) {
  cellText_ = std::move(text);
  if (model_) model_->cellText = cellText_;
  viewport()->update();
}

int DbGrid::charsToPixels(int chars) const {
  // Data is mostly upper-case text: measure on capitals, not on the average lower-case letter.
  static const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  const double perChar = fontMetrics().horizontalAdvance(sample) / double(sample.size());
  // At 8.3 pixels a character, 10 characters give 83 + 10 = 93 pixels; rounding up keeps the last
  // character whole.
  return int(std::ceil(perChar * chars)) + 10;
}

void DbGrid::applyColumns() {
  if (!model_) return;
  const QFontMetrics fm(horizontalHeader()->font());
  for (int c = 0; c < model_->columnCount(); ++c) {
    const GridColumn& col = model_->column(c);
    const Field* f = model_->fieldOf(c);
    // The column's own width in characters wins, then the field's display width, then 10. A pick
    // list without a width is measured below by its longest shown text, since the stored code may
    // be shorter than what the cell shows.
    int chars = col.width > 0 ? col.width : f ? f->displayWidth() : 10;
    if (!col.pickList.isEmpty() && col.width <= 0) {
      chars = 1;
      for (const auto& item : col.pickList) chars = std::max(chars, int(item.first.size()));
    }
    int w = charsToPixels(chars);
    if (model_->editorOf(c) == Editor::Date)
      w = std::max(w, fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 14);
    // The title always fits: each of its lines.
    for (const QString& line :
         model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().split(u'\n'))
      w = std::max(w, fm.horizontalAdvance(line) + 14);
    setColumnWidth(c, w);
  }
  // The header's height depends on the titles and groups, so the layout has to ask for its size
  // hint again.
  horizontalHeader()->updateGeometry();
  bool footer = false;
  for (const GridColumn& c : model_->columns())
    footer = footer || c.footer != GridColumn::Footer::None;
  footer_->setVisible(footer);
  // Comes after the widths are set, because the view of the fixed columns copies them, and before
  // updateGeometries, which makes room for the footer shown or hidden above.
  setupFrozen();
  updateGeometries();
}

QString DbGrid::footerText(int column) const {
  return column >= 0 && column < footerTexts_.size() ? footerTexts_[column] : QString();
}

void DbGrid::refreshFooter() {
  footerTexts_.clear();
  // isVisibleTo asks whether the footer would show along with the grid, so texts are ready even
  // before the grid itself is on screen. Without a footer no count or sum is worked out.
  if (!model_ || !footer_->isVisibleTo(this)) return;
  data::TableDataset* ds = model_->dataset();
  for (int c = 0; c < model_->columnCount(); ++c) {
    const GridColumn& col = model_->column(c);
    QString text;
    // While the dataset is closed or its controls are disabled the footers stay blank, which
    // spares a count or sum for each change in a batch.
    if (ds && ds->isActive() && !ds->controlsDisabled()) {
      guarded(this, [&] {
        switch (col.footer) {
          case GridColumn::Footer::None:
            break;
          case GridColumn::Footer::Text:
            text = col.footerText;
            break;
          case GridColumn::Footer::Count:
            text = col.footerText + QString::number(data::countOf(*ds));
            break;
          case GridColumn::Footer::Sum: {
            const Field* f = model_->fieldOf(c);
            text = col.footerText +
                   core::formatNumber(data::sumOf(*ds, col.field), f ? f->decimals() : 0,
                                      col.footerThousands);
            break;
          }
        }
      });
    }
    // One entry for each column, blank ones too, because footerText looks texts up by column
    // number.
    footerTexts_ << text;
  }
  footer_->update();
}

int DbGrid::fixedPixelWidth() const {
  int w = 0;
  // Hidden columns add nothing, as their width is 0; more fixed columns than the model has are
  // simply cut off. Widths 60 and 90 give 150.
  for (int c = 0; c < fixedColumns_ && model_ && c < model_->columnCount(); ++c)
    w += columnWidth(c);
  return w;
}

void DbGrid::setFixedColumns(int count) {
  fixedColumns_ = std::max(0, count);
  setupFrozen();
}

// Fixed columns are a second table laid over the left edge of the grid, with the same model,
// selection and delegate but all other columns hidden. It is built on first need and then only
// adjusted, so this can be called after any change of widths or count.
void DbGrid::setupFrozen() {
  if (fixedColumns_ <= 0 || !model_) {
    if (frozen_) frozen_->hide();
    return;
  }
  if (!frozen_) {
    frozen_ = new QTableView(this);
    frozen_->setHorizontalHeader(new GridHeader(frozen_));
    frozen_->setItemDelegate(itemDelegate());
    // The keyboard stays with the grid; the overlay only shows cells and takes the mouse.
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->verticalHeader()->hide();
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setFrameShape(QFrame::NoFrame);
    // Scroll mode, row height and minimum height must equal the grid's, or the rows of the two
    // tables would drift apart.
    frozen_->setVerticalScrollMode(verticalScrollMode());
    frozen_->setWordWrap(false);
    frozen_->setEditTriggers(editTriggers());
    frozen_->setSelectionMode(selectionMode());
    frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozen_->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
    // The two scroll bars drive each other. This does not loop, since setValue sends valueChanged
    // only when the value differs.
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // Double clicks on the overlay do not reach the grid's own handler, so the signal is passed on
    // from here.
    connect(frozen_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
      if (model_ && index.isValid())
        emit cellDoubleClicked(index.row(), model_->column(index.column()).field);
    });
  }
  if (frozen_->model() != model_) {
    // In this order: setModel gives the view a selection model of its own, which is then replaced
    // by the grid's so that both show the same current cell.
    frozen_->setModel(model_);
    frozen_->setSelectionModel(selectionModel());
  }
  for (int c = 0; c < model_->columnCount(); ++c) {
    frozen_->setColumnHidden(c, c >= fixedColumns_);
    frozen_->setColumnWidth(c, columnWidth(c));
  }
  viewport()->stackUnder(frozen_);
  frozen_->show();
  layoutExtras();
}

void DbGrid::layoutExtras() {
  if (!footer_) return;
  // The footer lies in the bottom margin, just under the viewport. QRect's right and bottom name
  // the last pixel inside, hence the + 1: with a frame of 1 and a viewport from x 1 to 400 the
  // footer is 400 wide.
  const QRect vp = viewport()->geometry();
  if (footer_->isVisibleTo(this))
    footer_->setGeometry(frameWidth(), vp.bottom() + 1, vp.right() + 1 - frameWidth(),
                         footer_->preferredHeight());
  if (frozen_ && frozen_->isVisibleTo(this)) {
    // The overlay's header takes the grid's height, so the first rows line up even when only a
    // scrolling column has a group or a two-line title.
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    frozen_->setGeometry(vp.left(), frameWidth(), fixedPixelWidth(),
                         vp.height() + horizontalHeader()->height());
    frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
  }
}

void DbGrid::updateGeometries() {
  QTableView::updateGeometries();
  // Changing the margins lays the view out again and can lead back here; layingOut_ stops that
  // second round.
  if (layingOut_ || !footer_) return;  // footer_: not while the constructor sets the header up
  layingOut_ = true;
  const QMargins m = viewportMargins();
  const int bottom = footer_->isVisibleTo(this) ? footer_->preferredHeight() : 0;
  // Left and top belong to the base class, which keeps its headers there, so only the bottom
  // margin is replaced.
  if (m.bottom() != bottom) setViewportMargins(m.left(), m.top(), m.right(), bottom);
  layoutExtras();
  layingOut_ = false;
}

void DbGrid::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  layoutExtras();
}

void DbGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QTableView::scrollTo(index, hint);
  // A scrolling column must not end up under the fixed ones.
  if (index.isValid() && fixedColumns_ > 0 && index.column() >= fixedColumns_) {
    // With fixed columns 150 wide and the target at x 100, the scroll bar moves by 100 - 150 =
    // -50, and the column ends up right beside them.
    const int x = columnViewportPosition(index.column());
    if (x < fixedPixelWidth())
      horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x - fixedPixelWidth());
  }
}

QModelIndex DbGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  QModelIndex next = QTableView::moveCursor(action, modifiers);
  if (next.isValid()) scrollTo(next);
  return next;
}

void DbGrid::followDataset(int row) {
  if (!model_ || row < 0 || row >= model_->rowCount()) return;
  // The cursor keeps its column while the dataset moves. If the columns have become fewer it is
  // limited to the last one: column 7 of a grid with 5 becomes 4.
  const int column = currentIndex().isValid() ? currentIndex().column() : 0;
  if (currentIndex().row() == row && currentIndex().isValid()) return;
  // Tells currentChanged that the dataset has already moved, so it must not be moved again.
  following_ = true;
  setCurrentIndex(model_->index(row, std::min(column, std::max(0, model_->columnCount() - 1))));
  following_ = false;
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Moving sideways within a row leaves the dataset alone; only a new row chosen by the user goes
  // further.
  if (following_ || !model_ || !current.isValid() || current.row() == previous.row()) return;
  data::TableDataset* ds = model_->dataset();
  if (!ds || !ds->isActive() || current.row() == model_->currentRow()) return;
  // Moving the dataset posts the row being edited; when that fails the grid goes back to it.
  const bool moved = commitEdits(ds) && guarded(this, [&] {
                       if (!model_->isInsertRow(current.row())) ds->moveToRow(current.row());
                     });
  if (!moved) {
    QPointer<DbGrid> self(this);
    // Put off until the event loop runs again, because the selection model is still reporting the
    // present change. following_ keeps the way back from being taken for a move by the user.
    QTimer::singleShot(0, this, [self] {
      if (self && self->model_) {
        self->following_ = true;
        const int column = self->currentIndex().isValid() ? self->currentIndex().column() : 0;
        self->setCurrentIndex(self->model_->index(self->model_->currentRow(), column));
        self->following_ = false;
      }
    });
  }
}

bool DbGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // A column closed to this user says why when he tries to type in it or open it.
  if (index.isValid() && model_ && state() != EditingState &&
      !model_->column(index.column()).readOnlyReason.isEmpty() &&
      !(model_->flags(index) & Qt::ItemIsEditable) &&
      (trigger == DoubleClicked || trigger == EditKeyPressed ||
       (trigger == AnyKeyPressed && event &&
        !static_cast<const QKeyEvent*>(event)->text().isEmpty() &&
        static_cast<const QKeyEvent*>(event)->text().at(0).isPrint()))) {
    const QString reason = model_->column(index.column()).readOnlyReason;
    // Thrown and caught on the spot, so the reason reaches the user the way other refused input
    // does.
    guarded(this, [&] { throw data::ValidationError(reason); });
    return false;
  }
  // Meant to be true only when the base class would open an editor, so that a row is not put into
  // edit state for nothing. AllEditTriggers is what a call of edit() from code passes.
  const bool opens = index.isValid() && model_ && state() != EditingState &&
                     (trigger == AllEditTriggers || (editTriggers() & trigger)) &&
                     (model_->flags(index) & Qt::ItemIsEditable);
  if (opens) {
    // Keys without printable text, such as Ctrl combinations, go to the base class without opening
    // the row.
    if (trigger == AnyKeyPressed) {
      const auto* ke = static_cast<const QKeyEvent*>(event);
      if (!ke || ke->text().isEmpty() || !ke->text().at(0).isPrint())
        return QTableView::edit(index, trigger, event);
    }
    // The row goes into edit state (and is locked) before the editor opens.
    if (!model_->beginEdit(index.row())) return false;
  }
  return QTableView::edit(index, trigger, event);
}

bool DbGrid::commitEdit() {
  if (state() != EditingState) return true;
  // The editor normally belongs to the current cell; otherwise the focused widget is taken, but
  // only if it lies inside this grid, so that a field elsewhere on the form is not committed by
  // mistake.
  QWidget* editor = indexWidget(currentIndex());
  if (!editor) editor = QApplication::focusWidget();
  if (!editor || !isAncestorOf(editor)) return true;
  // Written before closing, as closing the editor discards it.
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
  return true;
}

// Goes to the first visible cell of the dataset's row that can be edited. When there is none, both
// cursor and focus stay where they are.
void DbGrid::focusCurrentRow() {
  if (!model_) return;
  const int row = model_->currentRow();
  if (row < 0) return;
  for (int column = 0; column < model_->columnCount(); ++column) {
    const QModelIndex index = model_->index(row, column);
    if (isColumnHidden(column) || !(model_->flags(index) & Qt::ItemIsEditable)) continue;
    following_ = true;
    setCurrentIndex(index);
    following_ = false;
    scrollTo(index);
    setFocus(Qt::OtherFocusReason);
    return;
  }
}

void DbGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // The base class gets NoHint, so it only closes the editor and the step to the next cell is made
  // once, here. Tab and Escape arrive with other hints and keep their usual effect.
  if (hint == QAbstractItemDelegate::SubmitModelCache) {  // Enter: on to the next cell
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    moveToNextCell();
    return;
  }
  QTableView::closeEditor(editor, hint);
}

// Runs along the row and wraps to the first visible column of the next: with 3 columns and 5 rows,
// row 1 column 2 leads to row 2 column 0, and row 4 column 2 stays. Wrapping changes the current
// row, so currentChanged then moves the dataset too.
void DbGrid::moveToNextCell() {
  if (!model_ || !currentIndex().isValid()) return;
  int row = currentIndex().row();
  int column = currentIndex().column() + 1;
  while (column < model_->columnCount() && isColumnHidden(column)) ++column;
  if (column >= model_->columnCount()) {
    column = 0;
    while (column < model_->columnCount() && isColumnHidden(column)) ++column;
    if (row + 1 >= model_->rowCount()) return;  // the last cell of the last row stays
    ++row;
  }
  setCurrentIndex(model_->index(row, column));
}

void DbGrid::keyPressEvent(QKeyEvent* e) {
  if (state() != EditingState) {
    // Enter walks through the cells without opening them, as it does when an editor closes.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      moveToNextCell();
      return;
    }
    data::TableDataset* ds = dataset();
    // A row changed or new is taken back first; a row only opened for editing (a cell's editor
    // opened and closed again) holds nothing to take back, and Escape goes on to the form.
    if (e->key() == Qt::Key_Escape && ds &&
        (ds->state() == data::DatasetState::Insert || (ds->isEditing() && ds->isModified()))) {
      guarded(this, [ds] { ds->cancel(); });
      return;
    }
  }
  QTableView::keyPressEvent(e);
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  const QModelIndex index = indexAt(e->position().toPoint());
  if (!index.isValid() || !model_) return QTableView::mouseDoubleClickEvent(e);
  // Sent before any editing starts, and for read-only and memo cells as well.
  emit cellDoubleClicked(index.row(), model_->column(index.column()).field);
  // The row must be in edit state before the memo window can change the field. The base class is
  // skipped, as the delegate has no editor for memos.
  if (model_->editorOf(index.column()) == Editor::Memo) {
    Field* f = model_->fieldOf(index.column());
    if (f && !model_->column(index.column()).readOnly && model_->beginEdit(index.row()))
      editMemo(this, f);
    return;
  }
  QTableView::mouseDoubleClickEvent(e);
}

void DbGrid::focusInEvent(QFocusEvent* e) {
  QTableView::focusInEvent(e);
  // Goes out after the base class has handled the focus, each time the grid receives it.
  emit entered();
}

}  // namespace tav::ui
