/*
 * Implements the dialogs that list, print and count interviews with parents. The two date lists
 * share a base that filters VISITAS through the virtual Desde and Hasta, fills in pupil data by
 * lookup, and prints by writing terminal tables before launching a report. The teacher dialog
 * works from a result table instead, which a search rebuilds from ASISTENT. The monthly dialogs
 * recount on activation and show a table with totals in its footer, while the subclass chooses the
 * count and the leading columns.
 */
#include "pupils/TVisitasListadosForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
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
using visitas::Texto;

namespace {

using Tabla = std::unique_ptr<TableDataset>;

// No owner is passed, so the unique_ptr alone frees the dataset when the caller's scope ends.
// Opening is read-only by default; callers that append rows pass false.
Tabla abre(const common::ContextoPrincipal& p, const QString& base, const QString& tabla,
           const QString& tag = {}, bool lectura = true) {
  return Tabla(TableDataset::openOn(&p.Bases, nullptr, base, tabla, tag, {.readOnly = lectura}));
}

QPushButton* boton(QWidget* padre, const QString& texto, const char* nombre) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(QLatin1String(nombre));
  return b;
}

// Parallel arrays: entry i names the ALUMNOS field that feeds calculated field i of the visits.
// The order must match, and the loop in onCalcFields stops at 4, so a new entry means changing
// both arrays and that bound.
const char* const kCamposAlumno[] = {"TURNO", "NIVEL", "CURSO", "GRUPO"};
const char* const kCalculados[] = {"Turno", "NIVEL", "Curso", "Grupo"};

}  // namespace

// Shows a text in a modal, read-only box. The dialog lives on the stack, so its child widgets go
// with it on return. It is fully built before the sink is checked, so a test run still goes
// through the construction.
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

TVisitasFechasBase::TVisitasFechasBase(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  // The DIAHORA tag gives the row order of the grid, and also of the printed rows, because
  // EscribirVisitas walks this same dataset.
  wwVisitasTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                        QStringLiteral("VISITAS"), QStringLiteral("DIAHORA"),
                                        {.readOnly = true});
  // Opened on the EXPED tag because findKey looks pupils up by that key. The calculated fields and
  // EscribirVisitas share this cursor, so its current row can be relied on only until the next
  // lookup.
  wwAlumnosTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                        QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"),
                                        {.readOnly = true});
  // The calculated fields are registered before the callback writes to them and before the forms
  // name them in grid columns.
  wwVisitasTable->ensureCalculatedField(QStringLiteral("NomAlumno"), dbf::FieldType::Character, 50);
  for (const char* c : kCalculados)
    wwVisitasTable->ensureCalculatedField(QLatin1String(c), dbf::FieldType::Character, 5);
  // Looks up the pupil of the visit being calculated and copies the name and group data across. A
  // blank EXPED is not searched for. When no pupil is found, all five fields are set to empty, so
  // nothing from another visit can remain in them.
  wwVisitasTable->onCalcFields = [this](TableDataset& ds) {
    const QString exped = Texto(ds, "EXPED");
    const bool hay = !exped.trimmed().isEmpty() && wwAlumnosTable->findKey(exped);
    ds.field(QStringLiteral("NomAlumno"))
        ->setValue(hay ? visitas::NombreAlumno(*wwAlumnosTable) : QString());
    for (int i = 0; i < 4; ++i)
      ds.field(QLatin1String(kCalculados[i]))
          ->setValue(hay ? Texto(*wwAlumnosTable, kCamposAlumno[i]) : QString());
  };
  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("Rejilla"));
  Rejilla->setDataset(wwVisitasTable);
  Rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
  BotonCerrar2 = boton(this, QStringLiteral("&Cerrar"), "BotonCerrar2");
  connect(BotonCerrar2, &QPushButton::clicked, this, &QDialog::reject);
}

TVisitasFechasBase::~TVisitasFechasBase() = default;

// Creates BotonImprimir here and not in the constructor because each form supplies its own hint.
// The member therefore has no button to point to until the form has called this while building its
// layout.
QWidget* TVisitasFechasBase::CrearBarra(const QString& pistaImprimir) {
  auto* barra = new QWidget(this);
  auto* l = new QHBoxLayout(barra);
  l->setContentsMargins(0, 0, 0, 0);
  BotonImprimir = ui::speedButton(barra, QStyle::SP_FileIcon, pistaImprimir,
                                  QStringLiteral("BotonImprimir"));
  ui::connectGuarded(BotonImprimir, &QToolButton::clicked, this,
                     &TVisitasFechasBase::BotonImprimirClick);
  l->addWidget(BotonImprimir);
  l->addStretch();
  auto* cerrar = ui::speedButton(barra, QStyle::SP_DialogCloseButton,
                                 QStringLiteral("Volver al Menú Principal"),
                                 QStringLiteral("BotonCerrar"));
  connect(cerrar, &QToolButton::clicked, this, &QDialog::reject);
  l->addWidget(cerrar);
  return barra;
}

