/*
 * Edits six measures of the shared settings, the four page margins and the height and width of a
 * cell, as text checked while it is typed. The constructor only reads the settings it is given.
 * CopiarA turns the text back into numbers, first as a trial when OK is pressed and then again
 * when the caller stores the accepted values.
 */
#include "reader/TFormOpcionesImpr.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/UserError.h"
#include "ui/Forms.h"

namespace tav::reader {

namespace {

// Up to two digits, a point and up to two decimals: the measures a sheet can take.
QLineEdit* medida(QWidget* parent, const char* nombre, double valor) {
  // Always written with a point and rounded to two decimals: 7.456 shows as "7.46", and that is
  // what OK takes back even if the edit is not touched.
  auto* e = new QLineEdit(QString::asprintf("%2.2f", valor), parent);
  e->setObjectName(QString::fromLatin1(nombre));
  // Takes a point or a comma and no minus sign, so a negative measure cannot be typed. Every part
  // is optional: an empty edit passes too, and zero cells are left for CopiarA to refuse.
  static const QRegularExpression forma(QStringLiteral("\\s*\\d{0,2}([.,]\\d{0,2})?"));
  e->setValidator(new QRegularExpressionValidator(forma, e));
  e->setMaxLength(6);
  return e;
}

}  // namespace

TFormOpcionesImpr::TFormOpcionesImpr(const SharedSettings& a, QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Opciones de impresión"));
  EditMargSup = medida(this, "EditMargSup", a.MargenSuperior);
  EditMargInf = medida(this, "EditMargInf", a.MargenInferior);
  EditMargIzq = medida(this, "EditMargIzq", a.MargenIzquierdo);
  EditMargDer = medida(this, "EditMargDer", a.MargenDerecho);
  EditAltoMarco = medida(this, "EditAltoMarco", a.AltoMarco);
  EditAnchoMarco = medida(this, "EditAnchoMarco", a.AnchoMarco);

  auto* campos = new QFormLayout();
  campos->addRow(QStringLiteral("Margen superior:"), EditMargSup);
  campos->addRow(QStringLiteral("Margen inferior:"), EditMargInf);
  campos->addRow(QStringLiteral("Margen izquierdo:"), EditMargIzq);
  campos->addRow(QStringLiteral("Margen derecho:"), EditMargDer);
  campos->addRow(QStringLiteral("Altura del marcco del caracter:"), EditAltoMarco);
  campos->addRow(QStringLiteral("Anchura del marcco del caracter:"), EditAnchoMarco);
  auto* capa = new QVBoxLayout(this);
  capa->addLayout(campos);
  capa->addWidget(
      new QLabel(QStringLiteral("Todas las medidas están expresadas en  milímetros"), this));

  BotonAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
  BotonAceptar->setObjectName(QStringLiteral("BotonAceptar"));
  BotonCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  // A refused value keeps the dialog open with what was typed.
  ui::makeOkButton(this, BotonAceptar, [this] {
    // The copy is thrown away; only the exception CopiarA may throw matters here.
    SharedSettings prueba;
    CopiarA(prueba);
  });
  ui::makeCancelButton(this, BotonCancelar);
  auto* botones = new QHBoxLayout();
  botones->addStretch();
  botones->addWidget(BotonAceptar);
  botones->addWidget(BotonCancelar);
  capa->addLayout(botones);
}

void TFormOpcionesImpr::CopiarA(SharedSettings& a) const {
  // Starts from the caller's settings, so those this dialog does not show keep their values.
  SharedSettings nuevos = a;
  nuevos.MargenSuperior = NumeroInicial(EditMargSup->text());
  nuevos.MargenInferior = NumeroInicial(EditMargInf->text());
  nuevos.MargenIzquierdo = NumeroInicial(EditMargIzq->text());
  nuevos.MargenDerecho = NumeroInicial(EditMargDer->text());
  nuevos.AltoMarco = NumeroInicial(EditAltoMarco->text());
  nuevos.AnchoMarco = NumeroInicial(EditAnchoMarco->text());
  // Written as "not above 0" so that a NaN is refused as well as 0.00. The margins are not tested,
  // as a margin of 0 is allowed.
  if (!(nuevos.AltoMarco > 0) || !(nuevos.AnchoMarco > 0))
    throw core::UserError(QStringLiteral(
        "La altura y la anchura del marco del carácter deben ser mayores que cero."));
  // Assigned last, after the check, so a refusal changes none of the six values.
  a = nuevos;
}

}  // namespace tav::reader
