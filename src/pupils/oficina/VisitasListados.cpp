/*
 * Shows visits in two kinds of read-only dialog, each shaped by a definition struct.
 * TVisitasFechasForm filters the visits table by the dates in its boxes, fills in pupil data
 * through calculated fields and, to print, copies the rows shown to scratch tables before
 * launching the template. TVisitasRecuentoForm runs the definition's count on activation, then
 * opens the scratch table the count wrote and takes the footer from the counters it returned. In
 * both, the template reads what was last written to the scratch tables, so writing comes before
 * launching.
 */
#include "pupils/oficina/VisitasListados.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "common/TWaitForm.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using data::TableDataset;
using ui::GridColumn;
using visitas::abre;
using visitas::boton;
using visitas::kCalculados;
using visitas::kCamposAlumno;
using visitas::Tabla;

namespace visitas {

Tabla abre(const common::ContextoPrincipal& p, const QString& base, const QString& tabla,
           const QString& tag, bool lectura) {
  // The table gets no QObject parent, so the unique_ptr is its only owner and the table goes away
  // at the end of the caller's scope; BotonImprimirClick relies on this.
  return Tabla(TableDataset::openOn(&p.Bases, nullptr, base, tabla, tag, {.readOnly = lectura}));
}

QPushButton* boton(QWidget* padre, const QString& texto, const char* nombre) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(QLatin1String(nombre));
  return b;
}

// The two arrays are matched by position: field i of the pupil fills calculated field i of the
// visit, as TURNO fills Turno. Reordering one alone would put values under the wrong heading.
const char* const kCamposAlumno[4] = {"TURNO", "NIVEL", "CURSO", "GRUPO"};
const char* const kCalculados[4] = {"Turno", "NIVEL", "Curso", "Grupo"};

}  // namespace visitas

