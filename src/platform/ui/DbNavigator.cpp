/*
 * Turns button clicks into dataset moves and edits, and enables each button according to the
 * dataset's state. A click passes through click(), which calls run() in the guard, and run() first
 * has the bound widgets write what they hold. Dataset signals and the end of every click on a
 * bound navigator lead to updateButtons(). Changing the dataset, directly or by entering a
 * followed grid, moves the signal connections over and drops the bookmark.
 */
#include "ui/DbNavigator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/FilterDialog.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::ui {

using data::DatasetState;

namespace {

// Left-to-right order of the buttons. Every NavButton has to be listed, since updateButtons() uses
// the entries of widgets_ without a null test, hidden buttons included.
const NavButton kOrder[] = {NavButton::First,        NavButton::BackPage,    NavButton::Prior,
                            NavButton::Next,         NavButton::ForwardPage, NavButton::Last,
                            NavButton::Insert,       NavButton::Delete,      NavButton::Post,
                            NavButton::Cancel,       NavButton::Refresh,     NavButton::Bookmark,
                            NavButton::GotoBookmark, NavButton::Filter};

// Small drawn icons, so that the buttons look the same whatever icon theme the desktop has.
QIcon navIcon(NavButton which) {
  // All coordinates below are in this 18x18 square, the same size the constructor sets as icon
  // size.
  QPixmap pm(18, 18);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(40, 60, 110);
  // Shapes are filled without an outline; the icons made of strokes set a pen of their own.
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  // Both triangles are 6 wide and start at x: left(7) has its tip at 7 and its base at 13, just
  // right of the bar that First draws from 4 to 6.
  auto left = [&](double x) { p.drawPolygon(QPolygonF({{x + 6, 4}, {x + 6, 14}, {x, 9}})); };
  auto right = [&](double x) { p.drawPolygon(QPolygonF({{x, 4}, {x, 14}, {x + 6, 9}})); };
  switch (which) {
    case NavButton::First:
      p.drawRect(QRectF(4, 4, 2, 10));
      left(7);
      break;
    case NavButton::BackPage:
      left(3);
      left(9);
      break;
    case NavButton::Prior:
      left(6);
      break;
    case NavButton::Next:
      right(6);
      break;
    case NavButton::ForwardPage:
      right(3);
      right(9);
      break;
    case NavButton::Last:
      right(5);
      p.drawRect(QRectF(12, 4, 2, 10));
      break;
    case NavButton::Insert:
      p.drawRect(QRectF(8, 3, 2, 12));
      p.drawRect(QRectF(3, 8, 12, 2));
      break;
    case NavButton::Delete:
      p.setBrush(QColor(160, 30, 30));
      p.drawRect(QRectF(3, 8, 12, 2));
      break;
    case NavButton::Post:
      p.setPen(QPen(QColor(20, 120, 40), 2.2));
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(QPolygonF({{3, 9}, {7, 13}, {15, 4}}));
      break;
    case NavButton::Cancel:
      p.setPen(QPen(QColor(170, 30, 30), 2.2));
      p.drawLine(QPointF(4, 4), QPointF(14, 14));
      p.drawLine(QPointF(14, 4), QPointF(4, 14));
      break;
    case NavButton::Refresh: {
      p.setPen(QPen(ink, 2));
      p.setBrush(Qt::NoBrush);
      // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The
      // arc starts at 60 degrees and sweeps 280, to 340, which leaves a gap of 80; the arrowhead
      // below sits at the 60 degree end.
      p.drawArc(QRectF(3.5, 3.5, 11, 11), 60 * 16, 280 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawPolygon(QPolygonF({{10, 1}, {15, 4}, {10, 7.5}}));
      break;
    }
    case NavButton::Bookmark:
    case NavButton::GotoBookmark: {
      // The two bookmark icons share the flag; colour and the added arrow tell them apart.
      p.setBrush(which == NavButton::Bookmark ? QColor(200, 140, 20) : ink);
      QPainterPath flag;
      flag.addRect(QRectF(4, 2, 1.8, 14));
      flag.addPolygon(QPolygonF({{5.8, 2.5}, {14, 5.5}, {5.8, 8.5}}));
      p.drawPath(flag);
      if (which == NavButton::GotoBookmark) right(10.5);
      break;
    }
    case NavButton::Filter:
      p.drawPolygon(QPolygonF({{2, 3}, {16, 3}, {10.5, 9.5}, {10.5, 15}, {7.5, 13}, {7.5, 9.5}}));
      break;
  }
  return QIcon(pm);
}

}  // namespace

QString DbNavigator::hint(NavButton which) {
  switch (which) {
    case NavButton::First:
      return QStringLiteral("Primero");
    case NavButton::BackPage:
      return QStringLiteral("Retroceder");
    case NavButton::Prior:
      return QStringLiteral("Anterior");
    case NavButton::Next:
      return QStringLiteral("Siguiente");
    case NavButton::ForwardPage:
      return QStringLiteral("Avanzar");
    case NavButton::Last:
      return QStringLiteral("Último");
    case NavButton::Insert:
      return QStringLiteral("Insertar");
    case NavButton::Delete:
      return QStringLiteral("Borrar");
    case NavButton::Post:
      return QStringLiteral("Guardar");
    case NavButton::Cancel:
      return QStringLiteral("Cancelar");
    case NavButton::Refresh:
      return QStringLiteral("Refrescar");
    case NavButton::Bookmark:
      return QStringLiteral("Marcar el registro");
    case NavButton::GotoBookmark:
      return QStringLiteral("Volver al registro marcado");
    case NavButton::Filter:
      return QStringLiteral("Filtrar");
  }
  return {};
}

DbNavigator::DbNavigator(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  for (NavButton which : kOrder) {
    auto* b = new QToolButton(this);
    b->setIcon(navIcon(which));
    b->setIconSize(QSize(18, 18));
    b->setToolTip(hint(which));
    b->setAutoRaise(false);
    b->setFocusPolicy(Qt::NoFocus);  // the focus stays in the grid or edit being worked on
    b->setFixedSize(26, 24);
    // The lambda copies the loop variable, so each button keeps its own action.
    connect(b, &QToolButton::clicked, this, [this, which] { click(which); });
    layout->addWidget(b);
    widgets_.insert(which, b);
  }
  // The stretch takes the spare width, so the visible buttons stay together at the left.
  layout->addStretch(1);
  // Comes after the loop because it shows, hides and enables the widgets made there.
  setButtons(kDefaultButtons);
}

void DbNavigator::setDataset(data::TableDataset* ds) {
  // Entering a grid on the same dataset again stops here, so the bookmark survives.
  if (ds == ds_) return;
  for (const auto& c : connections_) disconnect(c);
  connections_.clear();
  ds_ = ds;
  if (ds) {
    connections_ << connect(ds, &data::TableDataset::scrolled, this, &DbNavigator::updateButtons)
                 << connect(ds, &data::TableDataset::dataChanged, this, &DbNavigator::updateButtons)
                 << connect(ds, &data::TableDataset::stateChanged, this,
                            &DbNavigator::updateButtons);
  }
  // A bookmark belongs to the dataset it was taken from; 0 stands for none.
  bookmark_ = 0;
  updateButtons();
}

void DbNavigator::followGrid(DbGrid* grid) {
  // The grid is asked for its dataset at the moment it is entered, so one bound or rebound after
  // this call is followed correctly.
  connect(grid, &DbGrid::entered, this, [this, grid] { setDataset(grid->dataset()); });
  // Gives the navigator something to work on before any grid has had the focus; later grids do not
  // replace it until they are entered.
  if (!ds_) setDataset(grid->dataset());
}

void DbNavigator::setButtons(NavButtons buttons) {
  buttons_ = buttons;
  for (auto it = widgets_.begin(); it != widgets_.end(); ++it)
    it.value()->setVisible(buttons.testFlag(it.key()));
  updateButtons();
}

void DbNavigator::updateButtons() {
  data::TableDataset* ds = ds_;
  const bool active = ds && ds->isActive();
  // A closed or missing dataset counts as empty, and isEmpty() is not asked of it.
  const bool empty = !active || ds->isEmpty();
  const int row = active ? ds->currentRow() : -1;
  const bool inserting = active && ds->state() == DatasetState::Insert;
  // On row 0 the backward buttons are off, but a new row can be left backwards even there, so
  // inserting turns atStart off. An empty dataset would still turn it on, which is why those three
  // buttons test inserting once more.
  const bool atStart = empty || (!inserting && row <= 0);
  // Whether a row follows, without counting them all (the list is read as far as needed).
  const bool atEnd = empty || inserting || row < 0 || ds->recnoAt(row + 1) == 0;
  auto set = [this](NavButton b, bool on) { widgets_.value(b)->setEnabled(on); };
  set(NavButton::First, !atStart || inserting);
  set(NavButton::BackPage, !atStart || inserting);
  set(NavButton::Prior, !atStart || inserting);
  set(NavButton::Next, !atEnd);
  set(NavButton::ForwardPage, !atEnd);
  set(NavButton::Last, !atEnd);
  set(NavButton::Insert, active && ds->canModify());
  set(NavButton::Delete, active && ds->canModify() && !empty);
  set(NavButton::Post, ds && ds->isEditing());
  set(NavButton::Cancel, ds && ds->isEditing());
  set(NavButton::Refresh, active);
  set(NavButton::Bookmark, active && !empty);
  set(NavButton::GotoBookmark, active && bookmark_ != 0);
  set(NavButton::Filter, active);
}

void DbNavigator::click(NavButton which) {
  if (!ds_) return;
  if (guarded(this, [&] { run(which); })) emit clicked(which);
  // Needed even when the action failed, and after Bookmark: bookmark_ changes here without a
  // dataset signal, and this call is what enables GotoBookmark.
  updateButtons();
}

void DbNavigator::run(NavButton which) {
  // Cancel skips the commit below: the typed values are to be dropped, and a refused one would
  // otherwise block the very button that gets rid of it.
  data::TableDataset* ds = ds_;
  // What is still being typed belongs to the row: written before the row moves, posts or refreshes.
  if (which != NavButton::Cancel && !commitEdits(ds)) return;
  switch (which) {
    case NavButton::First:
      ds->first();
      break;
    case NavButton::BackPage:
      // setPageSize() keeps the size at 1 or more, so the sign alone gives the direction: with the
      // default of 10 this moves by -10 and ForwardPage by 10.
      ds->moveBy(-pageSize_);
      break;
    case NavButton::Prior:
      ds->prior();
      break;
    case NavButton::Next:
      ds->next();
      break;
    case NavButton::ForwardPage:
      ds->moveBy(pageSize_);
      break;
    case NavButton::Last:
      ds->last();
      break;
    case NavButton::Insert:
      ds->insert();
      // Typing goes on in the new row: the grid that shows it takes the keyboard.
      for (DbGrid* grid : window()->findChildren<DbGrid*>())
        if (grid->dataset() == ds && grid->isVisible()) {
          // The navigator's buttons take no focus, so it has to be moved here. Only the first
          // visible grid on this dataset gets it, even when the window has several.
          grid->focusCurrentRow();
          break;
        }
      break;
    case NavButton::Delete:
      // "No" is the default: an Enter pressed by habit deletes nothing.
      if (confirmDelete_ && !confirm(this, QStringLiteral("¿Borrar el registro?"), {}, Button::No))
        return;
      // Reached only after a yes, or with the question turned off. Values committed above stay in
      // the row when the answer is no.
      ds->remove();
      break;
    case NavButton::Post:
      ds->post();
      break;
    case NavButton::Cancel:
      ds->cancel();
      break;
    case NavButton::Refresh:
      ds->refresh();
      break;
    case NavButton::Bookmark:
      // One bookmark is held at a time; marking another row replaces it.
      bookmark_ = ds->bookmark();
      break;
    case NavButton::GotoBookmark:
      // When the dataset cannot go to the row there is only a beep, and the bookmark is kept for
      // another try.
      if (bookmark_ != 0 && !ds->gotoBookmark(bookmark_)) beep();
      break;
    case NavButton::Filter: {
      // The dialog gets the dataset itself, so no result is fetched from it afterwards.
      auto* dialog = new FilterDialog(ds, window());
      execAndDelete(dialog);
      break;
    }
  }
}

}  // namespace tav::ui
