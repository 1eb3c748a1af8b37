/*
 * Shows a group's mailing labels in an editable grid and prints them with a report. The base class
 * holds the list and the counting; this class supplies the columns, connects the buttons and names
 * the template.
 */
#include "pupils/oficina/TEtiquetasAlumnosGruposForm.h"

#include <QToolButton>

#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "ui/Guard.h"

namespace tav::pupils {

TEtiquetasAlumnosGruposForm::TEtiquetasAlumnosGruposForm(common::ContextoPrincipal& principal,
                                                         QWidget* parent)
    : TEtiquetasBase(principal, parent, false) {
  setObjectName(QStringLiteral("EtiquetasAlumnosGruposForm"));
  ui::connectGuarded(BotonContar, &QToolButton::clicked, this,
                     &TEtiquetasAlumnosGruposForm::BotonContarClick);
  ui::connectGuarded(BotonImprimir, &QToolButton::clicked, this,
                     &TEtiquetasAlumnosGruposForm::BotonImprimirClick);
  // Called here and not from the base constructor, where the virtual Columnas would not yet reach
  // this class's override.
  FormCreate();
}

QList<ui::GridColumn> TEtiquetasAlumnosGruposForm::Columnas() const {
  return {{.field = QStringLiteral("CORREONOM"), .title = QStringLiteral("Nombre"), .width = 34},
          {.field = QStringLiteral("CORREODOM"), .title = QStringLiteral("Domicilio Correo"),
           .width = 34},
          {.field = QStringLiteral("CORREOLOC"), .title = QStringLiteral("CP"), .width = 26}};
}

void TEtiquetasAlumnosGruposForm::BotonContarClick() { Contar(); }

void TEtiquetasAlumnosGruposForm::BotonImprimirClick() {
  // Comes before the report, so that a correction still open in the grid is saved before printing.
  GuardarEdicion();
  Principal.Servicios().LanzarInforme(QStringLiteral("Etq_Grup.TEA"));
}

}  // namespace tav::pupils