void MostrarResultado(QWidget* parent, const QString& titulo, const QString& texto) {
  QDialog d(parent);
  d.setObjectName(QStringLiteral("ResultadoDialog"));
  d.setWindowTitle(titulo);
  auto* t = new QPlainTextEdit(texto, &d);
  t->setReadOnly(true);
  auto* b = new QDialogButtonBox(QDialogButtonBox::Ok, &d);
  b->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
  QObject::connect(b, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  auto* l = new QVBoxLayout(&d);
  l->addWidget(t);
  l->addWidget(b);
  d.resize(480, 320);
  if (ui::MessageSink::current()) return;  // tests read the text, they do not wait on the box
  d.exec();
}

// ---------------------------------------------------------------------------------------------
// Day and dates lists

DefinicionVisitasFechas VisitasDia() {
  DefinicionVisitasFechas d;
  d.objeto = QStringLiteral("VisitasDiaForm");
  d.titulo = QStringLiteral("Visitas en el Día");
  // One flag shapes the whole form: a single date box, the detail panel beside the grid and a null
  // HastaFecha, which makes both ends of the range the same day.
  d.unDia = true;
  // Two columns are enough here, as CrearDetalle shows the other fields of the current visit
  // beside the grid.
  d.columnas = {{.field = QStringLiteral("HORA"), .title = QStringLiteral("Hora"), .width = 6,
                 .readOnly = true},
                {.field = QStringLiteral("ID_DESPACHO"), .title = QStringLiteral("Desp."),
                 .width = 5, .readOnly = true}};
  d.pistaImprimir = QStringLiteral("Imprimir la relación de visitas del día seleccionado");
  d.tablaCabecera = QStringLiteral("TempViD0");
  d.tablaFilas = QStringLiteral("TempViD1");
  d.impreso = visitas::Impreso::Carta;
  d.plantilla = QStringLiteral("Inf_VisD.TLA");
  d.tamano = {820, 560};
  return d;
}

DefinicionVisitasFechas VisitasEntreFechas() {
  auto col = [](const char* campo, const char* titulo, int ancho) {
    // Field names are plain ASCII and go through QLatin1String; titles carry accents, as in "Día",
    // and need fromUtf8 to come out right.
    return GridColumn{.field = QLatin1String(campo), .title = QString::fromUtf8(titulo),
                      .width = ancho, .readOnly = true};
  };
  QList<QPair<QString, QString>> solicitantes;
  // SolicitantesAgenda gives code and then text, while the pick list is built with the text first
  // and the code second.
  for (const auto& [codigo, texto] : visitas::SolicitantesAgenda())
    solicitantes << qMakePair(texto, codigo);
  GridColumn solicitante = col("SOLICITANTE", "Solicitante", 11);
  solicitante.editor = GridColumn::Editor::PickList;
  solicitante.pickList = solicitantes;
  DefinicionVisitasFechas d;
  d.objeto = QStringLiteral("VisitasEntreFechasForm");
  d.titulo = QStringLiteral("Visitas entre Fechas");
  d.columnas = {col("DIA", "Día", 10),       col("HORA", "Hora", 5),   col("NUM_VISITA", "Vis.", 5),
                solicitante,                 col("EXPED", "Exped.", 6), col("Turno", "T.", 2),
                col("NIVEL", "Nivel", 5),    col("Curso", "Cur.", 4),   col("Grupo", "Gr.", 3),
                col("NomAlumno", "Alumno/a", 34)};
  d.pistaImprimir = QStringLiteral("Imprimir la relación de visitas entre las fechas");
  d.tablaCabecera = QStringLiteral("TempViF0");
  d.tablaFilas = QStringLiteral("TempViF1");
  d.impreso = visitas::Impreso::Fechas;
  // Makes EscribirVisitas fill ASISTENTES; the day list leaves the flag false and never touches
  // that field.
  d.conAsistentes = true;
  d.plantilla = QStringLiteral("Inf_VisF.TLA");
  d.tamano = {900, 560};
  return d;
}

// The order of the steps matters: the tables are opened and the calculated fields added before the
// grid, the navigator and the detail panel are tied to them, and FechaChange comes last because
// its filter reads the date boxes made by CrearFechas.
TVisitasFechasForm::TVisitasFechasForm(common::ContextoPrincipal& principal,
                                       DefinicionVisitasFechas def, QWidget* parent)
    : QDialog(parent), Definicion(std::move(def)), Principal(principal) {
  setObjectName(Definicion.objeto);
  setWindowTitle(Definicion.titulo);
  wwVisitasTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                        QStringLiteral("VISITAS"), QStringLiteral("DIAHORA"),
                                        {.readOnly = true});
  // Opened on EXPED because findKey looks pupils up by that number, both for the calculated fields
  // and for the print.
  wwAlumnosTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                        QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"),
                                        {.readOnly = true});
  wwVisitasTable->ensureCalculatedField(QStringLiteral("NomAlumno"), dbf::FieldType::Character, 50);
  for (const char* c : kCalculados)
    wwVisitasTable->ensureCalculatedField(QLatin1String(c), dbf::FieldType::Character, 5);
  // Runs for a visit row and moves wwAlumnosTable to that row's pupil, so no other code can count
  // on where that table stands. A visit with a blank EXPED, or one whose number is not among the
  // pupils, gets empty texts in all the calculated fields, so nothing of another pupil shows on
  // its row.
  wwVisitasTable->onCalcFields = [this](TableDataset& ds) {
    const QString exped = data::text(ds, "EXPED");
    const bool hay = !exped.trimmed().isEmpty() && wwAlumnosTable->findKey(exped);
    ds.field(QStringLiteral("NomAlumno"))
        ->setValue(hay ? visitas::NombreAlumno(*wwAlumnosTable) : QString());
    for (int i = 0; i < 4; ++i)
      ds.field(QLatin1String(kCalculados[i]))
          ->setValue(hay ? data::text(*wwAlumnosTable, kCamposAlumno[i]) : QString());
  };
  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("Rejilla"));
  Rejilla->setDataset(wwVisitasTable);
  Rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Rejilla->setColumns(Definicion.columnas);
  BotonCerrar2 = boton(this, QStringLiteral("&Cerrar"), "BotonCerrar2");
  connect(BotonCerrar2, &QPushButton::clicked, this, &QDialog::reject);

  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(BotonCerrar2);
  auto* l = new QVBoxLayout(this);
  l->addWidget(CrearBarra());
  l->addLayout(CrearFechas());
  // Only the day list calls CrearDetalle; in the dates list wwAsistentesTable, RejillaAsistentes
  // and BitBtn1 stay null.
  if (Definicion.unDia) {
    auto* centro = new QHBoxLayout;
    centro->addWidget(Rejilla, 1);
    centro->addLayout(CrearDetalle(), 2);
    l->addLayout(centro, 1);
  } else {
    l->addWidget(Rejilla, 1);
  }
  l->addLayout(pie);
  resize(Definicion.tamano);
  // Sets the first filter from the dates CrearFechas put in the boxes, so the grid is already
  // limited before the form is activated; FormActivate then sets the dates and the filter again.
  FechaChange();
  ui::onActivate(this, [this] { FormActivate(); });
}

