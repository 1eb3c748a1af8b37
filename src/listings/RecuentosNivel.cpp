/*
 * Counts pupils into a result table with one row for each key that a definition's function gives.
 * RecorrerNivel walks ALUMNOS twice, first to size the progress bar and then to count.
 * ContarPorNivel gathers the sums in memory, writes the table at the end and opens it in the
 * panel. RecuentoNivel ties this to a form and prints the table, corrections included. The names
 * of the counters are also field names, so the functions that return sums and the table layouts
 * must agree.
 */
#include "RecuentosNivel.h"

#include <QLabel>
#include <QMap>
#include <QToolButton>
#include <optional>

#include "common/Clipper.h"
#include "common/ControlesRecuento.h"
#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using data::TableDataset;

// Any value other than "H", a blank one included, makes the pupil count as a girl, so the two
// sexes add up to the total.
bool EsChico(const TableDataset& alumno) {
  return data::text(alumno, QStringLiteral("SEXO")) == QLatin1String("H");
}

// Visits the pupils whose group the user is permitted to see. It returns false only when the level
// is not found; a level whose pupils are all in other groups gives true without a single visit.
bool RecorrerNivel(const common::ContextoPrincipal& principal, const QString& nivel,
                   const std::function<void(const TableDataset&)>& visita) {
  auto alumnos = data::openTable(principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("NIVEL"));
  auto visitaPermitido = [&] {
    if (GrupoDelAlumnoPermitido(principal, *alumnos)) visita(*alumnos);
  };
  if (nivel.isEmpty()) {
    for (bool hay = alumnos->first(); hay; hay = alumnos->next()) visitaPermitido();
    return true;
  }
  if (!alumnos->findKey(common::Clipper::AllTrim(nivel))) return false;
  // The NIVEL order keeps equal levels together, so the walk can stop at the first different one.
  // The end of the table is tested first, since no record can be read there.
  for (; !alumnos->eof() && data::text(*alumnos, QStringLiteral("NIVEL")) == nivel; alumnos->next())
    visitaPermitido();
  return true;
}

// A blank shift lets everyone through.
bool PasaTurno(const TableDataset& alumno, const QString& turno) {
  const QString t = common::Clipper::AllTrim(turno);
  return t.isEmpty() || data::text(alumno, QStringLiteral("TURNO")) == t;
}

// A boy who repeats gives 1 in TOTALES, H_TOTALES, REPITEN and H_REPITEN; a girl who does not
// gives 1 in TOTALES and M_TOTALES only. Counters that do not apply are left out, not set to 0.
QMap<QString, int> SeisContadores(const TableDataset& a) {
  const bool repite = a.field(QStringLiteral("REPITE"))->asBoolean();
  const QString sexo = EsChico(a) ? QStringLiteral("H_") : QStringLiteral("M_");
  QMap<QString, int> suma{{QStringLiteral("TOTALES"), 1}, {sexo + QStringLiteral("TOTALES"), 1}};
  if (repite) {
    suma[QStringLiteral("REPITEN")] = 1;
    suma[sexo + QStringLiteral("REPITEN")] = 1;
  }
  return suma;
}

QMap<QString, int> TotalPorSexo(const TableDataset& a) {
  return {{QStringLiteral("TOTALES"), 1},
          {EsChico(a) ? QStringLiteral("HOMBRES") : QStringLiteral("MUJERES"), 1}};
}

// These are the names SeisContadores can return; a counter added there needs its field here.
QVector<dbf::FieldDef> CamposContadores() {
  QVector<dbf::FieldDef> campos;
  for (const char* c : {"TOTALES", "REPITEN", "H_TOTALES", "H_REPITEN", "M_TOTALES", "M_REPITEN"})
    campos << dbf::FieldDef::N(QLatin1String(c), 6);
  return campos;
}

