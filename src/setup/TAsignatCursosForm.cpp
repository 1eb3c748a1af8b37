/*
 * Edits the study plan one level-course at a time, in a grid over ASIGCUR filtered by the joined
 * level and course key. Choosing a level fills the course box; choosing a course sets ClaveCurso_,
 * filters Plan, numbers its rows if an order is missing and only then shows the controls.
 * Validators check codes and option letters as fields change, and the before-post handler derives
 * the row's keys from the two boxes. Numerar and IntercambiaOrden rewrite ORDEN under the flag
 * Numerando_, which makes that handler step aside. Neighbouring forms are opened from here and the
 * affected datasets refreshed afterwards.
 */
#include "setup/TAsignatCursosForm.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Accesos.h"
#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "common/TFamiliaCodigosForm.h"
#include "data/Condition.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "setup/PlanEstudios.h"
#include "setup/TAreasForm.h"
#include "setup/TAsignaturasForm.h"
#include "setup/TCopiarPlanesEstudiosForm.h"
#include "setup/TNivelesEducativosForm.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::setup {

using common::AccesoTotal;
using common::ContextoPrincipal;
using common::MostrarAyuda;
using common::SoloLectura;
using common::TFamiliaCodigosForm;

using tav::data::Condition;
using tav::data::Field;
using tav::data::kTavDatos;
using tav::data::TableDataset;
using tav::data::ValidationError;
using tav::ui::GridColumn;

namespace {

// The form becomes the Qt parent and so owns the button; the object name lets it be found with
// findChild.
QPushButton* boton(QWidget* form, const QString& texto, const QString& nombre) {
  auto* b = new QPushButton(texto, form);
  b->setObjectName(nombre);
  return b;
}

// Whether the main window's item of that name is enabled for the user. The main window is the
// object that holds the shared context; without one (a form opened on its own) nothing is barred.
bool ItemHabilitado(ContextoPrincipal& principal, const QString& nombre) {
  // A cross-cast: it succeeds only if the object behind the context also derives from QObject, and
  // gives null otherwise.
  auto* ventana = dynamic_cast<QObject*>(&principal);
  if (!ventana) return true;
  auto* item = ventana->findChild<QAction*>(nombre);
  // An item that does not exist bars nothing; only one that is found and disabled does.
  return !item || item->isEnabled();
}

}  // namespace

TAsignatCursosForm::TAsignatCursosForm(ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("AsignatCursosForm"));
  setWindowTitle(QStringLiteral("Asignaturas por Niveles y Cursos"));

  // The order matters. The plan's calculated name and the grid's lookup columns use the tables
  // opened by AbrirTablas, the grid and navigator need Plan, and Conectar needs every widget to
  // exist. Connecting after the level box is filled also keeps NivelBoxChange from running during
  // construction.
  CrearSelectores();
  AbrirTablas();
  AbrirPlan();
  CrearRejilla();
  CrearBotones();
  Conectar();
  Componer();
}

// The level and course to show.
void TAsignatCursosForm::CrearSelectores() {
  NivelBox = new QComboBox(this);
  NivelBox->setObjectName(QStringLiteral("NivelBox"));
  NivelBox->addItems(CodigosNiveles(Principal.Bases));
  // Qt selects the first item when an empty combo box is filled; this undoes it, so the form
  // starts with no level and the user's first choice is a real index change.
  NivelBox->setCurrentIndex(-1);
  CursoBox = new QComboBox(this);
  CursoBox->setObjectName(QStringLiteral("CursoBox"));
  for (auto* c : {NivelBox, CursoBox}) c->setMinimumContentsLength(6);
}

// The subjects, areas and departments the plan looks up.
void TAsignatCursosForm::AbrirTablas() {
  Asignaturas = TableDataset::openOn(&Principal.Bases, this, kTavDatos, QStringLiteral("ASIGNOM"),
                                     QStringLiteral("COD"));
  // The codes are kept trimmed because the CODASIG validator looks them up trimmed; a padded code
  // would never match.
  Asignaturas->forEachRow([this] {
    ListaAsignaturas_.insert(Asignaturas->field(QStringLiteral("COD"))->asString().trimmed());
    return true;
  });
  Areas = TableDataset::openOn(&Principal.Bases, this, kTavDatos, QStringLiteral("AREAS"),
                               QStringLiteral("AREAS"));
  Departamentos = TableDataset::openOn(&Principal.Bases, this, kTavDatos, QStringLiteral("DPTOS"),
                                       QStringLiteral("CODIGO"));
}

