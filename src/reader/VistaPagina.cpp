#include "reader/VistaPagina.h"

#include <QPainter>

namespace tav::reader {

VistaPagina::VistaPagina(QWidget* parent) : QWidget(parent) {}

void VistaPagina::MostrarPagina(const QImage& pagina, const QVector<QRect>& rectangulos) {
  pagina_ = pagina;
  rectangulos_ = rectangulos;
  setFixedSize(pagina_.size());
  update();
}

void VistaPagina::AnadirRectangulos(const QVector<QRect>& rectangulos) {
  rectangulos_ += rectangulos;
  update();
}

void VistaPagina::pintar(QPainter& p) const {
  p.drawImage(0, 0, pagina_);
  p.setPen(QPen(Qt::red, 1));
  p.setBrush(Qt::NoBrush);
  // A QRect's right edge is left() + width() - 1: drawn so, the outline covers exactly the
  // pixels the reading code probed.
  for (const QRect& r : rectangulos_) p.drawRect(r.adjusted(0, 0, -1, -1));
}

QImage VistaPagina::Dibujo() const {
  QImage dibujo = pagina_.convertToFormat(QImage::Format_RGB32);
  QPainter p(&dibujo);
  pintar(p);
  return dibujo;
}

void VistaPagina::paintEvent(QPaintEvent*) {
  QPainter p(this);
  pintar(p);
}

}  // namespace tav::reader
