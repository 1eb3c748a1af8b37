/*
 * Describes the table of grant types for the shared code-table form, then labels and masks its two
 * fields. The constructor body relies on the base constructor having set Tabla.
 */
#include "setup/TTipoBecasForm.h"

#include "data/TableDataset.h"
#include "setup/CampoCodigos.h"

namespace tav::setup {

using common::ContextoPrincipal;
using common::DefinicionFamilia;
using common::TFamiliaCodigosForm;

namespace {

DefinicionFamilia definicion() {
  DefinicionFamilia d;
  d.objeto = QStringLiteral("TipoBecasForm");
  d.titulo = QStringLiteral("Tipos de Beca");
  d.tabla = QStringLiteral("BECAS");
  d.columnas = {
      {.field = QStringLiteral("TIPO"), .title = QStringLiteral("Código"), .width = 7},
      {.field = QStringLiteral("DESCRIPCIO"), .title = QStringLiteral("Descripción"), .width = 32}};
  // A second row with the same TIPO is refused with this message; two types may share a
  // description.
  d.clave = {.campo = QStringLiteral("TIPO"),
             .mensaje = QStringLiteral("YA EXISTE OTRO TIPO DE BECA CON IGUAL CÓDIGO")};
  d.textoCancelar = QStringLiteral("Cancelar");
  return d;
}

}  // namespace

TTipoBecasForm::TTipoBecasForm(ContextoPrincipal& principal, QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(), parent) {
  // Codes are put in capitals, so "a" and "A" are the same code.
  PonCampo(*Tabla, QStringLiteral("TIPO"), QStringLiteral("Código"), QStringLiteral("*!"));
  PonCampo(*Tabla, QStringLiteral("DESCRIPCIO"), QStringLiteral("Descripción"),
           QStringLiteral("!*29[!]"));
}

}  // namespace tav::setup