// Returns true only when a table with at least one row is open in the panel; before each false the
// user has been shown a message. A missing level is refused before the earlier result is closed,
// so that result stays on view.
bool ContarPorNivel(common::ContextoPrincipal& principal, PanelListado& panel,
                    const DefinicionRecuentoNivel& def) {
  QWidget* form = panel.RecuentosDBGrid->window();
  const QString nivel = panel.Nivel();
  if (nivel.isEmpty() && !def.nivelOpcional) {
    ui::showMessage(form, QStringLiteral("Establezca un Nivel como condición mínima"));
    return false;
  }
  panel.Progreso(0);
  // Held in an optional so that the hourglass can be ended before the function returns, ahead of
  // the messages that stop the count.
  std::optional<ui::HourglassCursor> reloj(std::in_place);
  // The earlier result is closed before RecrearTabla makes the table anew.
  panel.CerrarResultado();
  if (!nivel.isEmpty()) {
    auto nivcur = data::openTable(principal.Bases, data::kTavDatos, QStringLiteral("NIVCUR"),
                                  QStringLiteral("NIVEL"));
    // The courses are collected only to learn whether the level has one; the count itself does not
    // use them.
    QStringList cursos;
    if (nivcur->findKey(common::Clipper::AllTrim(nivel)))
      for (; !nivcur->eof() && data::text(*nivcur, QStringLiteral("NIVEL")) == nivel;
           nivcur->next())
        cursos << data::text(*nivcur, QStringLiteral("CURSO"));
    else
      ui::showMessage(form, QStringLiteral("No hay alumnos en el NIVEL indicado"));
    if (cursos.isEmpty()) {
      reloj.reset();
      ui::showMessage(form, QStringLiteral("No existen cursos en el NIVEL indicado"));
      return false;
    }
  }
  int rango = 0;
  // The first pass visits the same permitted pupils as the second, before shift and the other
  // filters, so the percentage can reach 100. If it finds nobody, the second pass has no visit
  // either and Porcentaje is not called with a range of 0.
  RecorrerNivel(principal, nivel, [&](const TableDataset&) { ++rango; });

  struct Fila {
    QVariant clave;
    QVariantMap valores;
    QMap<QString, int> cuentas;
  };
  // Rows are grouped by the key as text, while Fila::clave keeps the original value for a field
  // that may be numeric. The map is sorted as text, so "10" is appended before "2"; the panel is
  // given campoClave for its own order.
  QMap<QString, Fila> filas;
  const QString ruta = RecrearTabla(principal, def.tabla);
  auto tabla = dbf::Table::open(ruta);
  int visitados = 0;
  panel.Progreso(0);
  RecorrerNivel(principal, nivel, [&](const TableDataset& a) {
    panel.Progreso(Porcentaje(++visitados, rango));
    // Pupils dropped here have already moved the progress bar. The definition's own condition is
    // optional and is tried last.
    if (!PasaTurno(a, panel.Turno()) || EsBaja(a) || (def.pasa && !def.pasa(a))) return;
    const QVariant clave = def.clave(a);
    Fila& f = filas[clave.toString()];
    // An invalid key marks a row just created by filas[]. The first pupil of the group then
    // supplies its descriptive values, through a scratch record that is never appended; its filled
    // fields are kept by name. def.clave must return a valid value, or this block would run again
    // for every pupil of the group.
    if (!f.clave.isValid()) {
      f.clave = clave;
      auto r = tabla->blank();
      if (def.nuevaFila) def.nuevaFila(a, r);
      for (int i = 0; i < r.fieldCount(); ++i)
        if (!r.isNull(i)) f.valores[tabla->fields()[i].name] = r.value(i);
    }
    const auto suma = def.suma(a);
    for (auto it = suma.begin(); it != suma.end(); ++it) f.cuentas[it.key()] += it.value();
  });
  reloj.reset();
  // A count that finds nobody says so, rather than offering an empty table to print.
  if (filas.isEmpty()) {
    ui::showMessage(form, kNoExistenAlumnos);
    panel.BotonImprimir->setEnabled(false);
    return false;
  }
  QMap<QString, int> totales;
  for (auto it = filas.begin(); it != filas.end(); ++it) {
    auto r = tabla->blank();
    for (auto v = it->valores.begin(); v != it->valores.end(); ++v) r.setValue(v.key(), v.value());
    // Set after the descriptive values, so the key wins if nuevaFila wrote to the same field.
    r.setValue(def.campoClave, it->clave);
    // Only the counters that were incremented are written: the others stay empty.
    for (auto c = it->cuentas.begin(); c != it->cuentas.end(); ++c)
      if (c.value() > 0) {
        r.setValue(c.key(), c.value());
        // Two rows with 12 and 9 in TOTALES leave 21 here for the closing row.
        totales[c.key()] += c.value();
      }
    tabla->append(r);
  }
  // The closing row is marked "zz", which sorts after digits and capital letters, and needs a text
  // key and a CURSO field. Here a counter nobody incremented is written as 0, unlike in the rows
  // above, where it stays empty.
  if (!def.totales.isEmpty()) {
    auto r = tabla->blank();
    r.setValue(def.campoClave, QStringLiteral("zz"));
    r.setValue(QStringLiteral("CURSO"), QStringLiteral("TOTALES"));
    for (const QString& c : def.totales) r.setValue(c, totales.value(c));
    tabla->append(r);
  }
  // The table is released before the panel opens the same file.
  tabla.reset();
  panel.AbrirResultado(ruta, def.campoClave, def.columnas);
  panel.TablaRecuentos->first();
  panel.RecuentosDBGrid->setVisible(true);
  panel.BotonImprimir->setEnabled(true);
  panel.BotonContar->setEnabled(true);
  return true;
}