// The study plan (ASIGCUR) with its subject name, masks and checks.
void TAsignatCursosForm::AbrirPlan() {
  // Opened without a tag; CursoBoxEditChange sets the ORDEN tag once the rows of the chosen course
  // are known to be numbered.
  Plan = TableDataset::openOn(&Principal.Bases, this, kTavDatos, QStringLiteral("ASIGCUR"));
  Plan->setObjectName(QStringLiteral("wwAsignatCursosTable"));
  // Nothing shows until a course is chosen.
  Plan->setFilter(Condition::equal(QStringLiteral("NIV_CUR"), QStringLiteral("\x01")));
  TableDataset* t = Plan;
  Field* nombre =
      t->ensureCalculatedField(QStringLiteral("Asignatura"), tav::dbf::FieldType::Character, 30);
  // The name is not stored in ASIGCUR but looked up in ASIGNOM by the trimmed code. A code without
  // a subject shows "asignatura inexistente" instead of a blank, which is how a row accepted with
  // an unknown code can be recognised.
  t->onCalcFields = [this, nombre](TableDataset& ds) {
    const QString codigo = ds.field(QStringLiteral("CODASIG"))->asString().trimmed();
    const QVariant v =
        Asignaturas->lookup(QStringLiteral("COD"), codigo, QStringLiteral("ASIGNATURA"));
    nombre->setValue(v.isNull() ? QStringLiteral("asignatura inexistente")
                                : v.toString().trimmed());
  };
  t->field(QStringLiteral("CODASIG"))->setEditMask(QStringLiteral("&[!][!][!]"));
  t->field(QStringLiteral("CODASIG"))->setRequired(true);
  t->field(QStringLiteral("LLASIG"))->setEditMask(QStringLiteral("&[!][!][!]"));
  t->field(QStringLiteral("LLACUR"))->setEditMask(QStringLiteral("!*2[!]"));
  t->field(QStringLiteral("AREA"))->setEditMask(QStringLiteral("&[!][!][!]"));
  // Setting a mask is separate from enforcing it: checkMask is added as a validator on each of
  // these four columns. CODASIG then gets a second validator for duplicates and unknown subjects.
  for (const char* campo : {"CODASIG", "LLASIG", "LLACUR", "AREA"})
    t->field(QString::fromLatin1(campo))->addValidator(&Field::checkMask);
  t->field(QStringLiteral("CODASIG"))->addValidator([this](Field& f) {
    wwAsignatCursosTableCODASIGValidate(f);
  });
  // One handler serves OPC_A to OPC_J; it works on the field it is given, so adding a letter to
  // kOpcionesPlan extends the check, the grid columns and the before-post test together, provided
  // the table has the column.
  for (const QChar o : kOpcionesPlan)
    t->field(QStringLiteral("OPC_") + o)->onValidate = [this](Field& f) {
      wwAsignatCursosTableOPCValidate(f);
    };
  t->beforePost = [this](TableDataset&) { wwAsignatCursosTableBeforePost(); };
}

