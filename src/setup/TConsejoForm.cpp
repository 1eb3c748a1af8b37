/*
 * Shows the table CONSEJO in the base code-table form, with a code and a description in each row.
 * The definition gives the base the columns and the message for a repeated code; the constructor
 * then adds the rules for what may be typed, which need the table the base has opened.
 */
#include "setup/TConsejoForm.h"

#include "data/Errors.h"
#include "data/TableDataset.h"
#include "setup/CampoCodigos.h"

namespace tav::setup {

using common::ContextoPrincipal;
using common::DefinicionFamilia;
using common::TFamiliaCodigosForm;

namespace {

DefinicionFamilia definicion() {
  DefinicionFamilia d;
  d.objeto = QStringLiteral("ConsejoForm");
  d.titulo = QStringLiteral("Consejo Orientador");
  d.tabla = QStringLiteral("CONSEJO");
  d.orden = QStringLiteral("CODIGO");
  d.columnas = {
      {.field = QStringLiteral("CODIGO"), .title = QStringLiteral("Código"), .width = 7},
      {.field = QStringLiteral("DESCRIPCIO"), .title = QStringLiteral("Descripción"), .width = 42}};
  d.clave = {.campo = QStringLiteral("CODIGO"),
             .mensaje = QStringLiteral("YA EXISTE OTRO CONSEJO CON IGUAL CÓDIGO")};
  return d;
}

}  // namespace

TConsejoForm::TConsejoForm(ContextoPrincipal& principal, QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(), parent) {
  tav::data::Field* codigo = Tabla->field(QStringLiteral("CODIGO"));
  codigo->setRequired(true);
  codigo->setDisplayLabel(QStringLiteral("Código"));
  // One letter or one digit; the picture "!" upper-cases it, the check below keeps out the rest.
  codigo->setEditMask(QStringLiteral("!"));
  // An empty code passes here and is left to the required rule. Testing the first character is
  // enough because the mask admits just one: "?" is refused, while "7" and "Ñ" pass.
  codigo->addValidator([](tav::data::Field& f) {
    const QString v = f.asString().trimmed();
    if (!v.isEmpty() && !v.at(0).isLetterOrNumber())
      throw tav::data::ValidationError(
          QStringLiteral("'%1' no es un valor válido para el campo '%2'").arg(v, f.displayLabel()));
  });
  PonCampo(*Tabla, QStringLiteral("DESCRIPCIO"), QStringLiteral("Descripción"),
           QStringLiteral("!*39[!]"));
}

}  // namespace tav::setup
