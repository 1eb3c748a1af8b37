#include "setup/TTipoBecasForm.h"

#include "data/TableDataset.h"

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
  d.clave = {.campo = QStringLiteral("TIPO"),
             .mensaje = QStringLiteral("YA EXISTE OTRO TIPO DE BECA CON IGUAL CÓDIGO")};
  d.textoCancelar = QStringLiteral("Cancelar");
  return d;
}

}  // namespace

TTipoBecasForm::TTipoBecasForm(ContextoPrincipal& principal, QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(), parent) {
  Tabla->field(QStringLiteral("TIPO"))->setEditMask(QStringLiteral("*!"));
  Tabla->field(QStringLiteral("TIPO"))->setDisplayLabel(QStringLiteral("Código"));
  Tabla->field(QStringLiteral("DESCRIPCIO"))->setEditMask(QStringLiteral("!*29[!]"));
  Tabla->field(QStringLiteral("DESCRIPCIO"))->setDisplayLabel(QStringLiteral("Descripción"));
}

}  // namespace tav::setup
