/*
 * Describes the table of countries for the shared code-table form and then restricts what its
 * fields accept. The description goes to TFamiliaCodigosForm first; the constructor body then sets
 * labels and edit masks on the table that the base class holds.
 */
#include "setup/TPaisesForm.h"

#include "data/TableDataset.h"
#include "setup/CampoCodigos.h"

namespace tav::setup {

using common::ContextoPrincipal;
using common::DefinicionFamilia;
using common::TFamiliaCodigosForm;

using tav::ui::NavButton;

namespace {

DefinicionFamilia definicion() {
  DefinicionFamilia d;
  d.objeto = QStringLiteral("PaisesForm");
  d.titulo = QStringLiteral("Nacionalidad");
  d.tabla = QStringLiteral("PAISES");
  d.orden = QStringLiteral("PAIS");
  d.columnas = {{.field = QStringLiteral("PAIS"), .title = QStringLiteral("País"), .width = 30},
                {.field = QStringLiteral("CODIGO"), .title = QStringLiteral("Código"), .width = 7},
                {.field = QStringLiteral("NACIONALID"),
                 .title = QStringLiteral("Nacionalidad"),
                 .width = 22}};
  d.botones |= NavButton::Bookmark;
  d.botones |= NavButton::GotoBookmark;
  // The duplicate check is on the name, which is also the order of the table; this description
  // asks for no such check on CODIGO.
  d.clave = {.campo = QStringLiteral("PAIS"),
             .mensaje = QStringLiteral("YA EXISTE OTRO PAÍS DE IGUAL NOMBRE")};
  d.plantilla = QStringLiteral("PAISES.TLD");
  d.buscar = true;
  d.cerrarTablaAlGuardar = true;
  return d;
}

}  // namespace

TPaisesForm::TPaisesForm(ContextoPrincipal& principal, QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(), parent) {
  // Letters made upper case, and blanks between words: "COSTA RICA", "ESTADOS UNIDOS" and
  // "NORTEAMERICANA" must be typeable; digits stay refused.
  const QString soloLetras = QStringLiteral("*{&, }");
  // The base constructor has already run at this point, so Tabla and its fields can be used. The
  // same mask serves the name and the nationality; the code between them takes three digits.
  PonCampo(*Tabla, QStringLiteral("PAIS"), QStringLiteral("País"), soloLetras);
  PonCampo(*Tabla, QStringLiteral("CODIGO"), QStringLiteral("Código"), QStringLiteral("###"));
  PonCampo(*Tabla, QStringLiteral("NACIONALID"), QStringLiteral("Nacionalidad"), soloLetras);
}

}  // namespace tav::setup