TVisitasFechasForm::~TVisitasFechasForm() = default;

QWidget* TVisitasFechasForm::CrearBarra() {
  auto* barra = new QWidget(this);
  auto* l = new QHBoxLayout(barra);
  l->setContentsMargins(0, 0, 0, 0);
  BotonImprimir = ui::speedButton(barra, QStyle::SP_FileIcon, Definicion.pistaImprimir,
                                  QStringLiteral("BotonImprimir"));
  ui::connectGuarded(BotonImprimir, &QToolButton::clicked, this,
                     &TVisitasFechasForm::BotonImprimirClick);
  l->addWidget(BotonImprimir);
  l->addStretch();
  auto* cerrar = ui::speedButton(barra, QStyle::SP_DialogCloseButton,
                                 QStringLiteral("Volver al Menú Principal"),
                                 QStringLiteral("BotonCerrar"));
  connect(cerrar, &QToolButton::clicked, this, &QDialog::reject);
  l->addWidget(cerrar);
  return barra;
}

// The date boxes: "Fecha" alone, or "Desde" and "Hasta" with a navigator over the visits.
QLayout* TVisitasFechasForm::CrearFechas() {
  // Makes a date box that filters again both when a day is picked and when typing in it ends, so
  // either way of entering a date reaches FechaChange.
  auto fecha = [this](const char* nombre) {
    auto* e = new ui::DateLineEdit(this);
    e->setObjectName(QLatin1String(nombre));
    connect(e, &ui::DateLineEdit::datePicked, this, [this] { FechaChange(); });
    connect(e, &QLineEdit::editingFinished, this, [this] { FechaChange(); });
    return e;
  };
  const QDate hoy = QDate::currentDate();
  auto* arriba = new QHBoxLayout;
  if (Definicion.unDia) {
    // The day list keeps its only date in DesdeFecha and leaves HastaFecha null; Hasta,
    // FormActivate and BotonImprimirClick test that null to tell the two lists apart.
    DesdeFecha = fecha("Fecha");
    DesdeFecha->setDate(hoy);
    arriba->addWidget(new QLabel(QStringLiteral("Fecha"), this));
    arriba->addWidget(DesdeFecha);
  } else {
    DesdeFecha = fecha("DesdeFecha");
    HastaFecha = fecha("HastaFecha");
    // The range starts on the first of the current month: opened on 17 March, it runs from 1 March
    // to 17 March.
    DesdeFecha->setDate(QDate(hoy.year(), hoy.month(), 1));
    HastaFecha->setDate(hoy);
    auto* navegador = new ui::DbNavigator(this);
    navegador->setObjectName(QStringLiteral("DBNavigator1"));
    navegador->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                          ui::NavButton::Last);
    navegador->setDataset(wwVisitasTable);
    arriba->addWidget(new QLabel(QStringLiteral("Desde"), this));
    arriba->addWidget(DesdeFecha);
    arriba->addWidget(new QLabel(QStringLiteral("Hasta"), this));
    arriba->addWidget(HastaFecha);
    arriba->addSpacing(12);
    arriba->addWidget(navegador);
  }
  arriba->addStretch();
  return arriba;
}

