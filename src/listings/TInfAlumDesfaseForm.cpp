/*
 * Supplies the settings of the school-lag listing, flag field, cause text, table names and print
 * template, to a ListadoCondicion that does the work.
 */
#include "TInfAlumDesfaseForm.h"

#include "data/TableDataset.h"

namespace tav::listings {

// Values are positional: swapping two neighbouring strings would still compile.
DefinicionCondicion TInfAlumDesfaseForm::Definicion() {
  return {QStringLiteral("Alumnos con Desfase Escolar"),
          QStringLiteral("DESFASE"),
          false,
          70,
          [](const data::TableDataset& a) { return data::text(a, QStringLiteral("CAUSA_DESF")); },
          false,
          QStringLiteral("TemIDesf"),
          QStringLiteral("TemIDes0"),
          QStringLiteral("Inf_Desf.TLA"),
          ColumnasCausa(),
          1};
}

// Definicion is static, so it can run before Listado exists.
TInfAlumDesfaseForm::TInfAlumDesfaseForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Listado(this, principal, Definicion()) {}

}  // namespace tav::listings