void TVisitasFechasBase::Filtrar() {
  // Set by the member forms once their date edits exist; setting it again re-reads the rows with
  // the dates chosen now, compared as dates.
  wwVisitasTable->setFilterCallback([this](TableDataset& ds) {
    // Desde and Hasta are called at the moment a row is tested, so the callback follows the date
    // edits without storing their values.
    const QDate dia = ds.field(QStringLiteral("DIA"))->asDate();
    // Both ends count: with 1 to 15 March, a visit on the 15th stays and one on the 16th is left
    // out. A row without a valid DIA is dropped, and a start later than the end leaves the list
    // empty.
    return dia.isValid() && dia >= Desde() && dia <= Hasta();
  });
  // The row that was current may lie outside the new range, so the cursor is placed on the first
  // one that passes.
  wwVisitasTable->first();
}

// Walks the dataset and not the grid, so the numbers come in DIAHORA order. Returning true moves
// on to the next row.
QList<int> TVisitasFechasBase::NumerosMostrados() const {
  QList<int> n;
  wwVisitasTable->forEachRow([&] {
    n << wwVisitasTable->field(QStringLiteral("NUM_VISITA"))->asInteger();
    return true;
  });
  return n;
}

// Copies the visits in range to a newly created terminal table, one row for each. The caller picks
// the table, the row layout through impreso, and whether attendees are added.
void TVisitasFechasBase::EscribirVisitas(const QString& tabla, visitas::Impreso impreso,
                                         bool conAsistentes) {
  visitas::CrearTabla(Principal.Bases, tabla);
  Tabla t = abre(Principal, data::kTavTerminal, tabla, {}, false);
  // The walk moves the cursor that the grid and the day form's details depend on, so the current
  // row is remembered here and restored at the end. Zero is taken as having no row to return to.
  const std::uint32_t aqui = wwVisitasTable->bookmark();
  wwVisitasTable->forEachRow([&] {
    const QString exped = Texto(*wwVisitasTable, "EXPED");
    // The lookup is repeated because LlenarFilaListado takes the pupil table itself, positioned on
    // the right row, and not the calculated fields. A visit with no matching pupil is still
    // written, with a null table in its place.
    const bool hay = !exped.trimmed().isEmpty() && wwAlumnosTable->findKey(exped);
    t->append();
    visitas::LlenarFilaListado(*t, *wwVisitasTable, hay ? wwAlumnosTable : nullptr, impreso);
    if (conAsistentes) {
      // Each name is followed by a semicolon, the last one included, so Ana and Luis give
      // Ana;Luis; as the field's text. The cut at 225 characters goes by length and takes no
      // account of where a name ends.
      QString asistentes;
      for (const QString& n : visitas::NombresAsistentes(
               Principal.Bases, wwVisitasTable->field(QStringLiteral("NUM_VISITA"))->asInteger()))
        asistentes += n + QLatin1Char(';');
      t->field(QStringLiteral("ASISTENTES"))->setValue(asistentes.left(225));
    }
    t->post();
    return true;
  });
  if (aqui) wwVisitasTable->gotoBookmark(aqui);
}

// The order matters: LanzarInforme receives just the template's name and no data, so the header
// and the rows must already be in their tables. The hourglass lasts until the function returns.
void TVisitasFechasBase::BotonImprimirClick() {
  ui::HourglassCursor reloj;
  CrearTabla0();
  CrearTabla1();
  Principal.Servicios().LanzarInforme(Plantilla());
}

// ---- the day ----

