#pragma once
// The client area of the main window: a gradient with the dashed line of each group of speed
// buttons, and the product's name as a quiet mark on the right.
#include <QList>
#include <QWidget>

namespace tav::shell {

class TPanelDegradado : public QWidget {
  Q_OBJECT
 public:
  explicit TPanelDegradado(QWidget* parent);

  // One dashed line beside a group's label.
  struct Linea {
    int x1, x2, y;
  };
  QList<Linea> lineas;

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace tav::shell
