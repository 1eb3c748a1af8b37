/*
 * Builds the scanner settings dialog in code and carries values between its controls and a
 * SharedSettings. The constructor creates each control with its stored value, arranges them in
 * nested layouts and ties the least-fill check to the OK button. The settings object is only read
 * there; nothing is written back until the caller asks for it with CopiarA. Because the controls
 * limit what they accept, a stored value out of range is already corrected when the dialog opens,
 * and CopiarA then hands over the corrected one.
 */
#include "reader/TConfScanForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/UserError.h"
#include "ui/Forms.h"

namespace tav::reader {

namespace {

// The range is set before the value, since a spin box forces its value into the range in force: a
// stored resolution of 1500 shows as 1200 when the maximum is 1200. The step only affects the
// arrows, so 205 can still be typed with a step of 10.
QSpinBox* spin(QWidget* parent, const char* nombre, int minimo, int maximo, int paso, int valor) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(QString::fromLatin1(nombre));
  s->setRange(minimo, maximo);
  s->setSingleStep(paso);
  s->setValue(valor);
  return s;
}

// A titled frame of radio buttons whose ids are their positions.
QButtonGroup* grupoRadio(QWidget* parent, const QString& titulo, const QStringList& opciones,
                         QGroupBox** marco) {
  *marco = new QGroupBox(titulo, parent);
  // The group is exclusive by default, and the ids given below are what checkedId returns, so the
  // order of the options is part of the stored meaning: reordering them would change what CopiarA
  // writes.
  auto* grupo = new QButtonGroup(parent);
  auto* capa = new QVBoxLayout(*marco);
  for (int i = 0; i < opciones.size(); ++i) {
    auto* b = new QRadioButton(opciones[i], *marco);
    grupo->addButton(b, i);
    capa->addWidget(b);
  }
  return grupo;
}

// The range comes first here too: a new scroll bar runs from 0 to 99, and a stored value of -300
// would be raised to 0 if it were set before the range.
QScrollBar* barra(QWidget* parent, const char* nombre, int valor) {
  auto* b = new QScrollBar(Qt::Horizontal, parent);
  b->setObjectName(QString::fromLatin1(nombre));
  b->setRange(-1000, 1000);
  b->setPageStep(100);
  b->setValue(valor);
  return b;
}

}  // namespace