TVisitasDiaForm::TVisitasDiaForm(common::ContextoPrincipal& principal, QWidget* parent)
    : TVisitasFechasBase(principal, parent) {
  setObjectName(QStringLiteral("VisitasDiaForm"));
  setWindowTitle(QStringLiteral("Visitas en el Dia"));
  Fecha = new ui::DateLineEdit(this);
  Fecha->setObjectName(QStringLiteral("Fecha"));
  Fecha->setDate(QDate::currentDate());
  connect(Fecha, &ui::DateLineEdit::datePicked, this, [this] { FechaChange(); });
  connect(Fecha, &QLineEdit::editingFinished, this, [this] { FechaChange(); });

  Rejilla->setColumns(
      {{.field = QStringLiteral("HORA"), .title = QStringLiteral("Hora"), .width = 6,
        .readOnly = true},
       {.field = QStringLiteral("ID_DESPACHO"), .title = QStringLiteral("Desp."), .width = 5,
        .readOnly = true}});
  // The current visit's fields.
  auto* datos = new QGridLayout;
  struct Dato {
    const char* campo;
    const char* titulo;
  };
  // Position matters: refrescaDatos treats entry 0 as a code to translate, so SOLICITANTE has to
  // stay first. Turno, NIVEL, Curso, Grupo and NomAlumno are the calculated fields registered by
  // the base.
  const Dato lista[] = {{"SOLICITANTE", "Solicitante"}, {"EXPED", "Nº Exped."},
                        {"Turno", "Turno"},             {"NIVEL", "Nivel"},
                        {"Curso", "Curso"},             {"Grupo", "Grupo"},
                        {"NomAlumno", "Alumno/a"},      {"NUM_VISITA", "Nº Visita"}};
  int fila = 0;
  // Keyed by code, unlike the pick lists, because the label needs the text for a stored code. A
  // code that is not found gives an empty label.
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
  // Captures the list and the hash by value because the lambda is kept as a slot after the
  // constructor's locals are gone. The label pointers stay usable since the dialog owns the
  // labels. With no visit in range, the labels are cleared.
  auto refrescaDatos = [this, valores, lista, solicitantes] {
    for (int i = 0; i < valores.size(); ++i) {
      QString s;
      if (!wwVisitasTable->isEmpty()) {
        s = wwVisitasTable->field(QLatin1String(lista[i].campo))->asString().trimmed();
        if (i == 0) s = solicitantes.value(s);
      }
      valores[i]->setText(s);
    }
  };
  wwAsistentesTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                           QStringLiteral("ASISTENT"), QStringLiteral("CLAVE_PROF"),
                                           {.readOnly = true});
  // Joins attendees to the current visit by NUM_VISITA. The condition reads that visit only when a
  // row is tested, so moving to another visit has no effect until the dataset is refreshed. With
  // no visits in range, no attendee passes.
  wwAsistentesTable->setFilterCallback([this](TableDataset& ds) {
    return !wwVisitasTable->isEmpty() &&
           ds.field(QStringLiteral("NUM_VISITA"))->asInteger() ==
               wwVisitasTable->field(QStringLiteral("NUM_VISITA"))->asInteger();
  });
  // Keeps the details in step with the visit grid. The refresh applies the join to the new visit,
  // and first then moves to the first of its attendees.
  connect(wwVisitasTable, &TableDataset::scrolled, this, [this, refrescaDatos] {
    refrescaDatos();
    wwAsistentesTable->refresh();
    wwAsistentesTable->first();
  });
  // A data change redoes only the labels; the attendee list is re-read on scrolled.
  connect(wwVisitasTable, &TableDataset::dataChanged, this, refrescaDatos);
  RejillaAsistentes = new ui::DbGrid(this);
  RejillaAsistentes->setObjectName(QStringLiteral("RejillaAsistentes"));
  RejillaAsistentes->setDataset(wwAsistentesTable);
  RejillaAsistentes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Text goes first and code second, so the grid can show the relation's text for the code held in
  // TIPO.
  QList<QPair<QString, QString>> relaciones;
  for (const auto& [codigo, texto] : visitas::SolicitantesAgenda())
    relaciones << qMakePair(texto, codigo);
  RejillaAsistentes->setColumns(
      {{.field = QStringLiteral("NOMBRE"), .title = QStringLiteral("Nombre"), .width = 30,
        .readOnly = true},
       {.field = QStringLiteral("TIPO"), .title = QStringLiteral("Relación"), .width = 11,
        .readOnly = true, .editor = GridColumn::Editor::PickList, .pickList = relaciones}});
  BitBtn1 = boton(this, QStringLiteral("Resultado"), "BitBtn1");
  ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TVisitasDiaForm::BitBtn1Click);

  auto* arriba = new QHBoxLayout;
  arriba->addWidget(new QLabel(QStringLiteral("Fecha"), this));
  arriba->addWidget(Fecha);
  arriba->addStretch();
  auto* derecha = new QVBoxLayout;
  derecha->addLayout(datos);
  derecha->addWidget(new QLabel(QStringLiteral("Asistentes a la reunión"), this));
  derecha->addWidget(RejillaAsistentes, 1);
  derecha->addWidget(BitBtn1, 0, Qt::AlignLeft);
  auto* centro = new QHBoxLayout;
  centro->addWidget(Rejilla, 1);
  centro->addLayout(derecha, 2);
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(BotonCerrar2);
  auto* l = new QVBoxLayout(this);
  l->addWidget(CrearBarra(QStringLiteral("Imprimir la relación de visitas del día seleccionado")));
  l->addLayout(arriba);
  l->addLayout(centro, 1);
  l->addLayout(pie);
  resize(820, 560);
  // Comes after the connections, so cursor moves caused by the filter already reach the labels and
  // the attendee list. Inside this constructor the virtual Desde and Hasta resolve to this class,
  // and Fecha exists for them to read.
  Filtrar();
  ui::onActivate(this, [this] { FormActivate(); });
}

