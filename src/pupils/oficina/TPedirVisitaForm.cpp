/*
 * Books an interview about a pupil: the attendees are gathered in one scratch table, a second one
 * shows a teacher's day, and confirming copies the result into the visit and attendee tables.
 * Posting an attendee or moving among them shows the agenda for teachers and marks their lessons
 * and visits on the day held in FechaAgenda_. A double click on the agenda sets HoraElegida_,
 * without which BitBtn9Click refuses to book. That method checks the slot, posts the visit to
 * obtain its number, writes the attendees under it, offers the letter and clears the form.
 * FormActivate must run first, since it loads the periods and the starting day that the agenda
 * relies on.
 */
#include "pupils/oficina/TPedirVisitaForm.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

#include "common/ContextoPrincipal.h"
#include "core/Formats.h"
#include "data/Errors.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "pupils/Pupils.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"
#include "ui/SearchDialog.h"

namespace tav::pupils {

using data::TableDataset;
using ui::GridColumn;
using ui::NavButton;

namespace {

// Shorthand for setting a field by name. The dataset must already be in append or edit, as it is
// at each call here, and the caller posts.
void pon(TableDataset& ds, const char* campo, const QVariant& v) {
  ds.field(QLatin1String(campo))->setValue(v);
}

}  // namespace

TPedirVisitaForm::TPedirVisitaForm(common::ContextoPrincipal& principal, QWidget* parent)
    : VisitasAlumnoBase(principal, parent) {
  setObjectName(QStringLiteral("PedirVisitaForm"));
  setWindowTitle(QStringLiteral("Petición de Visitas/Entrevistas Padres"));
  // Opens a permanent table as a child of the form, so Qt's ownership frees it and no delete is
  // needed.
  auto abre = [this](const QString& base, const char* tabla, const char* tag, bool lectura) {
    return TableDataset::openOn(&Principal.Bases, this, base, QLatin1String(tabla),
                                QLatin1String(tag), {.readOnly = lectura});
  };
  wwVisitasTable = abre(data::kTavDatos, "VISITAS", "NUM_VISITA", false);
  wwAsistentesTable = abre(data::kTavDatos, "ASISTENT", "CLAVE_PROF", false);
  // Read only, since this form just looks teachers up. The NOMBRE tag goes with the search by name
  // in BitBtn4Click.
  ProfesorTable = abre(data::kTavDatos, "PROFESOR", "NOMBRE", true);
  wwVisitasTable->field(QStringLiteral("DIA"))->setRequired(true);
  // The visit gets its number while it is being posted, which is why BitBtn9Click reads NUM_VISITA
  // only after post. CompletarVisita runs through the same call, with the current pupil's Exped.
  visitas::NumerarAlPostear(*wwVisitasTable, [this](TableDataset& ds) {
    visitas::CompletarVisita(ds, Exped(), visitas::kSinHoraPeticion);
  });
  // Both scratch tables have to be created before the datasets below open them.
  CrearTablaAsisVacia();
  CrearTablaAgendaProfes();
  // The datasets of the scratch tables are the form's own, so that a read-only level reaches them.
  AsisVacia = new TableDataset(&Principal.Bases, this);
  AsisVacia->setObjectName(QStringLiteral("AsisVacia"));
  AsisVacia->setDatabaseName(data::kTavTerminal);
  AsisVacia->setTableName(QStringLiteral("TempViVa"));
  AsisVacia->open();
  // From here on each post of an attendee, whether a new row or a change of TIPO, refreshes the
  // panel and the agenda.
  AsisVacia->afterPost = [this](TableDataset&) { AsisVaciaAfterPost(); };
  AgendaProfes = new TableDataset(&Principal.Bases, this);
  AgendaProfes->setObjectName(QStringLiteral("AgendaProfes"));
  AgendaProfes->setDatabaseName(data::kTavTerminal);
  AgendaProfes->setTableName(QStringLiteral("TempViAP"));
  AgendaProfes->open();
  connect(AsisVacia, &TableDataset::scrolled, this,
          [this] { ui::guarded(this, [this] { AsisVaciaAfterScroll(); }); });

  // ---- attendees ----
  auto* incluir = new QGroupBox(QStringLiteral("Incluir a..."), this);
  auto* botones = new QGridLayout(incluir);
  struct Boton {
    QPushButton** boton;
    const char* nombre;
    const char* texto;
    void (TPedirVisitaForm::*accion)();
  };
  // Each entry holds the address of the member pointer to fill, so one loop creates, names and
  // connects the six buttons. The order here is the order on screen.
  const Boton lista[] = {{&BitBtn1, "BitBtn1", "Padre", &TPedirVisitaForm::BitBtn1Click},
                         {&BitBtn2, "BitBtn2", "Madre", &TPedirVisitaForm::BitBtn2Click},
                         {&BitBtn6, "BitBtn6", "Alumno/a", &TPedirVisitaForm::BitBtn6Click},
                         {&BitBtn8, "BitBtn8", "Familiar", &TPedirVisitaForm::BitBtn8Click},
                         {&BitBtn4, "BitBtn4", "Profesor", &TPedirVisitaForm::BitBtn4Click},
                         {&BitBtn5, "BitBtn5", "Prof. Tutor", &TPedirVisitaForm::BitBtn5Click}};
  int n = 0;
  for (const Boton& b : lista) {
    *b.boton = new QPushButton(QString::fromUtf8(b.texto), incluir);
    (*b.boton)->setObjectName(QLatin1String(b.nombre));
    ui::setWritesData(*b.boton);
    ui::connectGuarded(*b.boton, &QPushButton::clicked, this, b.accion);
    // Two buttons to a row: the fourth, "Familiar", has n = 3 and lands on row 3 / 2 = 1, column 3
    // % 2 = 1.
    botones->addWidget(*b.boton, n / 2, n % 2);
    ++n;
  }
  DBGridAsistentes = new ui::DbGrid(this);
  DBGridAsistentes->setObjectName(QStringLiteral("DBGridAsistentes"));
  DBGridAsistentes->setDataset(AsisVacia);
  QList<QPair<QString, QString>> relaciones;
  // The pairs are turned round: SolicitantesAgenda gives code then text, while the pick list takes
  // the text shown first and the stored code second.
  for (const auto& [codigo, texto] : visitas::SolicitantesAgenda())
    relaciones << qMakePair(texto, codigo);
  DBGridAsistentes->setColumns(
      {{.field = QStringLiteral("NOMBRE"), .title = QStringLiteral("Nombre"), .width = 30,
        .readOnly = true},
       {.field = QStringLiteral("TIPO"), .title = QStringLiteral("Relación"), .width = 11,
        .readOnly = true, .editor = GridColumn::Editor::PickList, .pickList = relaciones}});
  DBNavigatorAsistentes = new ui::DbNavigator(this);
  DBNavigatorAsistentes->setObjectName(QStringLiteral("DBNavigatorAsistentes"));
  // No insert or edit button: attendees come in through the "Incluir a..." buttons, which check
  // for repeats, and here they can only be walked through or deleted.
  DBNavigatorAsistentes->setButtons(NavButton::First | NavButton::Prior | NavButton::Next |
                                    NavButton::Last | NavButton::Delete);
  DBNavigatorAsistentes->setDataset(AsisVacia);
  auto* asistentes = new QVBoxLayout;
  asistentes->addWidget(new QLabel(QStringLiteral("Asistentes"), this));
  asistentes->addWidget(DBNavigatorAsistentes, 0, Qt::AlignLeft);
  asistentes->addWidget(DBGridAsistentes, 1);
  auto* izquierda = new QVBoxLayout;
  auto* recuerde = new QLabel(
      QStringLiteral("Recuerde que la Fecha de la Entrevista está en función del Horario de los "
                     "profesores"),
      this);
  recuerde->setWordWrap(true);
  izquierda->addWidget(recuerde);
  izquierda->addWidget(incluir);
  izquierda->addLayout(asistentes, 1);

  // ---- the agenda ----
  PanelAgenda = new QGroupBox(QStringLiteral("Actividades previstas"), this);
  PanelAgenda->setObjectName(QStringLiteral("PanelAgenda"));
  CalendarioMes = new QCalendarWidget(PanelAgenda);
  CalendarioMes->setObjectName(QStringLiteral("CalendarioMes"));
  CalendarioMes->setFirstDayOfWeek(Qt::Monday);
  CalendarioMes->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
  CalendarioMes->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  connect(CalendarioMes, &QCalendarWidget::clicked, this,
          [this](QDate d) { ui::guarded(this, [this, d] { CalendarioMesClick(d); }); });
  DBGridAgendaProfe = new ui::DbGrid(PanelAgenda);
  DBGridAgendaProfe->setObjectName(QStringLiteral("DBGridAgendaProfe"));
  DBGridAgendaProfe->setDataset(AgendaProfes);
  DBGridAgendaProfe->setColumns(
      {{.field = QStringLiteral("HORA"), .title = QStringLiteral("Hora"), .width = 6,
        .readOnly = true},
       {.field = QStringLiteral("ID_DESPACHO"), .title = QStringLiteral("Desp."), .width = 5,
        .readOnly = true},
       {.field = QStringLiteral("SOLICITA"), .title = QStringLiteral("Solicitante"), .width = 24,
        .readOnly = true},
       {.field = QStringLiteral("CLASE"), .title = QStringLiteral("Clas."), .width = 4,
        .readOnly = true},
       {.field = QStringLiteral("ASIGNATURA"), .title = QStringLiteral("Asig."), .width = 5,
        .readOnly = true},
       {.field = QStringLiteral("TNCG"), .title = QStringLiteral("Grupo"), .width = 11,
        .readOnly = true}});
  DBGridAgendaProfe->setCellStyle(
      [](const ui::GridRow& fila, const GridColumn& columna, ui::CellStyle& estilo) {
        // Only the group and subject cells are coloured, and only on rows where CLASE is true,
        // that is, where the teacher has a lesson. The other columns keep their usual background.
        if ((columna.field == QLatin1String("TNCG") ||
             columna.field == QLatin1String("ASIGNATURA")) &&
            fila.value(QStringLiteral("CLASE")).toBool())
          estilo.background = kColorClase;
      });
  connect(DBGridAgendaProfe, &ui::DbGrid::cellDoubleClicked, this,
          [this] { ui::guarded(this, [this] { DBGridAgendaProfeDblClick(); }); });
  auto* agenda = new QVBoxLayout(PanelAgenda);
  agenda->addWidget(new QLabel(
      QStringLiteral("Revise el horario disponible de todos los profesores intervinientes"),
      PanelAgenda));
  agenda->addWidget(CalendarioMes);
  agenda->addWidget(
      new QLabel(QStringLiteral("Haga un doble clic sobre la Hora de Visita deseada"), PanelAgenda));
  agenda->addWidget(DBGridAgendaProfe, 1);
  // Hidden until the current attendee is a teacher; MostrarPanelSegunRelacion decides that
  // afterwards.
  PanelAgenda->hide();

  // ---- day and hour ----
  auto* cita = new QGroupBox(QStringLiteral("Día y Hora de la entrevista"), this);
  auto* c = new QGridLayout(cita);
  auto soloLectura = [cita](const char* nombre) {
    auto* e = new QLineEdit(cita);
    e->setObjectName(QLatin1String(nombre));
    e->setReadOnly(true);
    return e;
  };
  EditDia = soloLectura("EditDia");
  EditHora = soloLectura("EditHora");
  EditDespachos = soloLectura("EditDespachos");
  SpinDespacho = new QSpinBox(cita);
  SpinDespacho->setObjectName(QStringLiteral("SpinDespacho"));
  // The whole range of int is accepted, but only values above 0 count as an office: zero or less
  // is neither checked nor stored when booking.
  SpinDespacho->setRange(INT_MIN, INT_MAX);
  ComboSolicitante = new QComboBox(cita);
  ComboSolicitante->setObjectName(QStringLiteral("ComboSolicitante"));
  ComboSolicitante->addItem(QString(), QString());  // cleared: no requester
  for (const auto& [codigo, texto] : visitas::SolicitantesAgenda())
    ComboSolicitante->addItem(texto, codigo);
  BitBtn9 = new QPushButton(QStringLiteral("Confirmar"), cita);
  BitBtn9->setObjectName(QStringLiteral("BitBtn9"));
  BitBtn9->setToolTip(QStringLiteral("Almacena los datos de la entrevista"));
  ui::setWritesData(BitBtn9);
  ui::connectGuarded(BitBtn9, &QPushButton::clicked, this, &TPedirVisitaForm::BitBtn9Click);
  c->addWidget(new QLabel(QStringLiteral("Día: "), cita), 0, 0);
  c->addWidget(EditDia, 0, 1);
  c->addWidget(new QLabel(QStringLiteral("Hora: "), cita), 0, 2);
  c->addWidget(EditHora, 0, 3);
  c->addWidget(new QLabel(QStringLiteral("Despachos ocupados: "), cita), 1, 0);
  c->addWidget(EditDespachos, 1, 1, 1, 3);
  c->addWidget(new QLabel(QStringLiteral("Despacho"), cita), 2, 0);
  c->addWidget(SpinDespacho, 2, 1);
  c->addWidget(new QLabel(QStringLiteral("Solicitante"), cita), 2, 2);
  c->addWidget(ComboSolicitante, 2, 3);
  c->addWidget(BitBtn9, 3, 3);
  izquierda->addWidget(cita);

  BotonGuardar = new QPushButton(QStringLiteral("Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonGuardar->setToolTip(QStringLiteral("Almacenar los cambios introducidos"));
  BotonCerrar2 = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCerrar2->setObjectName(QStringLiteral("BotonCerrar2"));
  auto* ayuda = new QPushButton(QStringLiteral("&Ayuda"), this);
  ayuda->setObjectName(QStringLiteral("BotonAyuda"));
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                     &TPedirVisitaForm::BotonGuardarClick);
  connect(BotonCerrar2, &QPushButton::clicked, this, &QDialog::reject);
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(BotonGuardar);
  pie->addWidget(BotonCerrar2);
  pie->addWidget(ayuda);

  // The attendees, the day and hour and the agenda: none of it while no pupil is chosen.
  Centro_ = new QWidget(this);
  auto* centro = new QHBoxLayout(Centro_);
  centro->setContentsMargins(0, 0, 0, 0);
  centro->addLayout(izquierda, 2);
  centro->addWidget(PanelAgenda, 3);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(CrearBarraAlumno({}));
  layout->addWidget(CrearPanelAlumno({}));
  layout->addWidget(Centro_, 1);
  layout->addLayout(pie);
  resize(1100, 700);  // with its frame, within a screen of 768 lines
}

TPedirVisitaForm::~TPedirVisitaForm() = default;

// ---------------------------------------------------------------------------------------------
// Opening and the pupil

void TPedirVisitaForm::FormActivate() {
  // The periods are needed to place a teacher's lessons on the hours of the agenda, in both
  // MarcarProfesor and ComprobarHueco, so they are read before any pupil is shown.
  Periodos_ = visitas::Periodos::DeDocIni(Principal.PathDatos);
  FechaAgenda_ = QDate::currentDate();
  // With no pupil handed over, the user is asked for one by name, and giving up leaves the centre
  // of the form hidden. When a pupil was handed over but cannot be found, the method ends without
  // showing one.
  if (ExpedEntregado().isEmpty()) {
    if (!BuscarPorNombreAlAbrir()) {
      Centro_->hide();
      return;
    }
  } else if (!PosicionarEntregado()) {
    return;
  }
  MostrarAlumno();
}

void TPedirVisitaForm::AlumnoMostrado() {
  Centro_->show();
  // Creating the table again is what empties the attendee list, so nobody chosen for one pupil is
  // carried over to the next. BitBtn9Click also relies on this to clear the list after a booking.
  // The dataset must be closed while its table is replaced.
  AsisVacia->close();
  CrearTablaAsisVacia();
  AsisVacia->open();
  CalendarioMes->setSelectedDate(QDate::currentDate());
  PanelAgenda->hide();
}

void TPedirVisitaForm::CrearTablaAsisVacia() {
  visitas::CrearTabla(Principal.Bases, QStringLiteral("TempViVa"));
}

void TPedirVisitaForm::CrearTablaAgendaProfes() { visitas::CrearTablaAgenda(Principal.Bases); }

// ---------------------------------------------------------------------------------------------
// Attendees

bool TPedirVisitaForm::HayRelacion(const QStringList& tipos) const {
  // The callback returns true to go on and false to stop. Stopping at the first match matters,
  // because hay is overwritten on each row and a later row would turn it back to false.
  bool hay = false;
  AsisVacia->forEachRow([&] {
    hay = tipos.contains(data::text(*AsisVacia, "TIPO").trimmed());
    return !hay;
  });
  return hay;
}

// Walks the rows with first and next on purpose: on success the cursor stays on the teacher's row,
// and BitBtn5Click edits that row. Only types 5 and 6 are considered, compared by code with the
// blanks trimmed.
bool TPedirVisitaForm::BuscaProfesorIncluido(const QString& clave) {
  const QString buscada = clave.trimmed();
  for (bool hay = AsisVacia->first() && !AsisVacia->isEmpty(); hay; hay = AsisVacia->next())
    if (data::text(*AsisVacia, "CLAVE_PROF").trimmed() == buscada &&
        QStringList{QStringLiteral("5"), QStringLiteral("6")}.contains(
            data::text(*AsisVacia, "TIPO").trimmed()))
      return true;
  return false;
}

// Adds one attendee and posts at once, which triggers AsisVaciaAfterPost. The checks for repeats
// belong to the callers. The code is set only for teachers; with none, the post leaves the agenda
// unmarked.
void TPedirVisitaForm::Incluir(const QString& tipo, const QString& nombre, const QString& clave) {
  AsisVacia->append();
  pon(*AsisVacia, "TIPO", tipo);
  pon(*AsisVacia, "NOMBRE", nombre.left(50));
  if (!clave.isEmpty()) pon(*AsisVacia, "CLAVE_PROF", clave);
  AsisVacia->post();
}

// Adds a relative from the pupil's own record as "surnames, name". Nothing happens without a
// pupil, when that relation is already listed, or when either part of the name is blank, so each
// relation appears once at most.
void TPedirVisitaForm::IncluirFamilia(const QString& tipo, const char* apellidos,
                                      const char* nombre) {
  if (wwAlumnosTable->isEmpty() || HayRelacion({tipo})) return;
  const QString a = data::text(*wwAlumnosTable, apellidos).trimmed();
  const QString n = data::text(*wwAlumnosTable, nombre).trimmed();
  if (a.isEmpty() || n.isEmpty()) return;
  Incluir(tipo, a + QStringLiteral(", ") + n);
}

// The digit is the relation code stored in TIPO. CrearTabla2 matches the same 2, 3 and 4 to find
// the address for the letter, so both places must agree.
void TPedirVisitaForm::BitBtn1Click() { IncluirFamilia(QStringLiteral("2"), "APELLPADRE", "NOMPADRE"); }
void TPedirVisitaForm::BitBtn2Click() { IncluirFamilia(QStringLiteral("3"), "APELLMADRE", "NOMMADRE"); }
void TPedirVisitaForm::BitBtn8Click() { IncluirFamilia(QStringLiteral("4"), "APELLFAM", "NOMFAM"); }

void TPedirVisitaForm::BitBtn6Click() {
  if (wwAlumnosTable->isEmpty() || HayRelacion({QStringLiteral("1")})) return;
  Incluir(QStringLiteral("1"), visitas::NombreAlumno(*wwAlumnosTable));
}

void TPedirVisitaForm::BitBtn4Click() {
  auto* dialogo = new ui::SearchDialog(ProfesorTable, this, QStringLiteral("NOMBRE"));
  dialogo->setWindowTitle(QStringLiteral("Buscar"));
  dialogo->setUpperCase(true);
  // A dialogue handler set in the navigator takes the place of exec. Either way only Accepted
  // counts, and the row on which ProfesorTable is then standing is taken as the teacher chosen.
  const int r = Navegador().MostrarDialogo ? Navegador().MostrarDialogo(*dialogo) : dialogo->exec();
  delete dialogo;
  if (r != QDialog::Accepted || ProfesorTable->isEmpty()) return;
  IncluirProfesor(data::text(*ProfesorTable, "CLAVE"));
}

void TPedirVisitaForm::IncluirProfesor(const QString& clave) {
  // Moves ProfesorTable to the teacher, because the name and code below are read from its current
  // row. An unknown code adds nobody.
  if (!visitas::IrA(*ProfesorTable, "CLAVE", clave)) return;
  // Teachers are told apart by code: two of the same name may both attend.
  if (BuscaProfesorIncluido(data::text(*ProfesorTable, "CLAVE"))) return;
  Incluir(QStringLiteral("5"), data::text(*ProfesorTable, "NOMBRE").trimmed(),
          data::text(*ProfesorTable, "CLAVE"));
}

// Finds the pupil's tutor by comparing the group key in the teachers' TNCG field, and adds that
// teacher with type 6. The first teacher that matches is taken.
void TPedirVisitaForm::BitBtn5Click() {
  if (wwAlumnosTable->isEmpty()) return;
  // The key is the four trimmed values run together: shift "D", level "ESO", course "1" and group
  // "A" give "DESO1A". A blank part adds nothing.
  QString grupo;
  for (const char* campo : {"TURNO", "NIVEL", "CURSO", "GRUPO"})
    grupo += data::text(*wwAlumnosTable, campo).trimmed();
  QString clave, nombre;
  ProfesorTable->forEachRow([&] {
    if (data::text(*ProfesorTable, "TNCG").trimmed() != grupo) return true;
    clave = data::text(*ProfesorTable, "CLAVE");
    nombre = data::text(*ProfesorTable, "NOMBRE").trimmed();
    return false;
  });
  if (clave.isEmpty()) {
    ui::showMessage(this, QStringLiteral("El Grupo no tiene asignado Profesor/a Tutor/a"));
    return;
  }
  // A teacher already listed as type 5 is turned into the tutor, type 6, instead of being listed
  // twice. The edit depends on BuscaProfesorIncluido having left the cursor on that row.
  if (BuscaProfesorIncluido(clave)) {
    AsisVacia->edit();
    pon(*AsisVacia, "TIPO", QStringLiteral("6"));
    AsisVacia->post();
    return;
  }
  Incluir(QStringLiteral("6"), nombre, clave);
}

void TPedirVisitaForm::MostrarPanelSegunRelacion() {
  // Types 5 and 6 are the teachers, so "6" shows the agenda and "2" hides it. A blank type
  // converts to 0 and hides it as well.
  PanelAgenda->setVisible(data::text(*AsisVacia, "TIPO").trimmed().toInt() >= 5);
}

void TPedirVisitaForm::AsisVaciaAfterScroll() {
  // A row without a type has nothing to show yet, as when Incluir has appended it but not filled
  // it in.
  if (AsisVacia->isEmpty() || data::text(*AsisVacia, "TIPO").trimmed().isEmpty()) return;
  MostrarPanelSegunRelacion();
  // Moving to another attendee rebuilds the agenda from nothing, so it shows that person alone.
  // For someone without a code it is left with no marks.
  CreaAgendaProfesTabla(data::text(*AsisVacia, "CLAVE_PROF").trimmed());
}

void TPedirVisitaForm::AsisVaciaAfterPost() {
  MostrarPanelSegunRelacion();
  const QString clave = data::text(*AsisVacia, "CLAVE_PROF").trimmed();
  if (clave.isEmpty()) return;
  // An agenda that is already open is not rebuilt: the marks of the teacher just posted are added
  // to those in it. This differs from moving between rows, which starts afresh.
  if (!AgendaProfes->isActive()) {
    CreaAgendaProfesTabla(clave);
    return;
  }
  MarcarProfesor(clave);
}

void TPedirVisitaForm::CreaAgendaProfesTabla(const QString& clave) {
  // The table is made again to drop the marks of the previous teacher or day, and the dataset has
  // to be closed while that happens.
  AgendaProfes->close();
  CrearTablaAgendaProfes();
  AgendaProfes->open();
  MarcarProfesor(clave);
}

void TPedirVisitaForm::MarcarProfesor(const QString& clave) {
  // Lessons are marked first and visits second, both for FechaAgenda_. Without a code there is no
  // teacher to look up and the agenda is left as it is.
  if (clave.isEmpty()) return;
  visitas::MarcarClases(*AgendaProfes, Principal.Bases, clave, FechaAgenda_, Periodos_);
  visitas::MarcarVisitas(*AgendaProfes, Principal.Bases, clave, FechaAgenda_);
}

void TPedirVisitaForm::CalendarioMesClick(const QDate& dia) {
  // This day is the one used for the agenda, the occupied offices and the booking itself, so it is
  // set before the agenda is rebuilt. The rebuild is done only when the current attendee has a
  // teacher's code.
  FechaAgenda_ = dia;
  EditDia->setText(core::formatDate(dia));
  if (!AsisVacia->isEmpty() && !data::text(*AsisVacia, "CLAVE_PROF").trimmed().isEmpty())
    CreaAgendaProfesTabla(data::text(*AsisVacia, "CLAVE_PROF").trimmed());
}

void TPedirVisitaForm::DBGridAgendaProfeDblClick() {
  if (AgendaProfes->isEmpty()) return;
  // The hour is kept in HoraElegida_ as well as on screen, because the checks and the booking read
  // the member and not the text box.
  HoraElegida_ = data::text(*AgendaProfes, "HORA");
  EditHora->setText(HoraElegida_);
  EditDespachos->setText(visitas::DespachosOcupados(Principal.Bases, FechaAgenda_, HoraElegida_));
}

// ---------------------------------------------------------------------------------------------
// Booking

void TPedirVisitaForm::BitBtn9Click() {
  // A visit is booked on a slot chosen in the agenda: without one nothing is started, so no
  // half-made row waits for the next "Confirmar".
  if (HoraElegida_.isEmpty())
    throw data::ValidationError(visitas::kSinHoraPeticion);
  // Checked before append, so a refusal leaves neither a visit nor an open row behind.
  ComprobarHueco();
  const QString solicitante = ComboSolicitante->currentData().toString();
  wwVisitasTable->append();
  try {
    pon(*wwVisitasTable, "EXPED", Exped());
    pon(*wwVisitasTable, "DIA", FechaAgenda_);
    pon(*wwVisitasTable, "HORA", HoraElegida_);
    if (SpinDespacho->value() > 0) pon(*wwVisitasTable, "ID_DESPACHO", SpinDespacho->value());
    if (!solicitante.isEmpty()) pon(*wwVisitasTable, "SOLICITANTE", solicitante);
    wwVisitasTable->post();
  } catch (...) {
    // A post that fails would leave the table in the middle of an append. Cancelling drops the
    // row, and the error goes on to the guard around the click, which keeps the form's choices for
    // another try.
    wwVisitasTable->cancel();
    throw;
  }
  // Readable only now that the post has numbered the visit. It links the attendee rows below and
  // lets ImprimirCartasConfirmacion find the visit again.
  UltimaVisita_ = wwVisitasTable->field(QStringLiteral("NUM_VISITA"))->asInteger();
  AsisVacia->forEachRow([&] {
    wwAsistentesTable->append();
    pon(*wwAsistentesTable, "EXPED", Exped());
    pon(*wwAsistentesTable, "NUM_VISITA", UltimaVisita_);
    pon(*wwAsistentesTable, "TIPO", data::text(*AsisVacia, "TIPO"));
    pon(*wwAsistentesTable, "NOMBRE", data::text(*AsisVacia, "NOMBRE"));
    const QString clave = data::text(*AsisVacia, "CLAVE_PROF");
    // Only teachers have a code; for family and pupil the field is left unset.
    if (!clave.trimmed().isEmpty()) pon(*wwAsistentesTable, "CLAVE_PROF", clave);
    wwAsistentesTable->post();
    return true;
  });
  PanelAgenda->hide();
  if (ui::messageBox(this, QStringLiteral("¿Desea Imprimir carta de confirmación de la Cita?"),
                     QStringLiteral("Petición de entrevista"), ui::Icon::Question,
                     ui::Button::Ok | ui::Button::Cancel) == ui::Button::Ok)
    ImprimirCartasConfirmacion();
  // Empties the attendee list and hides the agenda, ready for another booking for the same pupil.
  // The fields of day, hour and office are not touched there, so they are cleared below.
  AlumnoMostrado();
  EditDia->clear();
  EditHora->clear();
  EditDespachos->clear();
  // Clearing the hour makes the next "Confirmar" refuse until a slot is double-clicked again.
  HoraElegida_.clear();
  SpinDespacho->setValue(0);
  ComboSolicitante->setCurrentIndex(0);
}

void TPedirVisitaForm::ComprobarHueco() const {
  // The agenda shows what is taken; booking over a lesson of a teacher who attends, or in an
  // office another visit holds at that time, is refused rather than left to be noticed.
  QString conClase;
  // Goes through the attendees who have a code and stops at the first one teaching at that hour,
  // keeping the name for the message. Relatives and the pupil have no timetable to check.
  AsisVacia->forEachRow([&] {
    const QString clave = data::text(*AsisVacia, "CLAVE_PROF").trimmed();
    if (!clave.isEmpty() &&
        visitas::TieneClase(Principal.Bases, clave, FechaAgenda_, HoraElegida_, Periodos_))
      conClase = data::text(*AsisVacia, "NOMBRE").trimmed();
    return conClase.isEmpty();
  });
  if (!conClase.isEmpty())
    throw data::ValidationError(kProfesorConClase.arg(conClase, HoraElegida_));
  const int despacho = SpinDespacho->value();
  // The list is split and compared by whole items. With "12, 3" occupied, office 1 is accepted,
  // whereas searching the plain text would find the 1 inside 12.
  if (despacho > 0 &&
      visitas::DespachosOcupados(Principal.Bases, FechaAgenda_, HoraElegida_)
          .split(QStringLiteral(", "))
          .contains(QString::number(despacho)))
    throw data::ValidationError(kDespachoOcupado.arg(despacho).arg(HoraElegida_));
}

void TPedirVisitaForm::BotonGuardarClick() {
  // With attendees listed, saving is the same as confirming, with the same checks, and a refusal
  // there ends the method. Otherwise only rows still open in the two tables are posted.
  if (!AsisVacia->isEmpty()) BitBtn9Click();
  for (TableDataset* t : {wwVisitasTable, wwAsistentesTable})
    if (t->isEditing()) t->post();
}

void TPedirVisitaForm::ImprimirCartasConfirmacion() {
  // Puts the table on the visit just booked, since CrearTabla2 reads the day, hour and office from
  // the current row. If it is not found, no letter is produced.
  if (!wwVisitasTable->findKey(UltimaVisita_)) return;
  CrearTabla2(data::text(*wwVisitasTable, "SOLICITANTE"));
  Principal.Servicios().LanzarInforme(kPlantillaCartaVisita);
}

// Makes the letter's scratch table again with a single row: the pupil, the visit and, when a
// relative asked for it, that person's name and address. The pupil and visit tables must already
// be on the right rows.
void TPedirVisitaForm::CrearTabla2(const QString& codigoSolicitante) {
  visitas::CrearTabla(Principal.Bases, QStringLiteral("TempViC0"));
  auto t = data::openTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempViC0"), {},
                           data::Access::Writable);
  const TableDataset& a = *wwAlumnosTable;
  const TableDataset& v = *wwVisitasTable;
  t->append();
  pon(*t, "NOMBRE", visitas::NombreAlumno(a).left(50));
  for (const char* campo : {"SEXO", "TURNO", "NIVEL", "CURSO", "GRUPO", "EXPED"})
    pon(*t, campo, data::text(a, campo));
  pon(*t, "DIA", v.field(QStringLiteral("DIA"))->value());
  pon(*t, "HORA", data::text(v, "HORA"));
  pon(*t, "NUM_VISITA", v.field(QStringLiteral("NUM_VISITA"))->asInteger());
  pon(*t, "ID_DESPACHO", QString::number(v.field(QStringLiteral("ID_DESPACHO"))->asInteger()));
  const QString codigo = codigoSolicitante.trimmed();
  pon(*t, "SOLICITANTE", visitas::TextoSolicitante(codigo, visitas::Impreso::Carta));
  struct Destinatario {
    const char *codigo, *nombre, *apellidos, *sexo, *direc, *local, *prov, *cp;
  };
  // Ties each relation code to the pupil's fields for that person. Code 4 has no sex, as the
  // relative may be either.
  static const Destinatario destinatarios[] = {
      {"2", "NOMPADRE", "APELLPADRE", "H", "P_DIREC", "P_LOCAL", "P_PROV", "P_CP"},
      {"3", "NOMMADRE", "APELLMADRE", "M", "M_DIREC", "M_LOCAL", "M_PROV", "M_CP"},
      {"4", "NOMFAM", "APELLFAM", "", "F_DIREC", "F_LOCAL", "F_PROV", "F_CP"}};
  for (const Destinatario& d : destinatarios) {
    // At most one entry matches. For any other requester, such as code 1, 5 or none, the PM fields
    // are not set.
    if (codigo != QLatin1String(d.codigo)) continue;
    // Here the name goes before the surnames, as in an address, unlike the attendee list. The
    // texts are cut to a fixed length before being stored, 50 characters for this one and 5 for
    // the postcode.
    pon(*t, "PM",
        (data::text(a, d.nombre) + QLatin1Char(' ') + data::text(a, d.apellidos)).left(50));
    pon(*t, "PM_SEXO", QLatin1String(d.sexo));
    pon(*t, "PM_DIREC", data::text(a, d.direc).left(40));
    pon(*t, "PM_LOCAL", data::text(a, d.local).left(30));
    pon(*t, "PM_PROV", data::text(a, d.prov).left(15));
    pon(*t, "PM_CP", data::text(a, d.cp).left(5));
  }
  t->post();
}

}  // namespace tav::pupils
