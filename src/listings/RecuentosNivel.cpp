#include "RecuentosNivel.h"

#include <QMap>
#include <QToolButton>
#include <optional>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using data::TableDataset;

bool EsChico(const TableDataset& alumno) { return Texto(alumno, QStringLiteral("SEXO")) == QLatin1String("H"); }

bool RecorrerNivel(const common::ContextoPrincipal& principal, const QString& nivel,
                   const std::function<void(const TableDataset&)>& visita) {
  auto alumnos = TablaDatos(principal, QStringLiteral("ALUMNOS"), QStringLiteral("NIVEL"));
  if (!alumnos->findKey(common::Clipper::AllTrim(nivel))) return false;
  for (; !alumnos->eof() && Texto(*alumnos, QStringLiteral("NIVEL")) == nivel; alumnos->next())
    visita(*alumnos);
  return true;
}

bool PasaTurno(const TableDataset& alumno, const QString& turno) {
  const QString t = common::Clipper::AllTrim(turno);
  return t.isEmpty() || Texto(alumno, QStringLiteral("TURNO")) == t;
}

void Contadores::Suma(const TableDataset& a) {
  const bool repite = a.field(QStringLiteral("REPITE"))->asBoolean();
  ++totales;
  repiten += repite;
  if (EsChico(a)) {
    ++hTotales;
    hRepiten += repite;
  } else {
    ++mTotales;
    mRepiten += repite;
  }
}

void Contadores::Suma(const Contadores& o) {
  totales += o.totales;
  repiten += o.repiten;
  hTotales += o.hTotales;
  hRepiten += o.hRepiten;
  mTotales += o.mTotales;
  mRepiten += o.mRepiten;
}

QVector<dbf::FieldDef> CamposContadores() {
  QVector<dbf::FieldDef> campos;
  for (const char* c : {"TOTALES", "REPITEN", "H_TOTALES", "H_REPITEN", "M_TOTALES", "M_REPITEN"})
    campos << dbf::FieldDef::N(QLatin1String(c), 6);
  return campos;
}

void EscribirContadores(dbf::Record& fila, const Contadores& c, bool ceros) {
  const std::pair<const char*, int> valores[] = {
      {"TOTALES", c.totales},   {"REPITEN", c.repiten},   {"H_TOTALES", c.hTotales},
      {"H_REPITEN", c.hRepiten}, {"M_TOTALES", c.mTotales}, {"M_REPITEN", c.mRepiten}};
  for (const auto& [campo, valor] : valores)
    if (ceros || valor > 0) fila.setValue(QLatin1String(campo), valor);
}

bool ContarPorNivel(common::ContextoPrincipal& principal, PanelListado& panel,
                    const DefinicionRecuentoNivel& def) {
  QWidget* form = panel.RecuentosDBGrid->window();
  if (panel.Nivel().isEmpty()) {
    ui::showMessage(form, QStringLiteral("Establezca un Nivel como condición mínima"));
    return false;
  }
  panel.Progreso(0);
  std::optional<ui::HourglassCursor> reloj(std::in_place);
  panel.CerrarResultado();
  auto nivcur = TablaDatos(principal, QStringLiteral("NIVCUR"), QStringLiteral("NIVEL"));
  QStringList cursos;
  if (nivcur->findKey(common::Clipper::AllTrim(panel.Nivel())))
    for (; !nivcur->eof() && Texto(*nivcur, QStringLiteral("NIVEL")) == panel.Nivel(); nivcur->next())
      cursos << Texto(*nivcur, QStringLiteral("CURSO"));
  else
    ui::showMessage(form, QStringLiteral("No hay alumnos en el NIVEL indicado"));
  reloj.reset();
  if (cursos.isEmpty()) {
    ui::showMessage(form, QStringLiteral("No existen cursos en el NIVEL indicado"));
    return false;
  }
  reloj.emplace();
  int rango = 0;
  RecorrerNivel(principal, panel.Nivel(), [&](const TableDataset&) { ++rango; });

  struct Fila {
    QVariantMap valores;
    Contadores c;
  };
  QMap<QString, Fila> filas;
  const QString ruta = RecrearTabla(principal, def.tabla);
  auto tabla = dbf::Table::open(ruta);
  int visitados = 0;
  panel.Progreso(0);
  RecorrerNivel(principal, panel.Nivel(), [&](const TableDataset& a) {
    panel.Progreso(Porcentaje(++visitados, rango));
    if (!PasaTurno(a, panel.Turno()) || EsBaja(a) || (def.pasa && !def.pasa(a))) return;
    Fila& f = filas[def.clave(a)];
    if (f.valores.isEmpty()) {
      auto r = tabla->blank();
      def.nuevaFila(a, r);
      for (int i = 0; i < r.fieldCount(); ++i)
        if (!r.isNull(i)) f.valores[tabla->fields()[i].name] = r.value(i);
    }
    f.c.Suma(a);
  });
  reloj.reset();
  // A count that finds nobody says so, rather than offering a table of zeros to print.
  if (filas.isEmpty()) {
    ui::showMessage(form, kNoExistenAlumnos);
    panel.BotonImprimir->setEnabled(false);
    return false;
  }
  Contadores totales;
  for (auto it = filas.begin(); it != filas.end(); ++it) {
    auto r = tabla->blank();
    r.setValue(QStringLiteral("CODIGO"), it.key());
    for (auto v = it->valores.begin(); v != it->valores.end(); ++v) r.setValue(v.key(), v.value());
    EscribirContadores(r, it->c, false);
    tabla->append(r);
    totales.Suma(it->c);
  }
  auto r = tabla->blank();
  r.setValue(QStringLiteral("CODIGO"), QStringLiteral("zz"));
  r.setValue(QStringLiteral("CURSO"), QStringLiteral("TOTALES"));
  EscribirContadores(r, totales, true);
  tabla->append(r);
  tabla.reset();
  panel.AbrirResultado(ruta, QStringLiteral("CODIGO"), def.columnas);
  panel.TablaRecuentos->first();
  panel.RecuentosDBGrid->setVisible(true);
  panel.BotonImprimir->setEnabled(true);
  panel.BotonContar->setEnabled(true);
  return true;
}

}  // namespace tav::listings