// The plan's grid: the subject, its area, minutes, department, key subject, marks and
// modalities.
void TAsignatCursosForm::CrearRejilla() {
  // Key and display field are the same, so these lookup columns show and store the code itself;
  // the subject's name appears only in the separate read-only column.
  auto lookup = [](const QString& campo, const QString& titulo, int ancho, TableDataset* origen,
                   const QString& clave) {
    return GridColumn{.field = campo,
                      .title = titulo,
                      .width = ancho,
                      .editor = GridColumn::Editor::Lookup,
                      .upperCase = true,
                      .lookupDataset = origen,
                      .lookupKeyField = clave,
                      .lookupDisplayField = clave};
  };
  QList<GridColumn> columnas = {
      lookup(QStringLiteral("CODASIG"), QStringLiteral("Código"), 6, Asignaturas,
             QStringLiteral("COD")),
      {.field = QStringLiteral("Asignatura"),
       .title = QStringLiteral("Asignatura"),
       .width = 30,
       .readOnly = true},
      lookup(QStringLiteral("AREA"), QStringLiteral("Área"), 5, Areas, QStringLiteral("AREAS")),
      {.field = QStringLiteral("COD_ACTA"), .title = QStringLiteral("Código~Acta"), .width = 8},
      {.field = QStringLiteral("VER_ACTAS"), .title = QStringLiteral("Ver~Acta"), .width = 4},
      {.field = QStringLiteral("VER_BOLET"), .title = QStringLiteral("Ver~Bol"), .width = 4},
      lookup(QStringLiteral("COD_DPTO"), QStringLiteral("Dpto."), 6, Departamentos,
             QStringLiteral("CODIGO")),
      {.field = QStringLiteral("GRUPOS"), .title = QStringLiteral("nº~Gr."), .width = 4},
      {.field = QStringLiteral("HORAS"), .title = QStringLiteral("Ho-~ras"), .width = 5},
      lookup(QStringLiteral("LLASIG"), QStringLiteral("asig.~llave"), 5, Asignaturas,
             QStringLiteral("COD")),
      {.field = QStringLiteral("LLACUR"),
       .title = QStringLiteral("cur.~llave"),
       .width = 4,
       .upperCase = true},
      {.field = QStringLiteral("PUNTUA"), .title = QStringLiteral("Pun-~túa"), .width = 4},
      {.field = QStringLiteral("MAXFALT"), .title = QStringLiteral("Max.~Falt."), .width = 5},
      {.field = QStringLiteral("CREDITOS"), .title = QStringLiteral("Cré-~ditos"), .width = 5}};
  // The option columns come from the same string as their validators, each headed by its bare
  // letter under the shared heading "Modalidades".
  for (const QChar o : kOpcionesPlan)
    columnas << GridColumn{.field = QStringLiteral("OPC_") + o,
                           .title = QString(o),
                           .width = 2,
                           .group = QStringLiteral("Modalidades")};
  Rejilla = new tav::ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("wwAsignatCursosGrid"));
  Rejilla->setDataset(Plan);
  Rejilla->setColumns(columnas);
  // The two fixed columns are the code and the subject's name, the first two of the list above;
  // putting another column before them would change what stays fixed.
  Rejilla->setFixedColumns(2);
}

// The navigator and the buttons.
void TAsignatCursosForm::CrearBotones() {
  Navegador = new tav::ui::DbNavigator(this);
  Navegador->setObjectName(QStringLiteral("Navegador"));
  Navegador->setButtons(tav::ui::NavButton::First | tav::ui::NavButton::Prior |
                        tav::ui::NavButton::Next | tav::ui::NavButton::Last |
                        tav::ui::NavButton::Insert | tav::ui::NavButton::Delete |
                        tav::ui::NavButton::Post | tav::ui::NavButton::Cancel |
                        tav::ui::NavButton::Bookmark | tav::ui::NavButton::GotoBookmark);
  Navegador->setDataset(Plan);

  BotonSubir = tav::ui::speedButton(this, QStyle::SP_ArrowUp,
                                    QStringLiteral("Desplaza la asignatura actual hacia arriba"),
                                    QStringLiteral("BotonSubir"));
  BotonBajar = tav::ui::speedButton(this, QStyle::SP_ArrowDown,
                                    QStringLiteral("Desplaza la asignatura actual hacia abajo"),
                                    QStringLiteral("BotonBajar"));
  BotonImprimir = tav::ui::speedButton(this, QStyle::SP_FileDialogDetailedView,
                                       QStringLiteral("Imprimir"), QStringLiteral("BotonImprimir"));
  BotonSalir = tav::ui::speedButton(this, QStyle::SP_DialogCloseButton, QStringLiteral("salir"),
                                    QStringLiteral("BotonSalir"));
  BotonModalidades =
      boton(this, QStringLiteral("Modalidades y Opciones"), QStringLiteral("BotonModalidades"));
  BotonAreas = boton(this, QStringLiteral("Áreas"), QStringLiteral("BotonAreas"));
  BotonCopiar = boton(this, QStringLiteral("Copiar Plan Estudios"), QStringLiteral("BotonCopiar"));
  BotonGuardar = boton(this, QStringLiteral("&Guardar"), QStringLiteral("BotonGuardar"));
  BotonCancelar = boton(this, QStringLiteral("&Cerrar"), QStringLiteral("BotonCancelar"));
  BotonAyuda = boton(this, QStringLiteral("&Ayuda"), QStringLiteral("BotonAyuda"));
}

