/*
 * Edits two linked tables for one pupil at a time: course rows in NOT_OUT and, tied to them by the
 * key EANC, subject rows in NOT_OUT2. The constructor opens the datasets first, since the grids
 * and navigators are bound to them. A search or a move to another pupil filters the courses; the
 * current course then decides the subject list, and its level the grade scale. The storage rules
 * sit in the dataset and field events set by AbrirTablas, not in the buttons. A course being typed
 * is posted before subject rows are added, because they copy its EANC.
 */
#include "evaluation/TNotasExternasForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Accesos.h"
#include "common/Ayuda.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/RegistroFormularios.h"
#include "core/Text.h"
#include "data/Condition.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "evaluation/RejillaNotas.h"
#include "pupils/Pupils.h"
#include "ui/DbChoice.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbImage.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::evaluation {

using common::Clipper::AllTrim;
using data::Condition;
using data::TableDataset;
using ui::GridColumn;
using ui::NavButton;

namespace {

constexpr int kAyuda = 20150;
const QString kGrupoNoPermitido =
    QStringLiteral("El usuario actual no tiene permitido el acceso a este grupo");

using tav::core::u;

}  // namespace

TNotasExternasForm::TNotasExternasForm(common::ContextoPrincipal& principal, QWidget* parent)
    : BusquedasAlumno(principal, parent, u("TNCGAAN")) {
  setObjectName(u("NotasExternasForm"));
  setWindowTitle(u("Notas de cursos anteriores en otros Centros"));
  MostrarDialogo = [](QDialog* d) { ui::execAndDelete(d); };
  // Must come before CrearCursos and CrearAsignaturas: both hand the dataset pointers set here to
  // their grids, and CrearCursos also uses ColegiosTabla as a lookup source.
  AbrirTablas();

  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(6, 6, 6, 6);
  // BitBtn2 is created further down. The lambda for cerrar reads the member only when it is run,
  // so it must not be called while the window is still being built.
  l->addWidget(CrearBarraAlumno(
      {.pistaAleatoria = u("Búsqueda aleatoria de un alumno/a"),
       .ordenes = false,
       .botones = int(NavButton::First | NavButton::BackPage | NavButton::Prior | NavButton::Next |
                      NavButton::ForwardPage | NavButton::Last | NavButton::Bookmark |
                      NavButton::GotoBookmark | NavButton::Filter),
       .pagina = 10,
       .cerrar = [this] { BitBtn2->click(); }}));
  l->addWidget(CrearPanelAlumno(
      pupils::DisenoPanelAlumno::Notas(pupils::DisenoPanelAlumno::Medida::CaracteresMedios)));
  LineaPanel(new QLabel(
      u("Indique el Año, Nivel, Curso y Centro Escolar donde realizó los estudios cuyas "
        "calificaciones desea introducir."),
      PanelAlumno));
  LabelNombre = NombreLabel;
  l->addWidget(CrearCursos());
  l->addWidget(CrearAsignaturas(), 1);
  auto* botones = new QHBoxLayout;
  BitBtn1 = new QPushButton(u("&Guardar"), this);
  BitBtn1->setObjectName(u("BitBtn1"));
  BitBtn2 = new QPushButton(u("&Cerrar"), this);
  BitBtn2->setObjectName(u("BitBtn2"));
  BitBtn4 = new QPushButton(u("&Ayuda"), this);
  BitBtn4->setObjectName(u("BitBtn4"));
  ui::setWritesData(BitBtn1);
  botones->addStretch();
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn4}) botones->addWidget(b);
  l->addLayout(botones);
  ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TNotasExternasForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    // A row still being typed is dropped: "Cerrar" leaves without storing it.
    NotasExternas2->cancel();
    NotasExternas1->cancel();
    reject();
  });
  ui::connectGuarded(BitBtn4, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, kAyuda); });

  // The pupil panel and both group boxes stay hidden until Buscar accepts a pupil. The call needs
  // both grids to exist, as it reaches the boxes through them.
  MuestraDatosAlumno(false);
  resize(760, 640);
}

TNotasExternasForm::~TNotasExternasForm() = default;

