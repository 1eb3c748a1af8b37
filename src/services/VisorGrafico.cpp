/*
 * Shows a picture in a scroll area in one of two states, shrunk to fit or at its own size, with a
 * button to pass from each to the other. Both ways of loading end in Muestra, which decodes the
 * picture, keeps it at full size and works out the scale. From then on Reduce and the click
 * handlers only resize the label and the box, without decoding again.
 */
#include "services/VisorGrafico.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/PlainFolder.h"
#include "core/UserError.h"
#include "ui/MessageBox.h"

namespace tav::services {

namespace {
constexpr int kAnchoCaja = 345, kAltoCaja = 291;  // the box while nothing is shown
constexpr int kAnchoUtil = 341, kAltoUtil = 287;  // room for the picture inside its border
}  // namespace

VisorGrafico::VisorGrafico(QWidget* parent) : QWidget(parent) {
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ImagenArticulo = new QLabel;
  ImagenArticulo->setObjectName(QStringLiteral("ImagenArticulo"));
  // The label stretches its pixmap to whatever size it is given; without this, resizing it would
  // not scale the picture.
  ImagenArticulo->setScaledContents(true);
  ScrollBox1->setWidget(ImagenArticulo);
  // The label's size is set by hand in Reduce and ExpandirClick; a resizable widget would be
  // fitted to the box by the scroll area instead.
  ScrollBox1->setWidgetResizable(false);
  BotonExpandir = new QPushButton(QStringLiteral("Expandir"), this);
  BotonExpandir->setObjectName(QStringLiteral("BotonExpandir"));
  BotonContraer = new QPushButton(QStringLiteral("Contraer"), this);
  BotonContraer->setObjectName(QStringLiteral("BotonContraer"));
  connect(BotonExpandir, &QPushButton::clicked, this, &VisorGrafico::ExpandirClick);
  connect(BotonContraer, &QPushButton::clicked, this, &VisorGrafico::ContraerClick);
  auto* botones = new QHBoxLayout;
  botones->addWidget(BotonExpandir);
  botones->addWidget(BotonContraer);
  botones->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ScrollBox1);
  layout->addLayout(botones);
  layout->addStretch();
  Oculta();
}

void VisorGrafico::Oculta() {
  BotonExpandir->hide();
  BotonContraer->hide();
  ScrollBox1->setFixedSize(kAnchoCaja, kAltoCaja);
  ImagenArticulo->hide();
  // The null pixmap is what makes both click handlers return at once. escala_ keeps its last
  // value.
  imagen_ = {};
}

void VisorGrafico::MuestraGrafico(const QString& fichero) {
  if (!QFileInfo::exists(fichero)) {
    NoExiste(fichero);
    return;
  }
  QImageReader lector(fichero);
  Muestra(lector, fichero);
}

void VisorGrafico::MuestraGrafico(const core::HeldFolder& carpeta, const QString& nombre) {
  const std::optional<QByteArray> bytes = carpeta.read(nombre);
  if (!bytes) {
    NoExiste(carpeta.shown(nombre));
    return;
  }
  // The reader works through a pointer to this buffer, so the buffer must stay alive until Muestra
  // has decoded.
  QBuffer buffer;
  buffer.setData(*bytes);
  QImageReader lector(&buffer);
  Muestra(lector, carpeta.shown(nombre));
}

void VisorGrafico::NoExiste(const QString& fichero) {
  Oculta();
  ui::information(this, QStringLiteral("El gráfico ") + fichero + QStringLiteral(" no existe"));
}

void VisorGrafico::Muestra(QImageReader& lector, const QString& fichero) {
  // Decoded and checked before any member changes: if this throws, the picture shown before stays
  // as it was.
  const QImage imagen = lector.read();
  if (imagen.isNull())
    throw core::UserError(QStringLiteral("No se puede leer la imagen %1: %2")
                              .arg(fichero, lector.errorString()));
  imagen_ = QPixmap::fromImage(imagen);
  BotonExpandir->hide();
  BotonContraer->hide();
  escala_ = 1;
  if (imagen_.width() > kAnchoUtil || imagen_.height() > kAltoUtil) {
    BotonExpandir->show();
    // The larger ratio makes both sides fit: 682 × 287 gives max(1, 2) = 2 and is drawn at 341 ×
    // 143. A picture that already fits keeps scale 1 and is not enlarged.
    escala_ = std::max(double(imagen_.height()) / kAltoUtil, double(imagen_.width()) / kAnchoUtil);
  }
  ImagenArticulo->setPixmap(imagen_);
  Reduce();
  ImagenArticulo->show();
}

void VisorGrafico::Reduce() {
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const QSize control(int(imagen_.width() / escala_), int(imagen_.height() / escala_));
  ImagenArticulo->resize(control);
  // The 4 extra pixels are the border, two on each side: the largest picture, 341 × 287, gives the
  // 345 × 291 box.
  ScrollBox1->setFixedSize(control + QSize(4, 4));
}

void VisorGrafico::ExpandirClick() {
  if (imagen_.isNull()) return;
  BotonExpandir->hide();
  BotonContraer->show();
  // Reduce may have left the box as small as the shrunk picture, so its full size is set again.
  ScrollBox1->setFixedSize(kAnchoCaja, kAltoCaja);
  ImagenArticulo->resize(imagen_.size());
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A scroll bar limits its value to its range, which follows the label's size, so the label has
  // to be resized first.
  ScrollBox1->horizontalScrollBar()->setValue(imagen_.width() / 2);
  ScrollBox1->verticalScrollBar()->setValue(imagen_.height() / 2);
}

void VisorGrafico::ContraerClick() {
  if (imagen_.isNull()) return;
  BotonExpandir->show();
  BotonContraer->hide();
  // Expanding leaves escala_ alone, so the picture returns to the size it had before.
  Reduce();
}

}  // namespace tav::services
