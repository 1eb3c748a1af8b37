#include "setup/TTipoBajasForm.h"

#include "data/TableDataset.h"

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
  d.guardar = GuardarFamilia::Permanece;
  d.textoCancelar = QStringLiteral("&Cerrar");
  return d;
}

}  // namespace

TTipoBajasForm::TTipoBajasForm(ContextoPrincipal& principal, QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(), parent) {
  Tabla->field(QStringLiteral("TIPO"))->setEditMask(QStringLiteral("*!"));
  Tabla->field(QStringLiteral("TIPO"))->setDisplayLabel(QStringLiteral("Código"));
  Tabla->field(QStringLiteral("DESCRIPCIO"))->setEditMask(QStringLiteral("!*29[!]"));
  Tabla->field(QStringLiteral("DESCRIPCIO"))->setDisplayLabel(QStringLiteral("Descripción"));
}

}  // namespace tav::setup