void TNotasExternasForm::AbrirTablas() {
  // The last argument opens the lookup tables ASIGNOM and COLEGIOS as read-only; NOT_OUT and
  // NOT_OUT2 are the ones written from here.
  auto abre = [this](const QString& base, const char* tabla, const char* tag, bool lectura) {
    return TableDataset::openOn(&Principal.Bases, this, base, u(tabla), u(tag),
                                {.readOnly = lectura});
  };
  AsignaturasTabla = abre(data::kTavDatos, "ASIGNOM", "COD", true);
  ColegiosTabla = abre(data::kTavDatos, "COLEGIOS", "NOMBRE", true);
  NotasExternas1 = abre(data::kTavDatos, "NOT_OUT", "EXPED", false);
  NotasExternas2 = abre(data::kTavDatos, "NOT_OUT2", "EANC", false);
  // With this link NotasExternas2 holds just the subjects of the current course row, so its
  // isEmpty() tells whether that course has any. The checks on key changes and deletion below
  // depend on it.
  NotasExternas2->setMaster(NotasExternas1, {u("EANC")}, {u("EANC")});
  NotasExternas1->setFilter(Condition::equal(u("EXPED"), QString(6, u'~')));  // no pupil yet
  // The subject name is not stored in NOT_OUT2: ASIG is looked up in COD of ASIGNOM to show it.
  NotasExternas2->addLookupField(u("Asignatura"), u("ASIG"), AsignaturasTabla, u("COD"),
                                 u("ASIGNATURA"), 40);

  // Course rows.
  NotasExternas1->afterInsert = [this](TableDataset& ds) {
    // A new course starts with the pupil on screen and the year before the current one: with Ano
    // 2024 the row opens at 2023. EANC is left for beforePost to build.
    ds.field(u("EXPED"))->setValue(Alumno("EXPED"));
    ds.field(u("ANNO"))->setValue(Principal.Ano - 1);
  };
  // Builds EANC from pupil, year, level and course. With EXPED 000123, year 2019, level ESO and
  // course 1 it gives 0001232019ESO1. Year 0, which toInt also returns for a blank or unreadable
  // value, counts as missing.
  NotasExternas1->beforePost = [this](TableDataset& ds) {
    if (ds.field(u("ANNO"))->value().toInt() == 0 || data::text(ds, "NIVEL").isEmpty() ||
        data::text(ds, "CURSO").isEmpty())
      throw data::ValidationError(kCursoObligado);
    // The subject rows hang from the key: it may not move away from them, nor be shared.
    const QString clave = Alumno("EXPED") + QString::number(ds.field(u("ANNO"))->value().toInt()) +
                          data::text(ds, "NIVEL") + data::text(ds, "CURSO");
    const QString anterior = data::text(ds, "EANC");
    // An unchanged key skips the checks that follow; otherwise changing just the school of a
    // stored course would find the row itself and report it as repeated.
    if (clave == anterior) return;
    // Applies to edits only. A course without subjects may still change its key, since no NOT_OUT2
    // row holds a copy of the old one.
    if (ds.state() == data::DatasetState::Edit && !NotasExternas2->isEmpty())
      throw data::ValidationError(kCursoConNotasNoCambia);
    // The row being stored does not have this key in the table yet, so a single match already
    // means that another course holds it.
    if (data::countOf(Principal.Bases, data::kTavDatos, u("NOT_OUT"),
                      Condition::equal(u("EANC"), clave)) > 0)
      throw data::ValidationError(kCursoRepetido);
    ds.field(u("EANC"))->setValue(clave);
  };
  // Level or course may just have changed, so the subject list and the grade scale are both loaded
  // again.
  NotasExternas1->afterPost = [this](TableDataset&) { seleccionaAsignaturasNotas(true); };
  // Deleting a course with subjects would leave NOT_OUT2 rows whose EANC matches no course.
  NotasExternas1->beforeDelete = [this](TableDataset&) {
    if (!NotasExternas2->isEmpty()) throw data::ValidationError(kCursoConNotas);
  };
  NotasExternas1->afterScroll = [this](TableDataset& ds) {
    // Past the end or with no rows there is no course to read, so the lists keep their last
    // contents.
    if (!ds.eof() && !ds.isEmpty()) seleccionaAsignaturasNotas(false);
  };
  NotasExternas1->field(u("NIVEL"))->onChange = [this](data::Field&) {
    ui::guarded(this, [this] { NotasExternas1NIVELChange(); });
  };

  // Subject rows: the course being typed is stored first.
  NotasExternas2->beforeInsert = [this](TableDataset&) { GuardaCursoEditado(); };
  NotasExternas2->afterInsert = [this](TableDataset& ds) {
    // By now beforeInsert has posted the course, so EANC is already built when it is copied here.
    ds.field(u("EXPED"))->setValue(Alumno("EXPED"));
    ds.field(u("EANC"))->setValue(Curso("EANC"));
  };
  NotasExternas2->beforePost = [](TableDataset& ds) {
    if (AllTrim(data::text(ds, "ASIG")).isEmpty()) throw data::ValidationError(kSinAsignatura);
  };
  NotasExternas2->field(u("NOT_ORD"))->onValidate = [this](data::Field& f) {
    CompruebaOrdinaria(f.asString());
  };
  NotasExternas2->field(u("NOT_EXT"))->onValidate = [this](data::Field& f) {
    CompruebaExtraordinaria(f.asString());
  };
}