// The day list's panel beside the grid: the current visit's fields, its attendees and the
// "Resultado" button.
QLayout* TVisitasFechasForm::CrearDetalle() {
  auto* datos = new QGridLayout;
  struct Dato {
    const char* campo;
    const char* titulo;
  };
  // SOLICITANTE must stay first: refrescaDatos turns the value at index 0, and no other, from a
  // code into its text.
  const Dato lista[] = {{"SOLICITANTE", "Solicitante"}, {"EXPED", "Nº Exped."},
                        {"Turno", "Turno"},             {"NIVEL", "Nivel"},
                        {"Curso", "Curso"},             {"Grupo", "Grupo"},
                        {"NomAlumno", "Alumno/a"},      {"NUM_VISITA", "Nº Visita"}};
  int fila = 0;
  QHash<QString, QString> solicitantes;
  for (const auto& [codigo, texto] : visitas::SolicitantesAgenda()) solicitantes.insert(codigo, texto);
  QList<QLabel*> valores;
  for (const Dato& d : lista) {
    datos->addWidget(new QLabel(QString::fromUtf8(d.titulo), this), fila, 0);
    auto* v = new QLabel(this);
    v->setObjectName(QStringLiteral("Dato") + QLatin1String(d.campo));
    v->setFrameShape(QFrame::StyledPanel);
    v->setMinimumWidth(200);
    datos->addWidget(v, fila++, 1);
    valores << v;
  }
  // The labels, the list and the hash are captured by value because the lambda is kept by the
  // connections below and runs long after this function has returned.
  auto refrescaDatos = [this, valores, lista, solicitantes] {
    for (int i = 0; i < valores.size(); ++i) {
      QString s;
      // With no visit in the day every label is cleared, so the data of the visit shown before
      // does not linger.
      if (!wwVisitasTable->isEmpty()) {
        s = wwVisitasTable->field(QLatin1String(lista[i].campo))->asString().trimmed();
        // A code missing from the hash gives an empty text, not the bare code.
        if (i == 0) s = solicitantes.value(s);
      }
      valores[i]->setText(s);
    }
  };
  wwAsistentesTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                           QStringLiteral("ASISTENT"), QStringLiteral("CLAVE_PROF"),
                                           {.readOnly = true});
  // Ties the attendees to the current visit by NUM_VISITA. The visit is read each time the filter
  // runs, not when it is set, so the same callback serves every visit, but the table has to be
  // refreshed after the visit changes. With no visits, no attendee passes.
  wwAsistentesTable->setFilterCallback([this](TableDataset& ds) {
    return !wwVisitasTable->isEmpty() &&
           ds.field(QStringLiteral("NUM_VISITA"))->asInteger() ==
               wwVisitasTable->field(QStringLiteral("NUM_VISITA"))->asInteger();
  });
  // Moving to another visit redraws the labels, then refreshes the attendees so that the filter is
  // tried against the new NUM_VISITA, and goes to the first of them. FechaChange emits this same
  // signal by hand to get the same effect.
  connect(wwVisitasTable, &TableDataset::scrolled, this, [this, refrescaDatos] {
    refrescaDatos();
    wwAsistentesTable->refresh();
    wwAsistentesTable->first();
  });
  // A change of data redraws the labels only; the attendees are refreshed on scrolled.
  connect(wwVisitasTable, &TableDataset::dataChanged, this, refrescaDatos);
  RejillaAsistentes = new ui::DbGrid(this);
  RejillaAsistentes->setObjectName(QStringLiteral("RejillaAsistentes"));
  RejillaAsistentes->setDataset(wwAsistentesTable);
  RejillaAsistentes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QList<QPair<QString, QString>> relaciones;
  for (const auto& [codigo, texto] : visitas::SolicitantesAgenda())
    relaciones << qMakePair(texto, codigo);
  RejillaAsistentes->setColumns(
      {{.field = QStringLiteral("NOMBRE"), .title = QStringLiteral("Nombre"), .width = 30,
        .readOnly = true},
       {.field = QStringLiteral("TIPO"), .title = QStringLiteral("Relación"), .width = 11,
        .readOnly = true, .editor = GridColumn::Editor::PickList, .pickList = relaciones}});
  BitBtn1 = boton(this, QStringLiteral("Resultado"), "BitBtn1");
  ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TVisitasFechasForm::BitBtn1Click);

  auto* derecha = new QVBoxLayout;
  derecha->addLayout(datos);
  derecha->addWidget(new QLabel(QStringLiteral("Asistentes a la reunión"), this));
  derecha->addWidget(RejillaAsistentes, 1);
  derecha->addWidget(BitBtn1, 0, Qt::AlignLeft);
  return derecha;
}

