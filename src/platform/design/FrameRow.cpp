/*
 * Fills a form row with four check boxes and reads them back into a frame's sides.
 */
#include "FrameRow.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>

namespace tav::design {

// The object keeps plain pointers to boxes that `parent` owns, so apply() may be called only while
// `parent` lives. The form takes over the row layout.
FrameRow::FrameRow(QFormLayout* form, const report::FrameLines& frame, QWidget* parent) {
  auto* row = new QHBoxLayout;
  auto box = [&](const QString& caption, bool on) {
    auto* c = new QCheckBox(caption, parent);
    c->setChecked(on);
    row->addWidget(c);
    return c;
  };
  top_ = box(QStringLiteral("Arriba"), frame.top);
  bottom_ = box(QStringLiteral("Abajo"), frame.bottom);
  left_ = box(QStringLiteral("Izquierda"), frame.left);
  right_ = box(QStringLiteral("Derecha"), frame.right);
  form->addRow(QStringLiteral("Marco:"), row);
}

void FrameRow::apply(report::FrameLines& frame) const {
  frame.top = top_->isChecked();
  frame.bottom = bottom_->isChecked();
  frame.left = left_->isChecked();
  frame.right = right_->isChecked();
}

}  // namespace tav::design
