/*
 * Describes a count of pupils by course and group that also tells how many use the canteen, the
 * residence and the school transport, in total and by sex. Definicion puts the whole description
 * together and the Recuento member is built from it, panel included. The form itself adds only the
 * level text, which the row labels read back from that panel while counting.
 */
#include "TRecuentosUsuariosServiciosForm.h"

#include <QComboBox>

#include "ListadosCondicion.h"
#include "common/Clipper.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::listings {

using common::Clipper::PadR;
using dbf::FieldDef;

DefinicionRecuentoFormulario TRecuentosUsuariosServiciosForm::Definicion() {
  DefinicionRecuentoFormulario d;
  d.caption = QStringLiteral("Recuento Usuarios de Servicios");
  DefinicionRecuentoNivel& r = d.recuento;
  r.tabla = {QStringLiteral("TempEUsu"), {FieldDef::C("CODIGO", 10), FieldDef::C("CURSO", 12)},
             TagsDe({QStringLiteral("CODIGO")})};
  r.columnas = {{.field = "CURSO", .title = "CURSO", .width = 9}};
  // Whatever totals the definition starts with are dropped, since the loop below adds one for each
  // counter of this form.
  r.totales.clear();
  // Each pair yields a numeric field, a grid column and a total, which keeps the three in step.
  // The names must also be the ones the suma function returns, so a new service needs its three
  // lines here and an entry there.
  const char* const contadores[][2] = {
      {"TOTALES", "Total~alumnos"},    {"H_TOTALES", "Total~chicos"},    {"M_TOTALES", "Total~chicas"},
      {"COMEDOR", "Comedor~Escolar"},  {"H_COMEDOR", "comedor~chicos"},  {"M_COMEDOR", "comedor~chicas"},
      {"RESIDEN", "Resi-~dencia"},     {"H_RESIDEN", "Resid.~chicos"},   {"M_RESIDEN", "Resid.~chicas"},
      {"TRANSP", "Transp.~Escolar"},   {"H_TRANSP", "Transp.~chicos"},   {"M_TRANSP", "Transp.~chicas"}};
  for (const auto& [campo, titulo] : contadores) {
    r.tabla.campos << FieldDef::N(QLatin1String(campo), 6);
    r.columnas << ui::GridColumn{.field = QLatin1String(campo), .title = QString::fromUtf8(titulo), .width = 5};
    r.totales << QLatin1String(campo);
  }
  r.clave = [](const data::TableDataset& a) {
    return PadR(data::text(a, QStringLiteral("NIVEL")), 5) +
           PadR(data::text(a, QStringLiteral("CURSO")), 3) +
           PadR(data::text(a, QStringLiteral("GRUPO")), 2);
  };
  // Keeps the form and not the level text, because Definicion runs while Recuento is still being
  // built and there is no box to read yet. It must therefore not be called before the constructor
  // ends.
  r.nuevaFila = [this](const data::TableDataset& a, dbf::Record& fila) {
    fila.setValue(QStringLiteral("CURSO"), NivelElegido() + u'-' +
                                               data::text(a, QStringLiteral("CURSO")) + u'-' +
                                               data::text(a, QStringLiteral("GRUPO")));
  };
  // Gives the counters one pupil adds to. A girl with canteen and transport returns 1 for TOTALES,
  // M_TOTALES, COMEDOR, M_COMEDOR, TRANSP and M_TRANSP; someone using two services counts in both,
  // so the services need not add up to the total.
  r.suma = [](const data::TableDataset& a) {
    const QString sexo = EsChico(a) ? QStringLiteral("H_") : QStringLiteral("M_");
    QMap<QString, int> suma;
    // Counter name and the pupil's field that switches it on; a null field counts everyone. The
    // counters are shorter than the fields because of the prefix: H_RESIDENCIA would take 12
    // characters and a dBASE field name allows 10.
    const std::pair<const char*, const char*> servicios[] = {
        {"TOTALES", nullptr}, {"COMEDOR", "COMEDOR"}, {"RESIDEN", "RESIDENCIA"}, {"TRANSP", "TRANSPORTE"}};
    for (const auto& [contador, campo] : servicios)
      if (!campo || a.field(QLatin1String(campo))->asBoolean()) {
        suma[QLatin1String(contador)] = 1;
        suma[sexo + QLatin1String(contador)] = 1;
      }
    return suma;
  };
  d.titulo = QStringLiteral("TempEUs0");
  d.plantilla = QStringLiteral("ContUsua.TSM");
  return d;
}

TRecuentosUsuariosServiciosForm::TRecuentosUsuariosServiciosForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Recuento(this, principal, Definicion()) {}

QString TRecuentosUsuariosServiciosForm::NivelElegido() const { return Recuento.Panel.NivelBoxEdit->currentText(); }

}  // namespace tav::listings