QDate TVisitasFechasForm::Desde() const { return DesdeFecha->date(); }
// Without a second box the range closes on itself: for 5 May both ends are 5 May, and the filter
// keeps just that day.
QDate TVisitasFechasForm::Hasta() const { return HastaFecha ? HastaFecha->date() : Desde(); }

void TVisitasFechasForm::FormActivate() {
  const QDate hoy = QDate::currentDate();
  // Dates chosen earlier are overwritten here: the dates list goes back to the current month up to
  // today, the day list to today.
  DesdeFecha->setDate(HastaFecha ? QDate(hoy.year(), hoy.month(), 1) : hoy);
  if (HastaFecha) HastaFecha->setDate(hoy);
  // Called outright so that the new filter is in place whether or not setDate makes the boxes
  // signal.
  FechaChange();
}

void TVisitasFechasForm::FechaChange() {
  // Setting the filter again re-reads the rows with the dates chosen now, compared as dates.
  wwVisitasTable->setFilterCallback([this](TableDataset& ds) {
    // Both ends belong to the range, so with 1 March and 17 March a visit of either day is kept. A
    // visit without a valid date is never shown, and a start later than the end leaves the list
    // empty. The boxes are read through Desde and Hasta on each row, not captured.
    const QDate dia = ds.field(QStringLiteral("DIA"))->asDate();
    return dia.isValid() && dia >= Desde() && dia <= Hasta();
  });
  wwVisitasTable->first();
  // The day list's panel follows the first visit of the new day.
  if (Definicion.unDia) emit wwVisitasTable->scrolled();
}

QList<int> TVisitasFechasForm::NumerosMostrados() const {
  QList<int> n;
  // Walks the filtered table, so the numbers follow the dates chosen and the DIAHORA order;
  // returning true goes on to the next row.
  wwVisitasTable->forEachRow([&] {
    n << wwVisitasTable->field(QStringLiteral("NUM_VISITA"))->asInteger();
    return true;
  });
  return n;
}

void TVisitasFechasForm::BitBtn1Click() {
  // With no current visit there is no RESULTADO to read, so the button does nothing.
  if (wwVisitasTable->isEmpty()) return;
  MostrarResultado(this, QStringLiteral("Resultado de la Visita"),
                   wwVisitasTable->field(QStringLiteral("RESULTADO"))->asString());
}

// Copies the visits that pass the present filter to the rows' table. That table is created afresh
// first, so rows of an earlier print cannot mix with these, and only then opened for writing.
void TVisitasFechasForm::EscribirVisitas() {
  visitas::CrearTabla(Principal.Bases, Definicion.tablaFilas);
  Tabla t = abre(Principal, data::kTavTerminal, Definicion.tablaFilas, {}, false);
  // The walk uses the same dataset as the grid, so the current visit is noted here and gone back
  // to at the end; otherwise printing could move the user's place in the list.
  const std::uint32_t aqui = wwVisitasTable->bookmark();
  wwVisitasTable->forEachRow([&] {
    const QString exped = data::text(*wwVisitasTable, "EXPED");
    // The pupil is looked up again for each visit, right before the row is filled, because
    // LlenarFilaListado reads wwAlumnosTable where it stands. When there is no such pupil it gets
    // a null pointer instead of the table, so the row does not take the data of the pupil found
    // before.
    const bool hay = !exped.trimmed().isEmpty() && wwAlumnosTable->findKey(exped);
    t->append();
    visitas::LlenarFilaListado(*t, *wwVisitasTable, hay ? wwAlumnosTable : nullptr,
                               Definicion.impreso);
    if (Definicion.conAsistentes) {
      QString asistentes;
      for (const QString& n : visitas::NombresAsistentes(
               Principal.Bases, wwVisitasTable->field(QStringLiteral("NUM_VISITA"))->asInteger()))
        asistentes += n + QLatin1Char(';');
      // The joined text is held to 225 characters; a longer list is cut there, even in the middle
      // of a name.
      t->field(QStringLiteral("ASISTENTES"))->setValue(asistentes.left(225));
    }
    t->post();
    return true;
  });
  if (aqui) wwVisitasTable->gotoBookmark(aqui);
}