TConfScanForm::TConfScanForm(const SharedSettings& a, QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Configurar scanner"));
  ResolucionEdit = spin(this, "ResolucionEdit", 50, 1200, 10, a.ResolucionScanner);
  // Zero is allowed in the control so that it can be typed and then refused with an explanation on
  // OK, instead of being changed silently.
  PorcentEdit = spin(this, "PorcentEdit", 0, 100, 5, a.RellenoMinimo);
  QGroupBox* marcoTipo = nullptr;
  TipoScanRG = grupoRadio(
      this, QStringLiteral("Tipo de scanner"),
      {QStringLiteral("Manual"), QStringLiteral("Sobremesa"), QStringLiteral("Con alimentador")},
      &marcoTipo);
  // A kind the file holds outside 1 to 3 shows as the first, which OK then stores.
  TipoScanRG->button(qBound(0, a.TipoScanner - 1, 2))->setChecked(true);
  // Any stored number other than 0 ticks the box, and CopiarA writes it back as 1.
  AutobrilloCB = new QCheckBox(QStringLiteral("Autobrillo"), this);
  AutobrilloCB->setChecked(a.AutoBrilloScanner != 0);
  BrilloSB = barra(this, "BrilloSB", a.BrilloScanner);
  ContrasteSB = barra(this, "ContrasteSB", a.ContrasteScanner);
  QGroupBox* marcoColor = nullptr;
  ColorFotoRG =
      grupoRadio(this, QStringLiteral("Color de las fotos "),
                 {QStringLiteral("Color"), QStringLiteral("Escala de grises")}, &marcoColor);
  // Only the exact text "color" selects the first button; any other text, an empty one included,
  // shows as greyscale and is stored as "gris".
  ColorFotoRG->button(a.ColorFotosScanner == QStringLiteral("color") ? 0 : 1)->setChecked(true);
  MargIzqEdit = spin(this, "MargIzqEdit", 0, 1000, 5, a.MargenIzquierdoScan);
  MargDerEdit = spin(this, "MargDerEdit", 0, 1000, 5, a.MargenDerechoScan);
  MargSupEdit = spin(this, "MargSupEdit", 0, 1000, 5, a.MargenSuperiorScan);
  MargInfEdit = spin(this, "MargInfEdit", 0, 1000, 5, a.MargenInferiorScan);

  auto* capa = new QVBoxLayout(this);
  // The wrapped notes must not squeeze the margins' drawing.
  capa->setSizeConstraint(QLayout::SetMinimumSize);
  auto* resolucion = new QGridLayout();
  resolucion->addWidget(new QLabel(QStringLiteral("Resolución:"), this), 0, 0);
  resolucion->addWidget(ResolucionEdit, 0, 1);
  auto* nota = new QLabel(QStringLiteral("La resolución ideal es 200 dpi. Si su scanner no "
                                         "dispone de ella, elija la más próxima."),
                          this);
  nota->setWordWrap(true);
  // Spans both columns, so the long note does not widen the label column alone.
  resolucion->addWidget(nota, 1, 0, 1, 2);
  resolucion->addWidget(
      new QLabel(QStringLiteral("Porecentaje mínimo de relleno para dar por válida una marca:"),
                 this),
      2, 0);
  resolucion->addWidget(PorcentEdit, 2, 1);
  // The controls were made as children of the dialog, and a layout hands its widgets to the widget
  // it is installed on, so their final parent depends on where they are placed.
  capa->addLayout(resolucion);

  auto* fila = new QHBoxLayout();
  fila->addWidget(marcoTipo);
  fila->addWidget(marcoColor);
  capa->addLayout(fila);

  auto* imagen = new QGroupBox(this);
  auto* brillo = new QGridLayout(imagen);
  // Being added to this frame's layout moves the check box from the dialog into the frame; the two
  // scroll bars follow in the same way.
  brillo->addWidget(AutobrilloCB, 0, 0, 1, 3);
  brillo->addWidget(new QLabel(QStringLiteral("Brillo"), imagen), 1, 0);
  brillo->addWidget(new QLabel(QStringLiteral("+ Oscuro"), imagen), 1, 1);
  brillo->addWidget(BrilloSB, 1, 2);
  brillo->addWidget(new QLabel(QStringLiteral("- Oscuro"), imagen), 1, 3);
  brillo->addWidget(new QLabel(QStringLiteral("Contraste"), imagen), 2, 0);
  brillo->addWidget(new QLabel(QStringLiteral("menos"), imagen), 2, 1);
  brillo->addWidget(ContrasteSB, 2, 2);
  brillo->addWidget(new QLabel(QStringLiteral("mas"), imagen), 2, 3);
  capa->addWidget(imagen);

  // The four margins around a drawing of the page.
  auto* margenes = new QGroupBox(QStringLiteral("Márgenes  de la imagen"), this);
  auto* fila2 = new QHBoxLayout(margenes);
  auto* hoja = new QFrame(margenes);
  hoja->setFrameShape(QFrame::Box);
  hoja->setFixedSize(56, 72);
  hoja->setAutoFillBackground(true);
  // Base is the palette's background for text fields, so the page stands out from the dialog in
  // light and dark themes alike.
  hoja->setBackgroundRole(QPalette::Base);
  auto* columna = new QVBoxLayout();
  columna->setSpacing(6);
  columna->addWidget(MargSupEdit, 0, Qt::AlignHCenter);
  columna->addWidget(hoja, 0, Qt::AlignHCenter);
  columna->addWidget(MargInfEdit, 0, Qt::AlignHCenter);
  fila2->addWidget(MargIzqEdit, 0, Qt::AlignVCenter);
  // The column has no parent widget until this call, which is when its two spin boxes pass into
  // the margins frame.
  fila2->addLayout(columna);
  fila2->addWidget(MargDerEdit, 0, Qt::AlignVCenter);
  auto* explicacion = new QLabel(
      QStringLiteral("Si aparecen bandas oscuras en los bordes\nde la hoja al leer, se deben "
                     "cambiar\nestos márgenes.\nEstán definidos en PUNTOS. "),
      margenes);
  // The stretch of 1 gives spare width to the explanation, keeping the margin boxes close to the
  // drawing.
  fila2->addWidget(explicacion, 1);
  capa->addWidget(margenes);

  BotonAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
  BotonAceptar->setObjectName(QStringLiteral("BotonAceptar"));
  BotonCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  // A refused value keeps the dialog open with what was typed.
  ui::makeOkButton(this, BotonAceptar, [this] {
    // Read when OK is pressed, not when the dialog is built. As the control holds 0 to 100, only 0
    // is refused.
    if (PorcentEdit->value() < 1)
      throw core::UserError(
          QStringLiteral("El relleno mínimo de una marca ha de ser al menos del 1 %: con 0, "
                         "todas las casillas en blanco se leerían como marcadas."));
  });
  ui::makeCancelButton(this, BotonCancelar);
  auto* botones = new QHBoxLayout();
  // The stretch before the buttons takes the free width and pushes both to the right.
  botones->addStretch();
  botones->addWidget(BotonAceptar);
  botones->addWidget(BotonCancelar);
  capa->addLayout(botones);
}

// Copies without checking, so the least fill is sure to be at least 1 only after OK has accepted
// it. Settings that have no control here keep their values in the caller's object.
void TConfScanForm::CopiarA(SharedSettings& a) const {
  a.ResolucionScanner = ResolucionEdit->value();
  a.RellenoMinimo = PorcentEdit->value();
  // Ids start at 0 and the stored kind at 1, so "Sobremesa", id 1, is stored as 2. The constructor
  // always checks one button and an exclusive group keeps one checked, so the -1 of an empty
  // choice does not occur.
  a.TipoScanner = TipoScanRG->checkedId() + 1;
  a.AutoBrilloScanner = AutobrilloCB->isChecked() ? 1 : 0;
  a.BrilloScanner = BrilloSB->value();
  a.ContrasteScanner = ContrasteSB->value();
  a.ColorFotosScanner =
      ColorFotoRG->checkedId() == 0 ? QStringLiteral("color") : QStringLiteral("gris");
  a.MargenIzquierdoScan = MargIzqEdit->value();
  a.MargenDerechoScan = MargDerEdit->value();
  a.MargenSuperiorScan = MargSupEdit->value();
  a.MargenInferiorScan = MargInfEdit->value();
}

}  // namespace tav::reader
