#pragma once
// A row of buttons that moves and edits a dataset, with Spanish hints. The set of buttons is
// chosen per form; the page buttons move pageSize rows. A navigator told to follow several grids
// works on the dataset of the grid entered last.
#include <QFlags>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <cstdint>

#include "data/TableDataset.h"

class QToolButton;

namespace tav::ui {

class DbGrid;

enum class NavButton {
  First = 0x1,
  BackPage = 0x2,
  Prior = 0x4,
  Next = 0x8,
  ForwardPage = 0x10,
  Last = 0x20,
  Insert = 0x40,
  Delete = 0x80,
  Post = 0x100,
  Cancel = 0x200,
  Refresh = 0x400,
  Bookmark = 0x800,
  GotoBookmark = 0x1000,
  Filter = 0x2000,
};
Q_DECLARE_FLAGS(NavButtons, NavButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(NavButtons)

class DbNavigator : public QWidget {
  Q_OBJECT
 public:
  static constexpr NavButtons kDefaultButtons{
      NavButton::First,  NavButton::Prior, NavButton::Next,   NavButton::Last,   NavButton::Insert,
      NavButton::Delete, NavButton::Post,  NavButton::Cancel, NavButton::Refresh};

  explicit DbNavigator(QWidget* parent = nullptr);

  void setDataset(data::TableDataset* ds);
  data::TableDataset* dataset() const { return ds_; }
  // The navigator works on the dataset of whichever of these grids took the focus last.
  void followGrid(DbGrid* grid);

  void setButtons(NavButtons buttons);
  NavButtons buttons() const { return buttons_; }
  void setPageSize(int rows) { pageSize_ = rows > 0 ? rows : 1; }
  int pageSize() const { return pageSize_; }
  // Whether "Borrar" asks "¿Borrar el registro?" first (it does unless told otherwise).
  void setConfirmDelete(bool on) { confirmDelete_ = on; }

  QToolButton* button(NavButton which) const { return widgets_.value(which); }
  // Does what a click on the button does (through the guard), whether or not it is shown.
  void click(NavButton which);
  // The Spanish hint of a button.
  static QString hint(NavButton which);

 signals:
  // After a button's action ran to its end.
  void clicked(NavButton which);

 private:
  void run(NavButton which);
  void updateButtons();

  QPointer<data::TableDataset> ds_;
  QList<QMetaObject::Connection> connections_;
  NavButtons buttons_ = kDefaultButtons;
  QHash<NavButton, QToolButton*> widgets_;
  int pageSize_ = 10;
  bool confirmDelete_ = true;
  std::uint32_t bookmark_ = 0;
};

}  // namespace tav::ui