// With both ends equal, the inclusive test in Filtrar becomes an equality: for 5 June, only visits
// dated 5 June pass.
QDate TVisitasDiaForm::Desde() const { return Fecha->date(); }
QDate TVisitasDiaForm::Hasta() const { return Fecha->date(); }

// Activation returns the list to today, whatever day was being looked at before.
void TVisitasDiaForm::FormActivate() {
  Fecha->setDate(QDate::currentDate());
  FechaChange();
}

// Emits scrolled by hand so that the labels and attendees are rebuilt for the new date whatever
// signals the filter itself raised. This also clears them when the new day has no visits.
void TVisitasDiaForm::FechaChange() {
  Filtrar();
  emit wwVisitasTable->scrolled();
}

void TVisitasDiaForm::BitBtn1Click() {
  // Without a visit in range there is no current row to take RESULTADO from.
  if (wwVisitasTable->isEmpty()) return;
  MostrarResultado(this, QStringLiteral("Resultado de la Visita"),
                   wwVisitasTable->field(QStringLiteral("RESULTADO"))->asString());
}

// Writes the report's header, a single row with the chosen date. The handle is destroyed on
// return, before CrearTabla1 and the report run.
void TVisitasDiaForm::CrearTabla0() {
  visitas::CrearTabla(Principal.Bases, QStringLiteral("TempViD0"));
  Tabla t = abre(Principal, data::kTavTerminal, QStringLiteral("TempViD0"), {}, false);
  t->append();
  t->field(QStringLiteral("FECHA"))->setValue(Fecha->date());
  t->post();
}

// Passing false leaves ASISTENTES out, so the attendee lookup is skipped for each visit.
void TVisitasDiaForm::CrearTabla1() {
  EscribirVisitas(QStringLiteral("TempViD1"), visitas::Impreso::Carta, false);
}

// ---- between two dates ----

TVisitasEntreFechasForm::TVisitasEntreFechasForm(common::ContextoPrincipal& principal,
                                                 QWidget* parent)
    : TVisitasFechasBase(principal, parent) {
  setObjectName(QStringLiteral("VisitasEntreFechasForm"));
  setWindowTitle(QStringLiteral("Visitas entre Fechas"));
  DesdeFecha = new ui::DateLineEdit(this);
  DesdeFecha->setObjectName(QStringLiteral("DesdeFecha"));
  HastaFecha = new ui::DateLineEdit(this);
  HastaFecha->setObjectName(QStringLiteral("HastaFecha"));
  // Either box may change the range, so both lead to the same handler. The lambdas read nothing
  // themselves; Filtrar fetches both dates through Desde and Hasta.
  for (ui::DateLineEdit* e : {DesdeFecha, HastaFecha}) {
    connect(e, &ui::DateLineEdit::datePicked, this, [this] { DesdeFechaChange(); });
    connect(e, &QLineEdit::editingFinished, this, [this] { DesdeFechaChange(); });
  }
  const QDate hoy = QDate::currentDate();
  // The range starts on day 1 of the current month: on 9 October it covers 1 to 9 October.
  DesdeFecha->setDate(QDate(hoy.year(), hoy.month(), 1));
  HastaFecha->setDate(hoy);
  auto col = [](const char* campo, const char* titulo, int ancho) {
    return GridColumn{.field = QLatin1String(campo), .title = QString::fromUtf8(titulo),
                      .width = ancho, .readOnly = true};
  };
  QList<QPair<QString, QString>> solicitantes;
  for (const auto& [codigo, texto] : visitas::SolicitantesAgenda())
    solicitantes << qMakePair(texto, codigo);
  // SOLICITANTE holds a code, and the pick list serves here to display its text. The base has
  // switched off the grid's edit triggers, so the list does not open for editing.
  GridColumn solicitante = col("SOLICITANTE", "Solicitante", 11);
  solicitante.editor = GridColumn::Editor::PickList;
  solicitante.pickList = solicitantes;
  // Turno, NIVEL, Curso, Grupo and NomAlumno are not read from VISITAS but filled by onCalcFields,
  // so these names must be the ones registered in the base constructor.
  Rejilla->setColumns({col("DIA", "Día", 10), col("HORA", "Hora", 5), col("NUM_VISITA", "Vis.", 5),
                       solicitante, col("EXPED", "Exped.", 6), col("Turno", "T.", 2),
                       col("NIVEL", "Nivel", 5), col("Curso", "Cur.", 4), col("Grupo", "Gr.", 3),
                       col("NomAlumno", "Alumno/a", 34)});
  auto* navegador = new ui::DbNavigator(this);
  navegador->setObjectName(QStringLiteral("DBNavigator1"));
  navegador->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                        ui::NavButton::Last);
  // Shares the grid's dataset, so its buttons move the same current row.
  navegador->setDataset(wwVisitasTable);
  auto* arriba = new QHBoxLayout;
  arriba->addWidget(new QLabel(QStringLiteral("Desde"), this));
  arriba->addWidget(DesdeFecha);
  arriba->addWidget(new QLabel(QStringLiteral("Hasta"), this));
  arriba->addWidget(HastaFecha);
  arriba->addSpacing(12);
  arriba->addWidget(navegador);
  arriba->addStretch();
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(BotonCerrar2);
  auto* l = new QVBoxLayout(this);
  l->addWidget(CrearBarra(QStringLiteral("Imprimir la relación de visitas entre las fechas")));
  l->addLayout(arriba);
  l->addWidget(Rejilla, 1);
  l->addLayout(pie);
  resize(900, 560);
  // The first filtering needs both date boxes, so it cannot be moved into the base constructor.
  Filtrar();
  ui::onActivate(this, [this] { FormActivate(); });
}

