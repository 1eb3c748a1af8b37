/*
 * Counts the pupils of a level by course, option and sex, with a column for each birth year.
 * Contar walks the level twice: the first walk gathers row keys and birth years, the second fills
 * the counters, which need each year's column settled beforehand. The rows and three total lines
 * go to a temporary table shown in the grid, where the sex buttons filter by the SEXO text.
 * ListaAnos links the steps: its order numbers the ANNO columns, titles them in the grid and heads
 * them in print.
 */
#include "TRecuentosForm2.h"

#include <QComboBox>
#include <QLabel>
#include <QMap>
#include <QToolButton>
#include <array>
#include <optional>

#include "RecuentosNivel.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using common::Clipper::AllTrim;
using common::Clipper::PadR;
using dbf::FieldDef;

namespace {

// Pupils, repeaters, then pupils born in each year of the list.
using Lista = std::array<int, 2 + TRecuentosForm2::kMaxAnos>;

// A missing or invalid birth date counts as 1899, which gives those pupils a column of their own
// instead of dropping them; that column also counts toward kMaxAnos.
QString AnoNacimiento(const data::TableDataset& a) {
  const QDate fecha = a.field(QStringLiteral("FENAC"))->asDate();
  return QString::number(fecha.isValid() ? fecha.year() : 1899);
}

// The sex as the row's label reads it: "H" for boys, "M" for everyone else (an empty SEXO too),
// so that one course and option never has two rows labelled "Mujeres".
QString Clave(const data::TableDataset& a) {
  // Fixed widths of 3, 1 and 1 fill the 5 characters of CODIGO and keep the parts from running
  // together: course "1", option "A" and a boy give "1  AH", and with no option "1   H".
  return PadR(data::text(a, QStringLiteral("CURSO")), 3) +
         PadR(data::text(a, QStringLiteral("OPCION")), 1) +
         (EsChico(a) ? QStringLiteral("H") : QStringLiteral("M"));
}

}  // namespace

DefinicionTabla TRecuentosForm2::Tabla() {
  DefinicionTabla d{QStringLiteral("TempECur"),
                    {FieldDef::C("CODIGO", 5), FieldDef::C("CURSO", 10), FieldDef::C("OPCION", 1),
                     FieldDef::C("SEXO", 10), FieldDef::N("TOTAL", 6), FieldDef::N("REPITEN", 6)},
                    TagsDe({QStringLiteral("CODIGO")})};
  for (int i = 1; i <= kMaxAnos; ++i) d.campos << FieldDef::N(QStringLiteral("ANNO%1").arg(i), 5);
  return d;
}

TRecuentosForm2::TRecuentosForm2(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Panel(this, {.curso = false, .grupo = false}), Principal(principal) {
  setWindowTitle(QStringLiteral("Nº de alumnos por Cursos y Edades"));
  OficialLibreComboBox1 = new QComboBox(this);
  OficialLibreComboBox1->setObjectName(QStringLiteral("OficialLibreComboBox1"));
  Panel.AnadirEleccion(QStringLiteral("Oficial/Libre"), OficialLibreComboBox1);
  BotonMujeres = ui::speedButton(this, QStyle::SP_ArrowLeft,
                                 QStringLiteral("mostrar datos del colectivo femenino"),
                                 QStringLiteral("BotonMujeres"));
  BotonAmbos = ui::speedButton(this, QStyle::SP_ArrowUp,
                               QStringLiteral("mostrar datos sin diferenciar sexo"),
                               QStringLiteral("BotonAmbos"));
  BotonHombres = ui::speedButton(this, QStyle::SP_ArrowRight,
                                 QStringLiteral("mostrar datos del colectivo masculino"),
                                 QStringLiteral("BotonHombres"));
  // The sex buttons work on a finished count, so they stay disabled until Contar ends with rows.
  for (QToolButton* b : {BotonMujeres, BotonAmbos, BotonHombres}) {
    Panel.AnadirEleccion(QString(), b);
    b->setEnabled(false);
  }
  LabelTitulo = new QLabel(QStringLiteral("Datos globales"), this);
  LabelTitulo->setObjectName(QStringLiteral("LabelTitulo"));
  Panel.AnadirFila(LabelTitulo);
  ui::showControls({LabelTitulo}, false);
  ui::connectGuarded(BotonMujeres, &QToolButton::clicked, this, &TRecuentosForm2::BotonMujeresClick);
  ui::connectGuarded(BotonHombres, &QToolButton::clicked, this, &TRecuentosForm2::BotonHombresClick);
  ui::connectGuarded(BotonAmbos, &QToolButton::clicked, this, &TRecuentosForm2::BotonAmbosClick);
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TRecuentosForm2::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TRecuentosForm2::BotonImprimirClick);
  FormCreate();
}

