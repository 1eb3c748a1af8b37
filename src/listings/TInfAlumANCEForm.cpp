/*
 * Sets up the listing of pupils with the ANCE condition as a single definition and leaves the
 * counting and printing to ListadoCondicion. The description is the text of CAUSA_ANCE, taken as
 * it is stored.
 */
#include "TInfAlumANCEForm.h"

#include "data/TableDataset.h"

namespace tav::listings {

DefinicionCondicion TInfAlumANCEForm::Definicion() {
  // The values are positional, so their order must follow the members of DefinicionCondicion.
  return {QStringLiteral("Alumnos con Necesidades de Compensación Educativa (ANCE)"),
          QStringLiteral("ANCE"),
          true,
          70,
          [](const data::TableDataset& a) { return data::text(a, QStringLiteral("CAUSA_ANCE")); },
          true,
          QStringLiteral("TemIAnce"),
          QStringLiteral("TemIAnc0"),
          QStringLiteral("Inf_Ance.TLA"),
          {{.field = "NOMBRE", .title = "Nombre", .width = 35},
           {.field = "M_ETNICA", .title = "Minor.~Étnica", .width = 4},
           {.field = "INMIGRANTE", .title = "Inmi-~grac.", .width = 4},
           {.field = "TURNO", .title = "T.", .width = 1},
           {.field = "CURSO", .title = "Cu.", .width = 2},
           {.field = "GRUPO", .title = "Gr.", .width = 2},
           {.field = "DESCRIP", .title = "Causa Estimada", .width = 70}},
          1};
}

// Definicion is static and reads no member, so it can be called while Listado is still being
// built.
TInfAlumANCEForm::TInfAlumANCEForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Listado(this, principal, Definicion()) {}

}  // namespace tav::listings
