/*
 * Modal dialog that collects two surnames and a first name and passes them on through the shared
 * context. The constructor builds and wires the edits and buttons; OKBtnClick copies the texts
 * into Principal, while BotonLimpiarClick only resets the edits. Principal is held by reference,
 * so the context must outlive the dialog.
 */
#include "pupils/TBuscaNomAlumnoForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "ui/Forms.h"

namespace tav::pupils {

TBuscaNomAlumnoForm::TBuscaNomAlumnoForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("TBuscaNomAlumnoForm"));
  setWindowTitle(QStringLiteral("Buscar Alumno/a"));
  setModal(true);

  // The widths are those of APELLIDO1, APELLIDO2 and NOMBRE of ALUMNOS.
  auto* rejilla = new QGridLayout;
  // Builds one labelled row and returns its edit, so that the pointer can be kept in a member. The
  // minimum width allows 9 pixels per character: 25 characters give 225, 20 give 180.
  auto linea = [&](const QString& nombre, const QString& etiqueta, int ancho, int fila) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(nombre);
    edit->setMaxLength(ancho);
    edit->setMinimumWidth(ancho * 9);
    auto* label = new QLabel(etiqueta, this);
    label->setBuddy(edit);
    rejilla->addWidget(label, fila, 0);
    rejilla->addWidget(edit, fila, 1);
    return edit;
  };
  Apellido1Edit = linea(QStringLiteral("Apellido1Edit"), QStringLiteral("1º apellido "), 25, 0);
  Apellido2Edit = linea(QStringLiteral("Apellido2Edit"), QStringLiteral("2º apellido "), 25, 1);
  NombreEdit = linea(QStringLiteral("NombreEdit"), QStringLiteral("nombre"), 20, 2);

  OKBtn = new QPushButton(QStringLiteral("&Buscar"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  BotonCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  BotonLimpiar = new QPushButton(QStringLiteral("&Limpiar"), this);
  BotonLimpiar->setObjectName(QStringLiteral("BotonLimpiar"));
  // Push buttons in a QDialog are auto-default, and a focused one would become the default in
  // place of OKBtn.
  BotonLimpiar->setAutoDefault(false);
  BotonCancelar->setAutoDefault(false);
  OKBtn->setDefault(true);
  ui::setEnterAccepts(this);  // Enter looks for the name typed
  ui::makeOkButton(this, OKBtn, [this] { OKBtnClick(); });
  connect(BotonCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(BotonLimpiar, &QPushButton::clicked, this, [this] { BotonLimpiarClick(); });

  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(OKBtn);
  botones->addWidget(BotonCancelar);
  botones->addWidget(BotonLimpiar);
  auto* capas = new QVBoxLayout(this);
  capas->addLayout(rejilla);
  capas->addLayout(botones);
  // Has to come after the layouts are filled, since the size hint is worked out from them.
  setFixedSize(sizeHint());

  ui::onActivate(this, [this] { Apellido1Edit->setFocus(); });
  Apellido1Edit->setFocus();
}

// Nothing is checked, so an edit left blank overwrites the value of an earlier search with an
// empty string.
void TBuscaNomAlumnoForm::OKBtnClick() {
  Principal.NombreBuscado = NombreEdit->text();
  Principal.Apellido1Buscado = Apellido1Edit->text();
  Principal.Apellido2Buscado = Apellido2Edit->text();
}

// Principal is not touched, so values handed over earlier stay there until OKBtnClick runs again.
void TBuscaNomAlumnoForm::BotonLimpiarClick() {
  Apellido1Edit->clear();
  Apellido2Edit->clear();
  NombreEdit->clear();
}

}  // namespace tav::pupils
