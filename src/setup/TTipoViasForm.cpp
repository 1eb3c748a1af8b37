/*
 * Describes the table of street types for the shared code-table form, with searching, bookmarks
 * and a print template, and then sets up its two fields on the table the base class provides.
 */
#include "setup/TTipoViasForm.h"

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
  d.objeto = QStringLiteral("TipoViasForm");
  d.titulo = QStringLiteral("Tipo de Vía Pública");
  d.tabla = QStringLiteral("VIASTIPO");
  // Rows are ordered by name, while the duplicate check below is on the code.
  d.orden = QStringLiteral("VIATIPO");
  d.columnas = {{.field = QStringLiteral("CODIGO"), .title = QStringLiteral("Código"), .width = 7},
                {.field = QStringLiteral("VIATIPO"),
                 .title = QStringLiteral("Tipo de vía pública"),
                 .width = 24}};
  d.botones |= NavButton::Bookmark;
  d.botones |= NavButton::GotoBookmark;
  d.clave = {.campo = QStringLiteral("CODIGO"),
             .mensaje = QStringLiteral("YA EXISTE OTRO TIPO DE VÍA PÚBLICA CON IGUAL CÓDIGO")};
  d.plantilla = QStringLiteral("VIASTIPO.TLD");
  d.buscar = true;
  d.cerrarTablaAlGuardar = true;
  return d;
}

}  // namespace

TTipoViasForm::TTipoViasForm(ContextoPrincipal& principal, QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(), parent) {
  // The code takes two letters. The name is given no mask of its own, so PonCampo's default
  // applies to it.
  PonCampo(*Tabla, QStringLiteral("CODIGO"), QStringLiteral("Código"), QStringLiteral("&&"));
  PonCampo(*Tabla, QStringLiteral("VIATIPO"), QStringLiteral("Tipo de vía pública"));
}

}  // namespace tav::setup
