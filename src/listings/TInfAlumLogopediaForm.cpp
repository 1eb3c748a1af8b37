/*
 * Supplies the settings of the speech-therapy listing, flag field, cause text, table names and
 * print template, to a ListadoCondicion that does the work.
 */
#include "TInfAlumLogopediaForm.h"

#include "data/TableDataset.h"

namespace tav::listings {

// Values are positional: swapping two neighbouring strings would still compile.
DefinicionCondicion TInfAlumLogopediaForm::Definicion() {
  return {QStringLiteral("Alumnos con ayuda Logopédica"),
          QStringLiteral("LOGOPEDIA"),
          false,
          70,
          [](const data::TableDataset& a) { return data::text(a, QStringLiteral("CAUSA_LOGO")); },
          false,
          QStringLiteral("TemILogo"),
          QStringLiteral("TemILog0"),
          QStringLiteral("Inf_Logo.TLA"),
          ColumnasCausa(),
          1};
}

// Definicion is static, so it can run before Listado exists.
TInfAlumLogopediaForm::TInfAlumLogopediaForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Listado(this, principal, Definicion()) {}

}  // namespace tav::listings
