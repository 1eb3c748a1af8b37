/*
 * Sets up the listing of pupils with the ACNEE condition as a single definition and leaves the
 * counting and printing to ListadoCondicion.
 */
#include "TInfAlumACNEEForm.h"

#include "data/TableDataset.h"

namespace tav::listings {

DefinicionCondicion TInfAlumACNEEForm::Definicion() {
  // The values are positional, so their order must follow the members of DefinicionCondicion.
  return {QStringLiteral("Alumnos con Necesidades Educativas Especiales (ACNEE)"),
          QStringLiteral("ACNEE"),
          false,
          50,
          [](const data::TableDataset& a) {
            // DISCAPACID is passed through TextoDiscapacidad, so the list shows its wording
            // instead of the stored value.
            return TextoDiscapacidad(data::text(a, QStringLiteral("DISCAPACID")));
          },
          false,
          QStringLiteral("TemIAcne"),
          QStringLiteral("TemIAcn0"),
          QStringLiteral("Inf_Acne.TLA"),
          {{.field = "TURNO", .title = "Turno", .width = 1},
           {.field = "CURSO", .title = "Curso", .width = 3},
           {.field = "GRUPO", .title = "Grupo", .width = 2},
           {.field = "NOMBRE", .title = "Nombre", .width = 35},
           {.field = "DESCRIP", .title = "Descripción", .width = 39}},
          0};
}

TInfAlumACNEEForm::TInfAlumACNEEForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Listado(this, principal, Definicion()) {}

}  // namespace tav::listings