QWidget* TNotasExternasForm::CrearCursos() {
  auto* caja = new QGroupBox(u("Cursos anteriores"), this);
  caja->setObjectName(u("GrupoCursos"));
  auto* l = new QVBoxLayout(caja);
  QList<QPair<QString, QString>> niveles;
  for (const QString& n : NivelesDe(Principal.Bases)) niveles << qMakePair(n, n);
  wwDBGrid2 = new ui::DbGrid(caja);
  wwDBGrid2->setObjectName(u("wwDBGrid2"));
  wwDBGrid2->setDataset(NotasExternas1);
  // NotasExternas1NIVELChange fills the list of the CURSO column by position, so that column must
  // stay at index 2.
  wwDBGrid2->setColumns(
      {{.field = u("ANNO"), .title = u("Año"), .width = 6, .editor = GridColumn::Editor::Spin,
        .spinMin = 1900, .spinMax = 2100},
       {.field = u("NIVEL"), .title = u("Nivel"), .width = 7,
        .editor = GridColumn::Editor::PickList, .pickList = niveles, .upperCase = true},
       {.field = u("CURSO"), .title = u("Curso"), .width = 5,
        .editor = GridColumn::Editor::PickList, .upperCase = true},
       {.field = u("CENTRO"), .title = u("Centro Escolar"), .width = 40,
        .editor = GridColumn::Editor::Lookup, .lookupDataset = ColegiosTabla,
        .lookupKeyField = u("NOMBRE"), .lookupDisplayField = u("NOMBRE")}});
  wwDBGrid2->setMaximumHeight(130);
  l->addWidget(wwDBGrid2);
  auto* fila = new QHBoxLayout;
  wwDBNavigator3 = new ui::DbNavigator(caja);
  wwDBNavigator3->setObjectName(u("wwDBNavigator3"));
  wwDBNavigator3->setButtons(NavButton::Prior | NavButton::Next | NavButton::Insert |
                             NavButton::Delete | NavButton::Post | NavButton::Cancel);
  wwDBNavigator3->setDataset(NotasExternas1);
  BitBtn3 = new QPushButton(u("C&entros"), caja);
  BitBtn3->setObjectName(u("BitBtn3"));
  BitBtn3->setToolTip(u("Crear/Editar Centros Escolares"));
  ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, &TNotasExternasForm::BitBtn3Click);
  fila->addWidget(wwDBNavigator3);
  fila->addStretch();
  fila->addWidget(BitBtn3);
  l->addLayout(fila);
  return caja;
}