QDate TVisitasEntreFechasForm::Desde() const { return DesdeFecha->date(); }
QDate TVisitasEntreFechasForm::Hasta() const { return HastaFecha->date(); }

// Resets the range to the month so far and filters again explicitly, without relying on setDate to
// signal the change.
void TVisitasEntreFechasForm::FormActivate() {
  const QDate hoy = QDate::currentDate();
  DesdeFecha->setDate(QDate(hoy.year(), hoy.month(), 1));
  HastaFecha->setDate(hoy);
  DesdeFechaChange();
}

void TVisitasEntreFechasForm::DesdeFechaChange() { Filtrar(); }

// The header is one row holding both ends of the range, taken from the same boxes that the filter
// reads, so it agrees with the rows CrearTabla1 writes next.
void TVisitasEntreFechasForm::CrearTabla0() {
  visitas::CrearTabla(Principal.Bases, QStringLiteral("TempViF0"));
  Tabla t = abre(Principal, data::kTavTerminal, QStringLiteral("TempViF0"), {}, false);
  t->append();
  t->field(QStringLiteral("DESDE"))->setValue(DesdeFecha->date());
  t->field(QStringLiteral("HASTA"))->setValue(HastaFecha->date());
  t->post();
}

// Unlike the day list, this one asks for attendees, which costs a lookup of names for each visit
// written.
void TVisitasEntreFechasForm::CrearTabla1() {
  EscribirVisitas(QStringLiteral("TempViF1"), visitas::Impreso::Fechas, true);
}

// ---------------------------------------------------------------------------------------------
// One teacher

