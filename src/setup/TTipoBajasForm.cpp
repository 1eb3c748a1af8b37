/*
 * Describes the table of leaving reasons for the shared code-table form, then labels and masks its
 * two fields once the base constructor has made the table available.
 */
#include "setup/TTipoBajasForm.h"

#include "data/TableDataset.h"
#include "setup/CampoCodigos.h"

namespace tav::setup {

using common::ContextoPrincipal;
using common::DefinicionFamilia;
using common::GuardarFamilia;
using common::TFamiliaCodigosForm;

namespace {

DefinicionFamilia definicion() {
  DefinicionFamilia d;
  d.objeto = QStringLiteral("TipoBajasForm");
  d.titulo = QStringLiteral("Motivos de Baja");
  d.tabla = QStringLiteral("BAJAS");
  d.columnas = {
      {.field = QStringLiteral("TIPO"), .title = QStringLiteral("Código"), .width = 8},
      {.field = QStringLiteral("DESCRIPCIO"), .title = QStringLiteral("Descripción"), .width = 32}};
  d.clave = {.campo = QStringLiteral("TIPO"),
             .mensaje = QStringLiteral("YA EXISTE OTRO MOTIVO DE BAJA CON IGUAL CÓDIGO")};
  // Saving leaves the form open, so the other button is captioned as a plain close and not as a
  // cancel.
  d.guardar = GuardarFamilia::Permanece;
  d.textoCancelar = QStringLiteral("&Cerrar");
  return d;
}

}  // namespace

TTipoBajasForm::TTipoBajasForm(ContextoPrincipal& principal, QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(), parent) {
  PonCampo(*Tabla, QStringLiteral("TIPO"), QStringLiteral("Código"), QStringLiteral("*!"));
  // The mask asks for one character and allows up to 29 more, 30 in all, in capitals.
  PonCampo(*Tabla, QStringLiteral("DESCRIPCIO"), QStringLiteral("Descripción"),
           QStringLiteral("!*29[!]"));
}

}  // namespace tav::setup