QWidget* TNotasExternasForm::CrearAsignaturas() {
  auto* caja = new QGroupBox(u("Asignaturas y Calificaciones"), this);
  caja->setObjectName(u("GrupoAsignaturas"));
  auto* l = new QVBoxLayout(caja);
  l->addWidget(new QLabel(u("Introduzca tan sólo las calificaciones de las convocatorias "
                            "Finales (Ordinaria y Extraordinaria) de aquellos cursos del Nivel "
                            "que se hayan cursado en otro Centro."),
                          caja));
  wwDBGrid1 = new ui::DbGrid(caja);
  wwDBGrid1->setObjectName(u("wwDBGrid1"));
  wwDBGrid1->setDataset(NotasExternas2);
  // seleccionaAsignaturasNotas fills the pick list of column 0, so ASIG must stay first. The name
  // column is read-only because it comes from the lookup.
  wwDBGrid1->setColumns(
      {{.field = u("ASIG"), .title = u("Código"), .width = 6,
        .editor = GridColumn::Editor::PickList, .upperCase = true},
       {.field = u("Asignatura"), .title = u("Asignatura"), .width = 40, .readOnly = true},
       {.field = u("NOT_ORD"), .title = u("Ordinaria"), .width = 10, .upperCase = true,
        .group = u("Convocatoria")},
       {.field = u("NOT_EXT"), .title = u("Extraordinaria"), .width = 10, .upperCase = true,
        .group = u("Convocatoria")}});
  // The table stores grade codes; the two grade columns show their abbreviations instead, and the
  // other columns pass through unchanged.
  wwDBGrid1->setCellText([this](const ui::GridRow&, const GridColumn& c, const QString& valor) {
    if (c.field != u("NOT_ORD") && c.field != u("NOT_EXT")) return valor;
    return TextoNotaExterna(valor);
  });
  wwDBGrid1->setCellStyle([this](const ui::GridRow& fila, const GridColumn& c,
                                 ui::CellStyle& estilo) {
    if (c.field != u("NOT_ORD") && c.field != u("NOT_EXT")) return;
    // The code is trimmed before the scale is asked about it, and an empty grade keeps the default
    // colour.
    const QString codigo = AllTrim(fila.value(c.field).toString());
    if (!codigo.isEmpty() && escala_.suspende(codigo)) estilo.foreground = Qt::red;
  });
  // Entering the subjects stores the course being typed.
  connect(wwDBGrid1, &ui::DbGrid::entered, this,
          [this] { ui::guarded(this, [this] { GuardaCursoEditado(); }); });
  l->addWidget(wwDBGrid1, 1);
  wwDBNavigator2 = new ui::DbNavigator(caja);
  wwDBNavigator2->setObjectName(u("wwDBNavigator2"));
  wwDBNavigator2->setButtons(NavButton::First | NavButton::Prior | NavButton::Next |
                             NavButton::Last | NavButton::Insert | NavButton::Delete |
                             NavButton::Post | NavButton::Cancel | NavButton::Bookmark |
                             NavButton::GotoBookmark);
  wwDBNavigator2->setDataset(NotasExternas2);
  l->addWidget(wwDBNavigator2);
  return caja;
}

// ---------------------------------------------------------------------------------------------
// The grade codes

// The abbreviation of a code of the scale; an unknown code shows as "ERR", as on the grade forms;
// with an empty scale the cells show nothing.
QString TNotasExternasForm::TextoNotaExterna(const QString& codigo) const {
  if (escala_.codigos.isEmpty()) return {};
  const QString c = AllTrim(codigo);
  if (c.isEmpty()) return {};
  // The abbreviation is taken from the position at which the code was found, so codigos and
  // abreviaturas must run in parallel: a code found at 2 shows the third abbreviation.
  const int i = escala_.indice(c);
  return i < 0 ? u("ERR") : escala_.abreviaturas.value(i);
}

// An empty grade passes, so a mark can be erased. With no scale loaded nothing is rejected, as
// there is no list to compare with.
void TNotasExternasForm::CompruebaOrdinaria(const QString& valor) const {
  const QString c = AllTrim(valor);
  if (escala_.codigos.isEmpty() || c.isEmpty()) return;
  if (!escala_.contiene(c)) throw data::ValidationError(kCodigoNoValido);
}

// Works like CompruebaOrdinaria but also reads NOT_ORD of the current row: a subject passed in the
// ordinary call takes no extraordinary grade. That test comes first, so its message wins even when
// the code is also unknown.
void TNotasExternasForm::CompruebaExtraordinaria(const QString& valor) const {
  const QString c = AllTrim(valor);
  if (escala_.codigos.isEmpty() || c.isEmpty()) return;
  if (escala_.aprueba(AllTrim(data::text(*NotasExternas2, "NOT_ORD"))))
    throw data::ValidationError(kAprobadaOrdinaria);
  if (!escala_.contiene(c)) throw data::ValidationError(kCodigoNoValido);
}

// ---------------------------------------------------------------------------------------------
// The pupil and his courses

QString TNotasExternasForm::Curso(const char* campo) const {
  return data::text(*NotasExternas1, campo);
}

// The base class runs the search, and false hides whatever pupil was shown before. Courses are
// loaded only after GrupoPermitido accepts the pupil's TURNO, NIVEL, CURSO and GRUPO.
void TNotasExternasForm::Buscar(const std::function<bool()>& busqueda, bool porNombre) {
  if (!BusquedasAlumno::Buscar(busqueda)) {
    MuestraDatosAlumno(false);
    return;
  }
  LabelNombre->setText(NombreAlumno());
  if (!common::GrupoPermitido(Principal, Alumno("TURNO"), Alumno("NIVEL"), Alumno("CURSO"),
                              Alumno("GRUPO"))) {
    ui::showMessage(this, kGrupoNoPermitido);
    if (porNombre) MuestraDatosAlumno(false);
    return;
  }
  MuestraDatosAlumno(true);
  SeleccionaCursos();
}