TVisitasProfesorForm::TVisitasProfesorForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("VisitasProfesorForm"));
  setWindowTitle(QStringLiteral("Visitas Profesor"));
  ComboProfesor = new QComboBox(this);
  ComboProfesor->setObjectName(QStringLiteral("ComboProfesor"));
  {
    // Every teacher by name; two of the same name are told apart by their code, shown beside it.
    Tabla profes = abre(Principal, data::kTavDatos, QStringLiteral("PROFESOR"),
                        QStringLiteral("NOMBRE"));
    // Names and codes are collected in one walk, so position i means the same teacher in nombres
    // and in Claves_. The combo is filled in that order too, which lets its index select the code;
    // sorting the combo would break the link.
    QStringList nombres;
    profes->forEachRow([&] {
      nombres << Texto(*profes, "NOMBRE").trimmed();
      Claves_ << Texto(*profes, "CLAVE");
      return true;
    });
    // Teachers GIL with code 01, GIL with code 02 and RUIZ give the items GIL (01), GIL (02) and
    // RUIZ. The bare name is kept as item data for use in messages.
    for (int i = 0; i < nombres.size(); ++i)
      ComboProfesor->addItem(nombres.count(nombres[i]) > 1
                                 ? nombres[i] + QStringLiteral(" (") + Claves_[i].trimmed() +
                                       QLatin1Char(')')
                                 : nombres[i],
                             nombres[i]);
    // Nothing is preselected, so the user has to choose; BotonContarClick recognises the missing
    // choice by the negative index.
    ComboProfesor->setCurrentIndex(-1);
  }
  BotonContar = boton(this, QStringLiteral("&Revisar"), "BotonContar");
  BotonContar->setToolTip(QStringLiteral("Localizar Entrevistas del profesor seleccionado"));
  ui::connectGuarded(BotonContar, &QPushButton::clicked, this,
                     &TVisitasProfesorForm::BotonContarClick);
  // The table is created empty before Resultado opens it, which gives the grid a dataset to bind
  // to before any search.
  visitas::CrearTabla(Principal.Bases, QStringLiteral("TempViP1"));
  Resultado = new TableDataset(&Principal.Bases, this);
  Resultado->setObjectName(QStringLiteral("Resultado"));
  Resultado->setDatabaseName(data::kTavTerminal);
  Resultado->setTableName(QStringLiteral("TempViP1"));
  Resultado->setTagName(QStringLiteral("DIAHORA"));
  Resultado->setReadOnly(true);
  Resultado->open();
  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("Rejilla"));
  Rejilla->setDataset(Resultado);
  Rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto col = [](const char* campo, const char* titulo, int ancho) {
    return GridColumn{.field = QLatin1String(campo), .title = QString::fromUtf8(titulo),
                      .width = ancho, .readOnly = true};
  };
  Rejilla->setColumns({col("DIA", "Fecha", 10), col("HORA", "Hora", 5),
                       col("NOMBRE", "Alumno/a", 34), col("TURNO", "T.", 2),
                       col("NIVEL", "Nivel", 5), col("CURSO", "Cur.", 4), col("GRUPO", "Gr.", 3),
                       col("NUM_VISITA", "nº Vis.", 5), col("SOLICITANTE", "Solicitante", 11)});
  connect(Rejilla, &ui::DbGrid::cellDoubleClicked, this,
          [this] { ui::guarded(this, [this] { RejillaDblClick(); }); });
  EtiquetaDobleClic = new QLabel(
      QStringLiteral(
          "Haga un doble clic sobre la entrevista si desea ver el resultado de la misma"),
      this);
  BotonCerrar2 = boton(this, QStringLiteral("&Cerrar"), "BotonCerrar2");
  connect(BotonCerrar2, &QPushButton::clicked, this, &QDialog::reject);

  auto* barra = new QHBoxLayout;
  BotonImprimir = ui::speedButton(
      this, QStyle::SP_FileIcon,
      QStringLiteral("Imprimir la relación de entrevistas del profesor seleccionado"),
      QStringLiteral("BotonImprimir"));
  ui::connectGuarded(BotonImprimir, &QToolButton::clicked, this,
                     &TVisitasProfesorForm::BotonImprimirClick);
  barra->addWidget(BotonImprimir);
  barra->addStretch();
  auto* arriba = new QHBoxLayout;
  arriba->addWidget(new QLabel(QStringLiteral("Profesor/a"), this));
  arriba->addWidget(ComboProfesor, 1);
  arriba->addWidget(BotonContar);
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(BotonCerrar2);
  auto* l = new QVBoxLayout(this);
  l->addLayout(barra);
  l->addLayout(arriba);
  l->addWidget(Rejilla, 1);
  l->addWidget(EtiquetaDobleClic);
  l->addLayout(pie);
  resize(900, 560);
  // Nothing has been searched for yet, so the grid and its hint stay hidden and printing is off
  // until a search finds rows.
  ui::showControls({Rejilla, EtiquetaDobleClic}, false);
  BotonImprimir->setEnabled(false);
}

void TVisitasProfesorForm::BotonContarClick() {
  const int i = ComboProfesor->currentIndex();
  if (i < 0) {
    ui::showMessage(this, QStringLiteral("DATOS INCOMPLETOS.\r\nDebe indicar un Profesor."));
    return;
  }
  // The search runs behind the wait window, and the lines after it read Resultado, so they depend
  // on Contar having finished and reopened it.
  common::EjecutarEnEspera(Principal, [this, i](common::TWaitForm&) { Contar(Claves_[i]); });
  if (Resultado->isEmpty()) {
    ui::showControls({Rejilla, EtiquetaDobleClic}, false);
    // Uses the item data and not the visible text, so the code added to a repeated name does not
    // appear in the message.
    ui::showMessage(this, ComboProfesor->itemData(i).toString() +
                              QStringLiteral(" no tiene registros de entrevistas con padres"));
    return;
  }
  ui::showControls({Rejilla, EtiquetaDobleClic}, true);
  BotonImprimir->setEnabled(true);
}