TRecuentosForm2::~TRecuentosForm2() = default;

void TRecuentosForm2::FormCreate() {
  PonerLista(Panel.NivelBoxEdit, ListaNiveles(Principal.Bases));
  auto tipos =
      data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("T_MATRIC"), QString());
  QStringList lista;
  for (bool hay = tipos->first(); hay; hay = tipos->next())
    lista << data::text(*tipos, QStringLiteral("TIPO"));
  OficialLibreComboBox1->addItems(lista);
  // Filling an empty box selects its first item; -1 leaves no type chosen, which Pasa reads as no
  // condition.
  OficialLibreComboBox1->setCurrentIndex(-1);
}

// Both walks of Contar go through this one test, so that the second meets no key or year the first
// did not record. The shift and the type are read from the boxes on each call.
bool TRecuentosForm2::Pasa(const data::TableDataset& a) const {
  const QString tipo = AllTrim(OficialLibreComboBox1->currentText());
  return PasaTurno(a, Panel.Turno()) &&
         (tipo.isEmpty() || data::text(a, QStringLiteral("OFLIB")) == tipo) && !EsBaja(a);
}

void TRecuentosForm2::BotonContarClick() {
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

// With no level chosen it returns before touching the earlier result; the later returns come after
// that result is closed, so they also disable printing.
void TRecuentosForm2::Contar() {
  if (Panel.Nivel().isEmpty()) {
    ui::showMessage(this, QStringLiteral("Establezca un Nivel como condición mínima"));
    return;
  }
  Panel.Progreso(0);
  std::optional<ui::HourglassCursor> reloj(std::in_place);
  for (QToolButton* b : {BotonMujeres, BotonAmbos, BotonHombres}) b->setEnabled(false);
  // Clears what a sex button may have set, so that the new count starts with both sexes in view.
  Panel.TablaRecuentos->clearFilter();
  Panel.CerrarResultado();
  ListaCodigos.clear();
  ListaAnos.clear();
  int rango = 0;
  const bool hay = RecorrerNivel(Principal, Panel.Nivel(), [&](const data::TableDataset& a) {
    // Counted before the test, as the second walk advances its progress for rejected pupils too.
    ++rango;
    if (!Pasa(a)) return;
    if (!ListaCodigos.contains(Clave(a))) ListaCodigos << Clave(a);
    if (!ListaAnos.contains(AnoNacimiento(a))) ListaAnos << AnoNacimiento(a);
  });
  if (!hay) ui::showMessage(this, kNoHayAlumnos);
  reloj.reset();
  if (ListaCodigos.isEmpty()) {
    ui::showMessage(this, kNoExistenAlumnos);
    Panel.BotonImprimir->setEnabled(false);
    return;
  }
  if (ListaAnos.size() > kMaxAnos) {
    // The table has a column per year: more years could only be left out of the rows.
    ui::showMessage(this, QStringLiteral("Los alumnos elegidos nacieron en %1 años distintos y el "
                                         "recuento solo tiene columnas para %2. Elija menos "
                                         "alumnos (un curso, un grupo).")
                              .arg(ListaAnos.size())
                              .arg(kMaxAnos));
    Panel.BotonImprimir->setEnabled(false);
    return;
  }
  reloj.emplace();
  // The order must be settled before the second walk, which turns positions into column numbers.
  OrdenarLista(ListaAnos);
  OrdenarLista(ListaCodigos);

  struct Fila {
    QString curso, opcion, sexo;
    int total = 0, repiten = 0;
    QMap<int, int> anos;
  };
  QMap<QString, Fila> filas;
  Lista todos{}, chicos{}, chicas{};
  int visitados = 0;
  Panel.Progreso(0);
  const QString nivel = Panel.NivelBoxEdit->currentText();
  RecorrerNivel(Principal, Panel.Nivel(), [&](const data::TableDataset& a) {
    Panel.Progreso(Porcentaje(++visitados, rango));
    if (!Pasa(a)) return;
    // With 2003, 2004 and 2005 in the list, a birth in 2004 gives y = 2: ANNO2 in the pupil's row,
    // and index 3 in the Lista totals, where pupils and repeaters take the first two places.
    const int y = int(ListaAnos.indexOf(AnoNacimiento(a))) + 1;
    const bool chico = EsChico(a);
    const bool repite = a.field(QStringLiteral("REPITE"))->asBoolean();
    Fila& f = filas[Clave(a)];
    // An empty curso marks a row just created by filas[]; the text set here has at least the
    // hyphen, so the labels are set once per key.
    if (f.curso.isEmpty()) {
      f.curso = nivel + u'-' + data::text(a, QStringLiteral("CURSO"));
      f.opcion = data::text(a, QStringLiteral("OPCION"));
      f.sexo = chico ? QStringLiteral("Hombres") : QStringLiteral("Mujeres");
    }
    ++f.total;
    f.repiten += repite;
    // Years past the table's columns count in the totals only.
    if (y <= kMaxAnos) ++f.anos[y];
    // Each pupil goes to the overall list and to one of the two by sex, so the subtotals add up to
    // TOTALES, in the whole and in each year: 12 boys and 15 girls give 27.
    for (Lista* l : {&todos, chico ? &chicos : &chicas}) {
      ++(*l)[0];
      (*l)[1] += repite;
      if (y <= kMaxAnos) ++(*l)[std::size_t(1 + y)];
    }
  });

  const QString ruta = RecrearTabla(Principal, Tabla());
  {
    auto tabla = dbf::Table::open(ruta);
    for (auto it = filas.begin(); it != filas.end(); ++it) {
      auto r = tabla->blank();
      r.setValue(QStringLiteral("CODIGO"), it.key());
      r.setValue(QStringLiteral("CURSO"), it->curso);
      r.setValue(QStringLiteral("OPCION"), it->opcion);
      r.setValue(QStringLiteral("SEXO"), it->sexo);
      r.setValue(QStringLiteral("TOTAL"), it->total);
      // A course row with no repeaters leaves REPITEN as blank() made it; the total rows below
      // write their zeros.
      if (it->repiten > 0) r.setValue(QStringLiteral("REPITEN"), it->repiten);
      for (auto a = it->anos.begin(); a != it->anos.end(); ++a)
        r.setValue(QStringLiteral("ANNO%1").arg(a.key()), a.value());
      tabla->append(r);
    }
    // The codes are meant to sort these rows after courses such as "1  AH", the overall total
    // first. That total has an empty SEXO, so a filter on "Mujeres" or "Hombres" hides it and
    // keeps the subtotal of that sex.
    const struct {
      const char *codigo, *curso, *sexo;
      const Lista& lista;
    } totales[] = {{"zz", "TOTALES", "", todos},
                   {"zz1", "Subtotal", "Mujeres", chicas},
                   {"zz2", "Subtotal", "Hombres", chicos}};
    for (const auto& t : totales) {
      auto r = tabla->blank();
      r.setValue(QStringLiteral("CODIGO"), QLatin1String(t.codigo));
      r.setValue(QStringLiteral("CURSO"), QLatin1String(t.curso));
      r.setValue(QStringLiteral("SEXO"), QLatin1String(t.sexo));
      r.setValue(QStringLiteral("TOTAL"), t.lista[0]);
      r.setValue(QStringLiteral("REPITEN"), t.lista[1]);
      // The totals fill the columns of unused years with zeros as well; the grid leaves those
      // columns out, since it gets one per year in ListaAnos.
      for (int i = 1; i <= kMaxAnos; ++i)
        r.setValue(QStringLiteral("ANNO%1").arg(i), t.lista[std::size_t(1 + i)]);
      tabla->append(r);
    }
  }
  QList<ui::GridColumn> columnas = {{.field = "CURSO", .title = "Curso", .width = 10},
                                    {.field = "OPCION", .title = "Opción", .width = 1},
                                    {.field = "SEXO", .title = "Sexo", .width = 10},
                                    {.field = "TOTAL", .title = "Total", .width = 6},
                                    {.field = "REPITEN", .title = "Repite", .width = 1}};
  for (int i = 0; i < ListaAnos.size() && i < kMaxAnos; ++i)
    columnas.append({.field = QStringLiteral("ANNO%1").arg(i + 1), .title = ListaAnos[i], .width = 5});
  Panel.AbrirResultado(ruta, QStringLiteral("CODIGO"), columnas);
  Panel.TablaRecuentos->first();
  reloj.reset();
  Panel.RecuentosDBGrid->setVisible(true);
  Panel.BotonImprimir->setEnabled(true);
  // BotonAmbos stays disabled: the fresh result already shows both sexes.
  BotonHombres->setEnabled(true);
  BotonMujeres->setEnabled(true);
  LabelTitulo->setText(QStringLiteral("Datos globales"));
  ui::showControls({LabelTitulo}, true);
}

// Narrows the result to one sex, or shows both when the text is empty. The filter compares with
// the words Contar wrote in SEXO, so "Mujeres" and "Hombres" must be spelled alike in both places.
// The button of the view now shown is disabled and the other two enabled: after "Mujeres",
// BotonHombres and BotonAmbos can be pressed.
void TRecuentosForm2::Sexo(const QString& sexo, const QString& titulo) {
  Panel.TablaRecuentos->clearFilter();
  if (!sexo.isEmpty()) Panel.TablaRecuentos->setFilter(data::Condition::equal(QStringLiteral("SEXO"), sexo));
  Panel.TablaRecuentos->first();
  LabelTitulo->setText(titulo);
  BotonMujeres->setEnabled(sexo != QLatin1String("Mujeres"));
  BotonHombres->setEnabled(sexo != QLatin1String("Hombres"));
  BotonAmbos->setEnabled(!sexo.isEmpty());
}

void TRecuentosForm2::BotonMujeresClick() {
  Sexo(QStringLiteral("Mujeres"), QStringLiteral("Datos del colectivo femenino"));
}

void TRecuentosForm2::BotonHombresClick() {
  Sexo(QStringLiteral("Hombres"), QStringLiteral("Datos del colectivo masculino"));
}

void TRecuentosForm2::BotonAmbosClick() { Sexo(QString(), QStringLiteral("Datos Globales")); }

void TRecuentosForm2::BotonImprimirClick() {
  QVariantMap valores = {{QStringLiteral("TURNO"), Panel.Turno()},
                         {QStringLiteral("NIVEL"), Panel.Nivel()},
                         {QStringLiteral("TITULO"), OficialLibreComboBox1->currentText()}};
  // At most 22 year headings are passed, C1 to C22, in the order of ANNO1 onwards.
  for (int i = 0; i < ListaAnos.size() && i < 22; ++i)
    valores[QStringLiteral("C%1").arg(i + 1)] = ListaAnos[i];
  Imprimir(Principal, TablaTituloRecuentos(), valores, QStringLiteral("CONTCURS.TSM"));
}

}  // namespace tav::listings
