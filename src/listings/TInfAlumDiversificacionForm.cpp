/*
 * Describes the listing of pupils in diversification programmes and leaves the work to a
 * ListadoSencillo, which receives the description when the form is constructed. The form itself
 * only forwards the print button.
 */
#include "TInfAlumDiversificacionForm.h"

#include <QToolButton>

#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/Guard.h"

namespace tav::listings {

using dbf::FieldDef;

// Called from the constructor's initialiser list while Listado is still unbuilt, so it must not
// read that member.
DefinicionSencilla TInfAlumDiversificacionForm::Definicion() {
  DefinicionSencilla d;
  d.caption = QStringLiteral("Alumnos en Programas de Diversificación");
  d.listado.tabla = {QStringLiteral("TemIDive"),
                     CamposAlumno() << FieldDef::C("DESCRIP", 70) << FieldDef::C("TCGNOM", 35),
                     TagsDe({QStringLiteral("TCGNOM"), QStringLiteral("NOMBRE")})};
  d.listado.ordenGrid = QStringLiteral("TCGNOM");
  d.listado.columnas = {{.field = "TURNO", .title = "Turno", .width = 1},
                        {.field = "CURSO", .title = "Curso", .width = 2},
                        {.field = "GRUPO", .title = "Grupo", .width = 2},
                        {.field = "NOMBRE", .title = "Nombre", .width = 40}};
  d.titulo = {QStringLiteral("TemIDiv0"),
              {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5), FieldDef::C("CURSO", 3)},
              {}};
  d.plantilla = QStringLiteral("Inf_Dive.TLA");
  // The lambda captures nothing, so it stays valid after this method returns and d is copied or
  // moved.
  d.escribir = [](const data::TableDataset& a, dbf::Record& fila) {
    // The pupil's own DIVERSIFIC flag decides; false leaves him out before the row is touched.
    if (!a.field(QStringLiteral("DIVERSIFIC"))->asBoolean()) return false;
    EscribirAlumno(a, fila);
    // TCGNOM is the field the grid is ordered by, so a row without it would be out of place.
    fila.setValue(QStringLiteral("TCGNOM"), ClaveClase(a));
    return true;
  };
  return d;
}

TInfAlumDiversificacionForm::TInfAlumDiversificacionForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Listado(this, principal, Definicion()) {
  ui::connectGuarded(Listado.Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TInfAlumDiversificacionForm::BotonImprimirClick);
}

TInfAlumDiversificacionForm::~TInfAlumDiversificacionForm() = default;

void TInfAlumDiversificacionForm::BotonImprimirClick() { Listado.BotonImprimirClick();  }

}  // namespace tav::listings