// Rebuilds the result table for one teacher. Resultado is closed first because the table under it
// is about to be created again, and reopened at the end to show the new rows.
void TVisitasProfesorForm::Contar(const QString& clave) {
  Resultado->close();
  visitas::CrearTabla(Principal.Bases, QStringLiteral("TempViP1"));
  {
    // This block ends before Resultado is reopened, so the writing handle and the three source
    // tables are gone by then.
    Tabla t = abre(Principal, data::kTavTerminal, QStringLiteral("TempViP1"), {}, false);
    Tabla asistentes = abre(Principal, data::kTavDatos, QStringLiteral("ASISTENT"));
    Tabla v = abre(Principal, data::kTavDatos, QStringLiteral("VISITAS"),
                   QStringLiteral("NUM_VISITA"));
    Tabla alumnos = abre(Principal, data::kTavDatos, QStringLiteral("ALUMNOS"),
                         QStringLiteral("EXPED"));
    asistentes->forEachRow([&] {
      // Both sides are trimmed, so padding in the stored code does not prevent a match. The whole
      // of ASISTENT is walked, since it is opened without a tag.
      if (Texto(*asistentes, "CLAVE_PROF").trimmed() != clave.trimmed()) return true;
      const QString exped = Texto(*asistentes, "EXPED");
      // The pupil comes from the attendee's own EXPED, not from the visit. The row is skipped if
      // the visit is missing, EXPED is blank or the pupil is not found, so here, unlike in
      // EscribirVisitas, a row always has a pupil. The two findKey calls also position the cursors
      // read below.
      if (!v->findKey(asistentes->field(QStringLiteral("NUM_VISITA"))->asInteger()) ||
          exped.trimmed().isEmpty() || !alumnos->findKey(exped))
        return true;
      t->append();
      visitas::LlenarFilaListado(*t, *v, alumnos.get(), visitas::Impreso::Carta);
      // RESULTADO is copied separately so that a double click can show it from the result table
      // without going back to VISITAS.
      t->field(QStringLiteral("RESULTADO"))->setValue(v->field(QStringLiteral("RESULTADO"))->value());
      t->post();
      return true;
    });
  }
  Resultado->open();
}

// Shows the text Contar copied into the current row; an empty table has no such row.
void TVisitasProfesorForm::RejillaDblClick() {
  if (Resultado->isEmpty()) return;
  MostrarResultado(this, QStringLiteral("resultado de la entrevista"),
                   Resultado->field(QStringLiteral("RESULTADO"))->asString());
}

// Writes only the header. The rows are those the last search left in TempViP1, so printing does
// not search again.
void TVisitasProfesorForm::BotonImprimirClick() {
  visitas::CrearTabla(Principal.Bases, QStringLiteral("TempViP0"));
  {
    Tabla t = abre(Principal, data::kTavTerminal, QStringLiteral("TempViP0"), {}, false);
    t->append();
    // Takes the text as shown in the combo, including the code of a repeated name, and keeps at
    // most 40 characters.
    t->field(QStringLiteral("PROFE"))->setValue(ComboProfesor->currentText().left(40));
    t->post();
  }
  Principal.Servicios().LanzarInforme(QStringLiteral("Inf_VisP.TLA"));
}

// ---------------------------------------------------------------------------------------------
// Monthly counts

TVisitasRecuentoBase::TVisitasRecuentoBase(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("Rejilla"));
  Rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
  BotonImprimir = boton(this, QStringLiteral("&Imprimir"), "BotonImprimir");
  BotonCerrar2 = boton(this, QStringLiteral("&Cerrar"), "BotonCerrar2");
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TVisitasRecuentoBase::BotonImprimirClick);
  connect(BotonCerrar2, &QPushButton::clicked, this, &QDialog::reject);
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(BotonImprimir);
  pie->addWidget(BotonCerrar2);
  auto* l = new QVBoxLayout(this);
  l->addWidget(Rejilla, 1);
  l->addLayout(pie);
  resize(960, 520);
  // The grid stays hidden until FormActivate has counts to show. That call also supplies the
  // dataset, because the virtual Contar and ColumnasFijas cannot reach a subclass from this
  // constructor.
  Rejilla->hide();
  ui::onActivate(this, [this] { FormActivate(); });
}