QList<ui::GridColumn> ColumnasPorSexo() {
  return {{.field = "TOTALES", .title = "Total ", .width = 8},
          {.field = "HOMBRES", .title = "Hombres", .width = 8},
          {.field = "MUJERES", .title = "Mujeres", .width = 8}};
}

// Prepares a count by numeric TIPO of the pupils whose logical field `marca` is set. The totals
// list is cleared because the closing row's "zz" does not fit a numeric key. The functions clave
// and nuevaFila are not set here.
DefinicionRecuentoNivel PorTipo(const QString& tabla, int anchoDescripcion, const QString& marca) {
  DefinicionRecuentoNivel r;
  r.tabla = {tabla,
             {dbf::FieldDef::N("TIPO", 2), dbf::FieldDef::C("DESCRIP", anchoDescripcion),
              dbf::FieldDef::N("TOTALES", 6), dbf::FieldDef::N("HOMBRES", 6),
              dbf::FieldDef::N("MUJERES", 6)},
             TagsDe({QStringLiteral("TIPO")})};
  r.campoClave = QStringLiteral("TIPO");
  r.columnas = {{.field = "DESCRIP", .title = "Descripción", .width = 50}};
  r.columnas << ColumnasPorSexo();
  r.totales.clear();
  r.suma = TotalPorSexo;
  // The field name is captured by value, since the function is kept in the definition and outlives
  // this call.
  r.pasa = [marca](const TableDataset& a) { return a.field(marca)->asBoolean(); };
  return r;
}

RecuentoNivel::RecuentoNivel(QDialog* form, common::ContextoPrincipal& principal,
                             DefinicionRecuentoFormulario def)
    : Panel(form, {.curso = false, .grupo = false}),
      Definicion(std::move(def)),
      principal_(principal) {
  form->setWindowTitle(Definicion.caption);
  LabelTitulo = new QLabel(QStringLiteral("Datos globales"), form);
  LabelTitulo->setObjectName(QStringLiteral("LabelTitulo"));
  Panel.AnadirFila(LabelTitulo);
  // Hidden until Contar() succeeds for the first time.
  ui::showControls({LabelTitulo}, false);
  Panel.PermitirEdicion();
  // The total row is recognised by the "zz" that ContarPorNivel writes in the key field, so the
  // two literals must stay equal. The field name is copied into the lambda, which thus does not
  // depend on this object.
  common::PermiteCorregirRecuento(
      Panel.RecuentosDBGrid, Panel.TablaRecuentos.get(),
      {.esTotal = [clave = Definicion.recuento.campoClave](
                      const TableDataset& fila) { return data::text(fila, clave) == QLatin1String("zz"); },
       .campos = Definicion.recuento.totales});
  // The blank entry is offered only where ContarPorNivel accepts an empty level.
  PonerLista(Panel.NivelBoxEdit, Definicion.recuento.nivelOpcional
                                     ? QStringList{QString()} + ListaNiveles(principal_.Bases)
                                     : ListaNiveles(principal_.Bases));
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, form, [this] {
    Panel.EjecutarEnEspera(principal_, [this] { Contar(); });
  });
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, form,
                     [this] { BotonImprimirClick(); });
}

// A count that fails leaves the label as it was, so it stays visible after an earlier success.
void RecuentoNivel::Contar() {
  if (ContarPorNivel(principal_, Panel, Definicion.recuento)) ui::showControls({LabelTitulo}, true);
}

void RecuentoNivel::BotonImprimirClick() {
  // A row still being edited is saved first, or its correction would be missing from the printout.
  if (Panel.TablaRecuentos->isEditing()) Panel.TablaRecuentos->post();
  Imprimir(principal_,
           {Definicion.titulo,
            {dbf::FieldDef::C("TITULO", 100), dbf::FieldDef::C("TURNO", 1),
             dbf::FieldDef::C("NIVEL", 5), dbf::FieldDef::C("CURSO", 3)},
            {}},
           {{QStringLiteral("TITULO"), QStringLiteral("xxx")},
            {QStringLiteral("TURNO"), Panel.Turno()},
            {QStringLiteral("NIVEL"), Panel.Nivel()}},
           Definicion.plantilla);
}

}  // namespace tav::listings
