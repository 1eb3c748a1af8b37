/*
 * Builds a fixed-size credits dialog whose banner is painted at run time by a local helper. The
 * constructor does all the work, in an order that matters: the widgets are filled in, the layout
 * is built, the size is fixed from it, and only then is the box centred. OK simply accepts the
 * dialog.
 */
#include "shell/TAcercaDeBox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/MessageBox.h"

namespace tav::shell {

namespace {

// The banner across the top of the box, drawn rather than shipped as a file.
QPixmap cabecera(int ancho, int alto) {
  // A new QPixmap has undefined contents, so the gradient must cover the whole rectangle before
  // the text is drawn.
  QPixmap imagen(ancho, alto);
  QPainter pintor(&imagen);
  QLinearGradient fondo(0, 0, ancho, alto);
  fondo.setColorAt(0, QColor(0, 51, 102));
  fondo.setColorAt(1, QColor(0, 128, 160));
  pintor.fillRect(imagen.rect(), fondo);
  QFont letra = pintor.font();
  letra.setBold(true);
  // The letter height follows the banner: a height of 90 gives 90 * 2 / 5 = 36 pixels. The
  // multiplication has to come first, since 2 / 5 in integers is 0.
  letra.setPixelSize(alto * 2 / 5);
  pintor.setFont(letra);
  pintor.setPen(Qt::white);
  pintor.drawText(imagen.rect(), Qt::AlignCenter, QStringLiteral("TAV32"));
  return imagen;
}

}  // namespace

TAcercaDeBox::TAcercaDeBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("AcercaDeBox"));
  setWindowTitle(QStringLiteral("Créditos"));

  Imagen = new QLabel(this);
  Imagen->setObjectName(QStringLiteral("Image1"));
  Imagen->setPixmap(cabecera(300, 90));
  Version = new QLabel(QStringLiteral("Version 6.18"), this);
  Version->setObjectName(QStringLiteral("Version"));
  Version->setAlignment(Qt::AlignCenter);
  Producto = new QLabel(QStringLiteral("Gestión de Centros"), this);
  Producto->setObjectName(QStringLiteral("Producto"));
  Producto->setAlignment(Qt::AlignCenter);
  QFont grande = Producto->font();
  grande.setPointSizeF(grande.pointSizeF() * 1.4);
  grande.setBold(true);
  Producto->setFont(grande);
  BotonOK = new QPushButton(tav::ui::buttonText(tav::ui::Button::Ok), this);
  BotonOK->setObjectName(QStringLiteral("OKButton"));
  BotonOK->setDefault(true);
  connect(BotonOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* todo = new QVBoxLayout(this);
  todo->addWidget(Imagen, 0, Qt::AlignHCenter);
  todo->addWidget(Producto);
  todo->addWidget(Version);
  todo->addSpacing(8);
  todo->addWidget(BotonOK, 0, Qt::AlignHCenter);
  // Taken once the layout is complete, so the size fits the banner and the texts. The centring
  // below relies on it through size().
  setFixedSize(sizeHint());

  // With no primary screen the pointer is null, and the position is left to Qt.
  if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
    QRect r(QPoint(0, 0), size());
    r.moveCenter(pantalla->availableGeometry().center());
    move(r.topLeft());
  }
}

}  // namespace tav::shell