void TVisitasFechasForm::BotonImprimirClick() {
  // The cursor object lasts until the end of the function, so it covers both the writing of the
  // tables and the launch of the report.
  ui::HourglassCursor reloj;
  visitas::CrearTabla(Principal.Bases, Definicion.tablaCabecera);
  {
    // The inner block destroys the header table before the report is launched, and EscribirVisitas
    // does the same with the rows' table when it returns. Neither is still held open by this form
    // when the template comes to read them.
    Tabla t = abre(Principal, data::kTavTerminal, Definicion.tablaCabecera, {}, false);
    t->append();
    // The header tables differ in their fields: the dates list has DESDE and HASTA, the day list
    // FECHA alone, so the test must agree with the tablaCabecera of the definition.
    if (HastaFecha) {
      t->field(QStringLiteral("DESDE"))->setValue(DesdeFecha->date());
      t->field(QStringLiteral("HASTA"))->setValue(HastaFecha->date());
    } else {
      t->field(QStringLiteral("FECHA"))->setValue(DesdeFecha->date());
    }
    t->post();
  }
  EscribirVisitas();
  Principal.Servicios().LanzarInforme(Definicion.plantilla);
}

// ---------------------------------------------------------------------------------------------
// Monthly counts

DefinicionRecuentoVisitas VisitasPorGrupo() {
  // The count, the scratch table, its order and the fixed columns go together: contar must write
  // the table named in tabla, and that table must have the orden index and a field for each fixed
  // column.
  return {.objeto = QStringLiteral("VisitasMesForm"),
          .titulo = QStringLiteral("Entrevistas mensuales"),
          .contar = visitas::ContarPorGrupo,
          .tabla = QStringLiteral("TempViM1"),
          .orden = QStringLiteral("TNCG"),
          .plantilla = QStringLiteral("Inf_VisM.TLA"),
          .columnasFijas = {{QStringLiteral("TURNO"), QStringLiteral("Turno")},
                            {QStringLiteral("NIVEL"), QStringLiteral("Nivel")},
                            {QStringLiteral("CURSO"), QStringLiteral("Curso")},
                            {QStringLiteral("GRUPO"), QStringLiteral("Grupo")}}};
}

DefinicionRecuentoVisitas VisitasPorProfesor() {
  return {.objeto = QStringLiteral("VisitasProfesMesForm"),
          .titulo = QStringLiteral("Entrevistas mensuales por Profesor"),
          .contar = visitas::ContarPorProfesor,
          .tabla = QStringLiteral("TempViPM"),
          .orden = QStringLiteral("PROFESOR"),
          .plantilla = QStringLiteral("Inf_VisPM.TLA"),
          // The code beside the name tells apart two teachers of the same name.
          .columnasFijas = {{QStringLiteral("PROFESOR"), QStringLiteral("Profesor/a")},
                            {QStringLiteral("CLAVE_PROF"), QStringLiteral("Clave")}}};
}

