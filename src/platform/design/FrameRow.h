#pragma once
// The "Marco:" row of the property dialogs: a check box for each side of a frame ("Arriba",
// "Abajo", "Izquierda", "Derecha"). The element's dialog and the grid's edit a frame alike.
#include "report/Report.h"

class QCheckBox;
class QFormLayout;
class QWidget;

namespace tav::design {

class FrameRow {
 public:
  // Adds the row to `form`, each box ticked as its side of `frame`; `parent` owns the boxes.
  FrameRow(QFormLayout* form, const report::FrameLines& frame, QWidget* parent);
  // Writes the sides ticked into `frame`; its width and colour are not the row's.
  void apply(report::FrameLines& frame) const;

 private:
  QCheckBox *top_ = nullptr, *bottom_ = nullptr, *left_ = nullptr, *right_ = nullptr;
};

}  // namespace tav::design