// The parents of the grids are the group boxes, so hiding them takes the navigators and the
// schools button along.
void TNotasExternasForm::MuestraDatosAlumno(bool si) {
  PanelAlumno->setVisible(si);
  for (QWidget* w : {static_cast<QWidget*>(wwDBGrid2->parentWidget()),
                     static_cast<QWidget*>(wwDBGrid1->parentWidget())})
    w->setVisible(si);
}

void TNotasExternasForm::wwAlumnosTableAfterScroll() {
  LabelNombre->setText(NombreAlumno());
  SeleccionaCursos();
}

// The pupil's course rows; the lists of the first one.
void TNotasExternasForm::SeleccionaCursos() {
  // Replaces the starting filter that matched nobody; first() then puts the cursor on a definite
  // row before the lists are read from it.
  NotasExternas1->setFilter(Condition::equal(u("EXPED"), Alumno("EXPED")));
  NotasExternas1->first();
  if (!NotasExternas1->isEmpty()) seleccionaAsignaturasNotas(true);
}

// The study plan's subjects of the course row and, when asked, the type-1 scale of its level.
void TNotasExternasForm::seleccionaAsignaturasNotas(bool conEscala) {
  asignaturas_.clear();
  // Level and course joined form the search key for NIV_CUR: ESO and 1 give ESO1. With both empty
  // the walk is skipped and the subject list stays empty.
  const QString clave = Curso("NIVEL") + Curso("CURSO");
  auto plan = data::openTable(Principal.Bases, data::kTavDatos, u("ASIGCUR"), u("NIV_CUR"));
  if (!clave.isEmpty())
    for (TableDataset& fila : data::walk(*plan, "NIV_CUR", clave))
      asignaturas_ << data::text(fila, "CODASIG");
  // The columns are copied, changed and handed back, so the grid gets the new pick list only
  // through setColumns.
  QList<GridColumn> columnas = wwDBGrid1->columns();
  columnas[0].pickList.clear();
  for (const QString& a : asignaturas_) columnas[0].pickList << qMakePair(a, a);
  wwDBGrid1->setColumns(columnas);
  if (conEscala) {
    ListasNotas listas;
    CreaListasCodigosNotas(Principal.Bases, Curso("NIVEL"), listas);
    escala_ = listas.escala(1);
  }
  // Cell text and colour are worked out from escala_, so the visible cells have to be painted
  // again.
  wwDBGrid1->viewport()->update();
}

void TNotasExternasForm::NotasExternas1NIVELChange() {
  cursos_ = CursosDe(Principal.Bases, Curso("NIVEL"));
  cursos_.sort();
  QList<GridColumn> columnas = wwDBGrid2->columns();
  columnas[2].pickList.clear();
  for (const QString& c : cursos_) columnas[2].pickList << qMakePair(c, c);
  wwDBGrid2->setColumns(columnas);
  // Only a row being edited may be written. A course absent from the new level is cleared, for
  // example 4 when the level offers 1 and 2, and beforePost then refuses the row until another is
  // chosen.
  if (NotasExternas1->isEditing() && !cursos_.contains(Curso("CURSO")))
    NotasExternas1->field(u("CURSO"))->clear();
}

void TNotasExternasForm::GuardaCursoEditado() {
  // post() runs the beforePost checks, so an incomplete or repeated course throws out of here to
  // the caller.
  if (NotasExternas1->isEditing()) NotasExternas1->post();
}

void TNotasExternasForm::BitBtn1Click() {
  // A row that cannot be stored is reported and the form closes all the same.
  for (TableDataset* ds : {NotasExternas1, NotasExternas2}) {
    try {
      // Courses go first in the loop because the subject rows carry the key that posting the
      // course builds.
      if (ds->isEditing()) ds->post();
    } catch (const std::exception& e) {
      ui::showMessage(this, QString::fromUtf8(e.what()));
      // Drops the rejected row so that it is no longer pending when the window closes; the loop
      // still goes on to the other dataset.
      ds->cancel();
    }
  }
  accept();
}

void TNotasExternasForm::BitBtn3Click() {
  auto& registro = Principal.Formularios;
  // With no TColegiosForm registered no window is shown and only the refresh below happens.
  if (registro.hayFormulario(u("TColegiosForm")))
    MostrarDialogo(registro.fabrica(u("TColegiosForm"))(Principal, this));
  // Schools may have changed in that form, and the CENTRO column looks them up in this dataset.
  ColegiosTabla->refresh();
}

}  // namespace tav::evaluation