// The handlers of the selection and the buttons.
void TAsignatCursosForm::Conectar() {
  tav::ui::connectGuarded(NivelBox, &QComboBox::currentIndexChanged, this,
                          &TAsignatCursosForm::NivelBoxChange);
  tav::ui::connectGuarded(CursoBox, &QComboBox::currentIndexChanged, this,
                          &TAsignatCursosForm::CursoBoxEditChange);
  // Moving a subject rewrites the order of the course's rows.
  tav::ui::setWritesData(BotonSubir);
  tav::ui::setWritesData(BotonBajar);
  tav::ui::connectGuarded(BotonSubir, &QToolButton::clicked, this, &TAsignatCursosForm::SubirClick);
  tav::ui::connectGuarded(BotonBajar, &QToolButton::clicked, this, &TAsignatCursosForm::BajarClick);
  tav::ui::connectGuarded(BotonImprimir, &QToolButton::clicked, this,
                          &TAsignatCursosForm::ImprimirClick);
  tav::ui::connectGuarded(BotonModalidades, &QPushButton::clicked, this,
                          &TAsignatCursosForm::ModalidadesClick);
  tav::ui::connectGuarded(BotonAreas, &QPushButton::clicked, this, &TAsignatCursosForm::AreasClick);
  tav::ui::connectGuarded(BotonCopiar, &QPushButton::clicked, this,
                          &TAsignatCursosForm::CopiarClick);
  tav::ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                          &TAsignatCursosForm::GuardarClick);
  tav::ui::connectGuarded(BotonCancelar, &QPushButton::clicked, this, &TAsignatCursosForm::Cerrar);
  tav::ui::connectGuarded(BotonSalir, &QToolButton::clicked, this, &TAsignatCursosForm::Cerrar);
  tav::ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                          [this] { MostrarAyuda(this, Principal, ContextoAyuda); });
  // The rights are read on activation and not in the constructor, because Tag is a property that
  // can only be set on a form that already exists.
  tav::ui::onActivate(this, [this] { FormActivate(); });
}

// The window: the selection bar, the grid, the buttons below.
void TAsignatCursosForm::Componer() {
  auto* arriba = new QHBoxLayout;
  arriba->addWidget(new QLabel(QStringLiteral("Nivel"), this));
  arriba->addWidget(NivelBox);
  arriba->addWidget(new QLabel(QStringLiteral("Curso"), this));
  arriba->addWidget(CursoBox);
  arriba->addSpacing(12);
  arriba->addWidget(Navegador);
  arriba->addWidget(BotonSubir);
  arriba->addWidget(BotonBajar);
  arriba->addStretch();
  arriba->addWidget(BotonImprimir);
  arriba->addWidget(BotonSalir);
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(BotonModalidades);
  abajo->addWidget(BotonAreas);
  abajo->addWidget(BotonCopiar);
  abajo->addStretch();
  abajo->addWidget(BotonGuardar);
  abajo->addWidget(BotonCancelar);
  abajo->addWidget(BotonAyuda);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(arriba);
  layout->addWidget(Rejilla, 1);
  layout->addLayout(abajo);
  resize(Rejilla->charsToPixels(130) + 80, 520);
  // Starts in the same state as after a change of level: only the boxes and the buttons that need
  // no course are visible.
  MostrarControles(false);
}

TAsignatCursosForm::~TAsignatCursosForm() = default;

// Reads a dynamic property; when nobody has set it, Qt returns an invalid variant and toInt gives
// 0, which leaves copying enabled. A value above 0 bars it.
int TAsignatCursosForm::Tag() const { return property("Tag").toInt(); }

// Hides or shows what acts on the chosen course. The two boxes, print, exit, close and help are
// left out on purpose of the list, so they work with no course chosen.
void TAsignatCursosForm::MostrarControles(bool visibles) {
  tav::ui::showControls({Navegador, Rejilla, BotonSubir, BotonBajar, BotonModalidades, BotonAreas,
                         BotonCopiar, BotonGuardar},
                        visibles);
}

// A button that leads to another form follows the main window's item for that form, so a user
// barred from the item cannot get round it here. Copying depends on this form's own Tag instead.
void TAsignatCursosForm::FormActivate() {
  BotonModalidades->setEnabled(ItemHabilitado(Principal, QStringLiteral("NivelesEducativos1")));
  BotonAreas->setEnabled(ItemHabilitado(Principal, QStringLiteral("Areas1")));
  BotonCopiar->setEnabled(Tag() <= 0);
}