// Starts from nothing on activation: clears the totals, drops the old table, counts again and
// rebuilds the columns. With no visits it stops after the message, leaving the grid hidden and
// Tabla null.
void TVisitasRecuentoBase::FormActivate() {
  Contadores_ = {};
  Rejilla->hide();
  // Inside this class Tabla is the dataset pointer, not the unique_ptr alias used elsewhere. The
  // grid is detached before the delete so that it never holds a dangling dataset, and the null
  // marks that there is nothing to delete next time.
  if (Tabla) {
    Rejilla->setDataset(nullptr);
    delete Tabla;
    Tabla = nullptr;
  }
  // The local variable shares its name with the visitas namespace. The visitas:: uses further down
  // still compile, because lookup of a name before :: ignores variables.
  const int visitas = data::countOf(Principal.Bases, data::kTavDatos, QStringLiteral("VISITAS"));
  if (visitas == 0) {
    ui::showMessage(this, QStringLiteral("No existen registros de entrevistas con padres"));
    return;
  }
  common::EjecutarEnEspera(Principal, [this, visitas](common::TWaitForm& espera) {
    // The number of visits is the length of the progress bar, and the count reports back through
    // the callback, so the first report is step 1.
    espera.Fase({}, visitas);
    int paso = 0;
    Contadores_ = Contar([&] { espera.Paso(++paso); });
  });
  // Opened only after the count, with the table name and order taken from the subclass. The dialog
  // owns it until the next activation deletes it.
  Tabla = TableDataset::openOn(&Principal.Bases, this, data::kTavTerminal, NombreTabla(),
                               OrdenTabla(), {.readOnly = true});
  QList<GridColumn> columnas;
  // Marks the first fixed column, which alone gets the Totales caption and its own width: 0 for
  // PROFESOR and 8 otherwise. The remaining fixed columns take 6.
  bool primera = true;
  for (const auto& [campo, titulo] : ColumnasFijas()) {
    // The first column also carries the footer's caption.
    const int ancho = !primera ? 6 : campo == QLatin1String("PROFESOR") ? 0 : 8;
    columnas << GridColumn{.field = campo, .title = titulo, .width = ancho,
                           .readOnly = true, .footer = GridColumn::Footer::Text,
                           .footerText = primera ? QStringLiteral("Totales") : QString()};
    primera = false;
  }
  // Month numbers start at 1 and the totals array at 0: for mes 9 the column reads field M9 and
  // its footer shows Meses[8]. The columns follow the order of ColumnasMeses, which need not be
  // the order of the numbers.
  for (const visitas::ColumnaMes& m : visitas::ColumnasMeses())
    columnas << GridColumn{.field = QStringLiteral("M%1").arg(m.mes),
                           .title = QString::fromUtf8(m.titulo), .width = 5, .readOnly = true,
                           .footer = GridColumn::Footer::Text,
                           .footerText = QString::number(Contadores_.Meses[m.mes - 1])};
  // The footer's grand total comes from the count itself and is not added up from the grid's rows.
  columnas << GridColumn{.field = QStringLiteral("MT"), .title = QStringLiteral("Total"),
                         .width = 6, .readOnly = true, .footer = GridColumn::Footer::Text,
                         .footerText = QString::number(Contadores_.Total)};
  Rejilla->setDataset(Tabla);
  Rejilla->setColumns(columnas);
  Rejilla->refreshFooter();
  Rejilla->show();
}

// Launches the subclass's report without counting again, so it writes no table of its own.
void TVisitasRecuentoBase::BotonImprimirClick() {
  Principal.Servicios().LanzarInforme(Plantilla());
}

TVisitasMesForm::TVisitasMesForm(common::ContextoPrincipal& principal, QWidget* parent)
    : TVisitasRecuentoBase(principal, parent) {
  setObjectName(QStringLiteral("VisitasMesForm"));
  setWindowTitle(QStringLiteral("Entrevistas mensuales"));
}

// Passes the progress callback through to the count by group; the returned totals end up in the
// footer.
visitas::Recuento TVisitasMesForm::Contar(const std::function<void()>& avance) {
  return visitas::ContarPorGrupo(Principal.Bases, avance);
}

// The names must be fields of the table opened by the base, and the first entry is the one that
// carries the footer's caption.
QList<QPair<QString, QString>> TVisitasMesForm::ColumnasFijas() const {
  return {{QStringLiteral("TURNO"), QStringLiteral("Turno")},
          {QStringLiteral("NIVEL"), QStringLiteral("Nivel")},
          {QStringLiteral("CURSO"), QStringLiteral("Curso")},
          {QStringLiteral("GRUPO"), QStringLiteral("Grupo")}};
}

TVisitasProfesMesForm::TVisitasProfesMesForm(common::ContextoPrincipal& principal, QWidget* parent)
    : TVisitasRecuentoBase(principal, parent) {
  setObjectName(QStringLiteral("VisitasProfesMesForm"));
  setWindowTitle(QStringLiteral("Entrevistas mensuales por Profesor"));
}

// The same flow as the count by group, but totalled by teacher; the base needs no knowledge of
// which one ran.
visitas::Recuento TVisitasProfesMesForm::Contar(const std::function<void()>& avance) {
  return visitas::ContarPorProfesor(Principal.Bases, avance);
}

QList<QPair<QString, QString>> TVisitasProfesMesForm::ColumnasFijas() const {
  // The code beside the name tells apart two teachers of the same name.
  return {{QStringLiteral("PROFESOR"), QStringLiteral("Profesor/a")},
          {QStringLiteral("CLAVE_PROF"), QStringLiteral("Clave")}};
}

}  // namespace tav::pupils
