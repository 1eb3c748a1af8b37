/*
 * Defines the count of diversification pupils, one row per course, level and group, and hands it
 * to Recuento. The definition is built before Recuento exists, so what depends on its panel is
 * read later, through the key function.
 */
#include "TRecuentoDiversificacionForm.h"

#include <QComboBox>

#include "ListadosCondicion.h"
#include "common/Clipper.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::listings {

using common::Clipper::PadR;
using dbf::FieldDef;

DefinicionRecuentoFormulario TRecuentoDiversificacionForm::Definicion() {
  DefinicionRecuentoFormulario d;
  d.caption = QStringLiteral("Alumnos en Programas de Diversificación");
  DefinicionRecuentoNivel& r = d.recuento;
  r.tabla = {QStringLiteral("TempDive"),
             {FieldDef::C("CURSO", 12), FieldDef::C("DESCRIP", 60), FieldDef::N("TOTALES", 6),
              FieldDef::N("HOMBRES", 6), FieldDef::N("MUJERES", 6)},
             TagsDe({QStringLiteral("CURSO")})};
  r.campoClave = QStringLiteral("CURSO");
  r.columnas = {{.field = "CURSO", .title = "CURSO", .width = 10}};
  r.columnas << ColumnasPorSexo();
  r.totales.clear();
  r.suma = TotalPorSexo;
  r.pasa = [](const data::TableDataset& a) { return a.field(QStringLiteral("DIVERSIFIC"))->asBoolean(); };
  // The level box is read when this runs and not while the definition is built, when Recuento is
  // still unconstructed. Course "3", level "ESO" and group "A" give "3-ESO-A"; the key has to fit
  // the 12 characters of CURSO.
  r.clave = [this](const data::TableDataset& a) {
    return data::text(a, QStringLiteral("CURSO")) + u'-' + NivelElegido() + u'-' +
           data::text(a, QStringLiteral("GRUPO"));
  };
  d.titulo = QStringLiteral("TempDiv0");
  d.plantilla = QStringLiteral("ContDive.TSM");
  return d;
}

TRecuentoDiversificacionForm::TRecuentoDiversificacionForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Recuento(this, principal, Definicion()) {}

QString TRecuentoDiversificacionForm::NivelElegido() const { return Recuento.Panel.NivelBoxEdit->currentText(); }

}  // namespace tav::listings