void TAsignatCursosForm::NivelBoxChange() {
  // Filling the course box is not a choice of course.
  const QSignalBlocker bloqueo(CursoBox);
  // With the course box blocked, clearing and refilling it does not reach CursoBoxEditChange,
  // which would otherwise report incomplete data or load the first course. Emptying ClaveCurso_
  // keeps GuardarClick from renumbering while no course is chosen.
  CursoBox->clear();
  CursoBox->addItems(CursosDeNivel(Principal.Bases, NivelBox->currentText()));
  CursoBox->setCurrentIndex(-1);
  ClaveCurso_.clear();
  MostrarControles(false);
}

// Takes the record numbers in the order now shown, under the current filter and tag. Callers need
// this snapshot because writing ORDEN while its tag is active moves rows, and a walk by position
// could then skip or repeat some.
QList<quint32> TAsignatCursosForm::FilasMostradas() const {
  QList<quint32> filas;
  for (int i = 0; i < Plan->rowCount(); ++i) filas << Plan->recnoAt(i);
  return filas;
}

// Gives the listed rows the orders 1, 2, 3 and so on, posting only those whose order differs. With
// stored orders 1, 3, 4 the first row is left alone, the second becomes 2 and the third 3.
void TAsignatCursosForm::Numerar(const QList<quint32>& filas) {
  TableDataset* t = Plan;
  // While this is set the before-post handler returns at once, so rows can be renumbered without
  // passing the completeness check or having their keys rewritten.
  Numerando_ = true;
  t->disableControls();
  // The destructor runs on a throw from post as well as on a normal end. Without it a failed
  // renumbering would leave the row checks switched off and the grid's controls disabled.
  struct Fin {
    TAsignatCursosForm* f;
    ~Fin() {
      f->Numerando_ = false;
      f->Plan->enableControls();
    }
  } fin{this};
  int orden = 1;
  for (const quint32 recno : filas) {
    // A record that can no longer be reached uses up no number: if the second of three rows is
    // gone, the first gets 1 and the third gets 2.
    if (!t->gotoBookmark(recno)) continue;
    if (t->field(QStringLiteral("ORDEN"))->asInteger() != orden ||
        t->field(QStringLiteral("ORDEN"))->isNull()) {
      t->edit();
      t->field(QStringLiteral("ORDEN"))->setValue(orden);
      t->post();
    }
    ++orden;
  }
}

void TAsignatCursosForm::CursoBoxEditChange() {
  TableDataset* t = Plan;
  // Edits not yet posted are dropped before the filter moves on. Posting them later would stamp
  // them with the newly chosen course, since the before-post handler reads the boxes.
  if (t->isEditing()) t->cancel();
  if (NivelBox->currentText().trimmed().isEmpty() || CursoBox->currentText().trimmed().isEmpty()) {
    ClaveCurso_.clear();
    MostrarControles(false);
    tav::ui::showMessage(this, QStringLiteral("Datos incompletos"));
    return;
  }
  MostrarControles(false);
  ClaveCurso_ = ClaveNivelCurso(NivelBox->currentText(), CursoBox->currentText());
  // The ORDEN tag is taken off while orders are checked and repaired, so a course with a missing
  // order is numbered without relying on the very index being rebuilt. It is set again once the
  // numbers are in place.
  t->setTagName(QString());
  t->setFilter(Condition::equal(QStringLiteral("NIV_CUR"), ClaveCurso_));
  bool sinOrden = false;
  // Stops at the first row whose order is null or not positive. The stop is needed because
  // sinOrden is overwritten on each row: with orders 1, null, 3, going on would end with false and
  // skip the renumbering.
  t->forEachRow([&] {
    const Field* orden = t->field(QStringLiteral("ORDEN"));
    sinOrden = orden->isNull() || orden->asInteger() <= 0;
    return !sinOrden;
  });
  // One missing order renumbers the whole course, not just that row, so the orders end up as an
  // unbroken run from 1.
  if (sinOrden) Numerar(FilasMostradas());
  t->setTagName(QStringLiteral("ORDEN"));
  t->first();
  MostrarControles(true);
}