TVisitasRecuentoForm::TVisitasRecuentoForm(common::ContextoPrincipal& principal,
                                           DefinicionRecuentoVisitas def, QWidget* parent)
    : QDialog(parent), Definicion(std::move(def)), Principal(principal) {
  setObjectName(Definicion.objeto);
  setWindowTitle(Definicion.titulo);
  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("Rejilla"));
  Rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
  BotonImprimir = boton(this, QStringLiteral("&Imprimir"), "BotonImprimir");
  BotonCerrar2 = boton(this, QStringLiteral("&Cerrar"), "BotonCerrar2");
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TVisitasRecuentoForm::BotonImprimirClick);
  connect(BotonCerrar2, &QPushButton::clicked, this, &QDialog::reject);
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(BotonImprimir);
  pie->addWidget(BotonCerrar2);
  auto* l = new QVBoxLayout(this);
  l->addWidget(Rejilla, 1);
  l->addLayout(pie);
  resize(960, 520);
  // Stays hidden until FormActivate has a counted table to show.
  Rejilla->hide();
  ui::onActivate(this, [this] { FormActivate(); });
}

// Counts afresh on activation. The old table is let go first, then the count runs, and only then
// is the scratch table opened and the columns built, since their footers take the counters just
// returned.
void TVisitasRecuentoForm::FormActivate() {
  Contadores_ = {};
  Rejilla->hide();
  if (Tabla) {
    // The grid is detached before the table is deleted, or it would be left pointing at a dataset
    // that no longer exists.
    Rejilla->setDataset(nullptr);
    delete Tabla;
    // Cleared because the return below can leave without opening a new table; a stale pointer
    // would be deleted a second time on the next activation.
    Tabla = nullptr;
  }
  // This number serves twice: zero ends here with the message and the grid still hidden, and
  // otherwise it is the total the wait form measures its steps against.
  const int visitas = data::countOf(Principal.Bases, data::kTavDatos, QStringLiteral("VISITAS"));
  if (visitas == 0) {
    ui::showMessage(this, QStringLiteral("No existen registros de entrevistas con padres"));
    return;
  }
  common::EjecutarEnEspera(Principal, [this, visitas](common::TWaitForm& espera) {
    espera.Fase({}, visitas);
    int paso = 0;
    // Each call of the progress function adds one to paso, so the wait form receives 1, 2, 3 and
    // so on.
    Contadores_ = Definicion.contar(Principal.Bases, [&] { espera.Paso(++paso); });
  });
  // Opened after the count, which writes this table, and on the definition's order, so the rows
  // come by group or by teacher.
  Tabla = TableDataset::openOn(&Principal.Bases, this, data::kTavTerminal, Definicion.tabla,
                               Definicion.orden, {.readOnly = true});
  QList<GridColumn> columnas;
  bool primera = true;
  for (const auto& [campo, titulo] : Definicion.columnasFijas) {
    // The first column also carries the footer's caption.
    const int ancho = !primera ? 6 : campo == QLatin1String("PROFESOR") ? 0 : 8;
    columnas << GridColumn{.field = campo, .title = titulo, .width = ancho,
                           .readOnly = true, .footer = GridColumn::Footer::Text,
                           .footerText = primera ? QStringLiteral("Totales") : QString()};
    primera = false;
  }
  // The month number names the field and, less one, indexes the counters: month 9 shows field M9
  // with Meses[8] in its footer. The pairing therefore holds whatever order ColumnasMeses lists
  // the months in.
  for (const visitas::ColumnaMes& m : visitas::ColumnasMeses())
    columnas << GridColumn{.field = QStringLiteral("M%1").arg(m.mes),
                           .title = QString::fromUtf8(m.titulo), .width = 5, .readOnly = true,
                           .footer = GridColumn::Footer::Text,
                           .footerText = QString::number(Contadores_.Meses[m.mes - 1])};
  // The grand total also comes from the counters, not from adding up the rows of the grid.
  columnas << GridColumn{.field = QStringLiteral("MT"), .title = QStringLiteral("Total"),
                         .width = 6, .readOnly = true, .footer = GridColumn::Footer::Text,
                         .footerText = QString::number(Contadores_.Total)};
  Rejilla->setDataset(Tabla);
  Rejilla->setColumns(columnas);
  Rejilla->refreshFooter();
  Rejilla->show();
}

void TVisitasRecuentoForm::BotonImprimirClick() {
  // Nothing is counted or written here: the report prints the scratch table as the last activation
  // left it, so it agrees with the grid.
  Principal.Servicios().LanzarInforme(Definicion.plantilla);
}

}  // namespace tav::pupils
