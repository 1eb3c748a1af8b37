/*
 * Repaints the launcher's background in layers, later ones over earlier: a gradient, the dashed
 * lines that TPrincipal::CrearBotones appends to `lineas`, then two lines of text.
 */
#include "shell/TPanelDegradado.h"

#include <QLinearGradient>
#include <QPainter>

namespace tav::shell {

TPanelDegradado::TPanelDegradado(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PanelDegradado"));
}

void TPanelDegradado::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Spans the current height, so the end colours stay at the edges after a resize.
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0.0, QColor(0xF4, 0xF8, 0xFD));
  g.setColorAt(1.0, QColor(0xB9, 0xCF, 0xE8));
  p.fillRect(rect(), g);

  QPen pen(QColor(0x5A, 0x6E, 0x8C));
  pen.setStyle(Qt::DashLine);
  p.setPen(pen);
  for (const Linea& l : lineas) p.drawLine(l.x1, l.y, l.x2, l.y);

  // The product's name on the right, as a quiet mark behind the help and exit buttons.
  p.setRenderHint(QPainter::Antialiasing);
  QFont f = font();
  f.setPointSize(22);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0x2D, 0x4B, 0x78, 200));
  // Leaves 20 pixels free on the right: a width of 792 gives x 480 to 772.
  const QRect marca(480, 40, width() - 500, 80);
  p.drawText(marca, Qt::AlignRight | Qt::AlignTop, QStringLiteral("Brindaloz"));
  f.setPointSize(14);
  f.setBold(false);
  p.setFont(f);
  p.setPen(QColor(0x2D, 0x4B, 0x78, 170));
  // Only the top edge moves, from 40 to 78, which puts this text under the name.
  p.drawText(marca.adjusted(0, 38, 0, 0), Qt::AlignRight | Qt::AlignTop,
             QStringLiteral("Gestión de centros"));
}

}  // namespace tav::shell