void TAsignatCursosForm::wwAsignatCursosTableCODASIGValidate(Field& campo) {
  // An empty code is let through here; the required flag and the before-post handler refuse it
  // when the row is saved.
  if (campo.isNull()) return;
  if (NivelBox->currentText().trimmed().isEmpty() || CursoBox->currentText().trimmed().isEmpty())
    throw ValidationError(QStringLiteral("Sin definir Curso y/o Nivel"));
  // At most four characters are compared, the number of positions in the column's mask.
  const QString codigo = campo.normalisedText().left(4).trimmed();
  // The saved rows, this row's saved version included.
  if (campo.dataset().findSavedRow({QStringLiteral("CODASIG"), QStringLiteral("NIV_CUR")},
                                   {codigo, ClaveCurso_}) != 0)
    throw ValidationError(QStringLiteral("ESTA ASIGNATURA YA ESTÁ INCLUIDA EN ESTE NIVEL-CURSO"));
  // Only an unknown code asks the question, and neither answer refuses the code. Yes opens the
  // subjects form with full access, whatever this form's own Tag; No keeps the code, and the name
  // column then reads "asignatura inexistente".
  if (!ListaAsignaturas_.contains(codigo) &&
      tav::ui::messageBox(this, QStringLiteral("¿Desea crearla ahora?"),
                          QStringLiteral("ATENCIÓN:  Asignatura inexistente"),
                          tav::ui::Icon::Warning,
                          tav::ui::Button::Yes | tav::ui::Button::No) == tav::ui::Button::Yes)
    Principal.AbrirFormulario(common::NombreClase<TAsignaturasForm>(), this, AccesoTotal);
}

// A blank is among the valid letters, so an option can be cleared again; the before-post handler
// checks that at least one remains marked.
void TAsignatCursosForm::wwAsignatCursosTableOPCValidate(Field& campo) {
  if (!LetraOpcionValida(campo.asString())) throw ValidationError(MensajeLetrasOpcion());
}

// Last check before a row is written, and the place where its keys are made. A throw here stops
// the post.
void TAsignatCursosForm::wwAsignatCursosTableBeforePost() {
  if (Numerando_) return;  // only the order changes
  TableDataset* t = Plan;
  const QString codigo = t->field(QStringLiteral("CODASIG"))->normalisedText().trimmed();
  bool algunaOpcion = false;
  for (const QChar o : kOpcionesPlan)
    algunaOpcion =
        algunaOpcion || !t->field(QStringLiteral("OPC_") + o)->asString().trimmed().isEmpty();
  // A subject must belong to at least one option from A to J; a row with all ten blank is refused
  // just like one without a code.
  if (codigo.isEmpty() || !algunaOpcion)
    throw ValidationError(QStringLiteral("DATOS DE LA ASIGNATURA INCOMPLETOS"));
  const QString nivel = NivelBox->currentText().trimmed();
  const QString curso = CursoBox->currentText().trimmed();
  t->field(QStringLiteral("COD_NIVEL"))->setValue(NivelBox->currentText());
  t->field(QStringLiteral("ID_CURSO"))->setValue(CursoBox->currentText());
  // Must give the same text as ClaveNivelCurso, by which Plan is filtered, or the row would vanish
  // from the grid once saved. Level "ESO", course "1" and code "MAT" give NIV_CUR "ESO1" and
  // NIVCURASIG "ESO1MAT".
  t->field(QStringLiteral("NIV_CUR"))->setValue(nivel + curso);
  t->field(QStringLiteral("NIVCURASIG"))->setValue(nivel + curso + codigo);
  // A mark the user never touched may hold no value; anything that does not read as true is stored
  // as an explicit false.
  for (const char* campo : {"PUNTUA", "VER_ACTAS", "VER_BOLET"}) {
    Field* f = t->field(QString::fromLatin1(campo));
    if (!f->asBoolean()) f->setValue(false);
  }
}

// Swaps with the row shown above. The neighbour is found by its position in the grid, the new
// order by arithmetic: at order 3 the subject becomes 2 and the row above becomes 3.
void TAsignatCursosForm::SubirClick() {
  TableDataset* t = Plan;
  t->checkBrowseMode();
  const int p = t->field(QStringLiteral("ORDEN"))->asInteger();
  if (p <= 1 || t->isEmpty()) return;
  const quint32 actual = t->recno();
  const int fila = t->currentRow();
  if (fila <= 0) return;
  IntercambiaOrden(actual, p, t->recnoAt(fila - 1), p - 1);
}

