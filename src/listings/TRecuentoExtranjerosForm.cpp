/*
 * Defines a count with one row per nationality, with its own table and columns, and hands it to
 * Recuento as the dialog is built. The level is marked as optional, so the count need not be tied
 * to one.
 */
#include "TRecuentoExtranjerosForm.h"

#include <QComboBox>

#include "ListadosCondicion.h"
#include "common/Clipper.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::listings {

using common::Clipper::PadR;
using dbf::FieldDef;

DefinicionRecuentoFormulario TRecuentoExtranjerosForm::Definicion() {
  DefinicionRecuentoFormulario d;
  d.caption = QStringLiteral("Alumnos según nacionalidad");
  DefinicionRecuentoNivel& r = d.recuento;
  r.tabla = {QStringLiteral("TempExtr"),
             {FieldDef::C("NACION", 30), FieldDef::N("TOTALES", 6), FieldDef::N("HOMBRES", 6),
              FieldDef::N("MUJERES", 6)},
             TagsDe({QStringLiteral("NACION")})};
  r.campoClave = QStringLiteral("NACION");
  r.columnas = {{.field = "NACION", .title = "País de origen", .width = 30}};
  r.columnas << ColumnasPorSexo();
  r.nivelOpcional = true;
  r.totales.clear();
  r.suma = TotalPorSexo;
  r.clave = [](const data::TableDataset& a) {
    const QString nacion = data::text(a, QStringLiteral("NACION"));
    return nacion.isEmpty() ? QStringLiteral("???") : nacion;
  };
  d.titulo = QStringLiteral("TempExt0");
  d.plantilla = QStringLiteral("ContExtr.TSM");
  return d;
}

TRecuentoExtranjerosForm::TRecuentoExtranjerosForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Recuento(this, principal, Definicion()) {}

}  // namespace tav::listings
