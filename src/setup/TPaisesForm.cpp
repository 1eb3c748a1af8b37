#include "setup/TPaisesForm.h"

#include "data/TableDataset.h"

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
  Tabla->field(QStringLiteral("PAIS"))->setEditMask(soloLetras);
  Tabla->field(QStringLiteral("PAIS"))->setDisplayLabel(QStringLiteral("País"));
  Tabla->field(QStringLiteral("CODIGO"))->setEditMask(QStringLiteral("###"));
  Tabla->field(QStringLiteral("CODIGO"))->setDisplayLabel(QStringLiteral("Código"));
  Tabla->field(QStringLiteral("NACIONALID"))->setEditMask(soloLetras);
  Tabla->field(QStringLiteral("NACIONALID"))->setDisplayLabel(QStringLiteral("Nacionalidad"));
}

}  // namespace tav::setup