void TAsignatCursosForm::BajarClick() {
  TableDataset* t = Plan;
  t->checkBrowseMode();
  const int p = t->field(QStringLiteral("ORDEN"))->asInteger();
  // The order is tested against the number of records and, further down, the position against the
  // rows shown, so the last row has no neighbour to swap with. At order 2 of 5 the subject becomes
  // 3 and the row below 2.
  if (t->isEmpty() || p >= t->recordCount()) return;
  const quint32 actual = t->recno();
  const int fila = t->currentRow();
  if (fila < 0 || fila + 1 >= t->rowCount()) return;
  IntercambiaOrden(actual, p, t->recnoAt(fila + 1), p + 1);
}

// The subject at `actual` (order `orden`) takes the place `nuevo` of its neighbour `vecino`, which
// takes `orden`; the renumbering of the grid is held back while both rows change.
void TAsignatCursosForm::IntercambiaOrden(quint32 actual, int orden, quint32 vecino, int nuevo) {
  TableDataset* t = Plan;
  Numerando_ = true;
  t->disableControls();
  struct Fin {
    TAsignatCursosForm* f;
    ~Fin() {
      f->Numerando_ = false;
      f->Plan->enableControls();
    }
  } fin{this};
  // Both rows are reached by record number because posting a new ORDEN moves a row within the tag.
  // The moved subject is written last, so the cursor stays on it and the button can be pressed
  // again.
  t->gotoBookmark(vecino);
  t->edit();
  t->field(QStringLiteral("ORDEN"))->setValue(orden);
  t->post();
  t->gotoBookmark(actual);
  t->edit();
  t->field(QStringLiteral("ORDEN"))->setValue(nuevo);
  t->post();
}

void TAsignatCursosForm::GuardarClick() {
  TableDataset* t = Plan;
  // The open cell goes into the row first, then the pending edits; if either step does not
  // succeed, nothing is renumbered and the form stays open.
  if (!Rejilla->commitEdit() || !tav::ui::commitEdits(t)) return;
  if (t->isEditing()) t->post();
  if (!ClaveCurso_.isEmpty()) {
    // Renumbering moves the cursor, so the current record is remembered and restored; 0 stands for
    // no current row.
    const quint32 actual = t->recno();
    // Closes the gaps that deletions leave, so 1, 2, 4 becomes 1, 2, 3. It also numbers rows added
    // since the course was chosen, as the before-post handler does not fill ORDEN.
    Numerar(FilasMostradas());
    if (actual) t->gotoBookmark(actual);
  }
  if (isModal()) reject();  // the button carries the modal result Cancel
}

void TAsignatCursosForm::Cerrar() {
  if (tav::ui::mayClose(this)) reject();
}

void TAsignatCursosForm::ImprimirClick() {
  // The scratch table is made afresh before the report is launched. It holds the whole study plan
  // and not just the course on screen, which is why printing needs no selection.
  PreparaTempAsig(Principal.Bases);
  Principal.Servicios().LanzarInforme(QStringLiteral("ASIGCUR.TLD"));
}

void TAsignatCursosForm::ModalidadesClick() {
  // The other form gets this form's Tag and so the same access. Plan is refreshed afterwards
  // because deleting a course or level also deletes its study-plan rows.
  Principal.AbrirFormulario(common::NombreClase<TNivelesEducativosForm>(), this, Tag());
  Plan->refresh();
}

void TAsignatCursosForm::AreasClick() {
  Principal.AbrirFormulario(common::NombreClase<TAreasForm>(), this, Tag());
  // Saving an area can create a subject, so ASIGNOM is refreshed as well as AREAS. Plan comes last
  // because its calculated names are looked up in Asignaturas.
  Areas->refresh();
  Asignaturas->refresh();
  Plan->refresh();
}

void TAsignatCursosForm::CopiarClick() {
  // Repeats the test that disables the button in FormActivate, so the copy stays barred even if
  // this handler is reached another way.
  if (Tag() > 0) return;
  tav::ui::execAndDelete(new TCopiarPlanesEstudiosForm(Principal, this));
  // The copy may have written to the course on screen, either new rows or option letters in
  // existing ones.
  Plan->refresh();
}

}  // namespace tav::setup
