/*
 * Shows the pupils in a grid where their three web codes can be edited, generates codes for the
 * pupils shown or for the current one, and prints a list or letters. The grid, the navigator, the
 * filter, the generation and the printing share one dataset, Tabla, so its filter and current row
 * decide what the buttons work on. The level box fills the course box, and that one fills the
 * group box, but the grid does not follow them until SpeedButton2Click builds the filter. Both
 * generating buttons pass through PuedeEscribir before touching a row.
 */
#include "exchange/TEditarClavesWebForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "data/Condition.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "exchange/ClavesWeb.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::exchange {

namespace {

using data::TableDataset;

constexpr int kContextoAyuda = 12000;
const QStringList kCodigos = {QStringLiteral("P_INTERNET"), QStringLiteral("M_INTERNET"),
                              QStringLiteral("F_INTERNET")};

QPushButton* boton(QWidget* padre, const QString& texto, const char* nombre) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(QString::fromLatin1(nombre));
  return b;
}

}  // namespace

TEditarClavesWebForm::TEditarClavesWebForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("EditarClavesWebForm"));
  setWindowTitle(QStringLiteral("Editar Claves Web "));

  // This table lives as long as the dialog, which is passed in its second argument; the
  // short-lived tables elsewhere pass null there and are held by a unique_ptr instead.
  Tabla = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos, QStringLiteral("ALUMNOS"),
                               QStringLiteral("TNCGAAN"));
  // The field does not exist in ALUMNOS. It has to be added before the grid columns are set, since
  // one of them shows it.
  Tabla->ensureCalculatedField(QStringLiteral("alumno"), dbf::FieldType::Character, 40);
  // Joins the name in one text: "Pérez", "Gil" and "Ana" give "Pérez Gil, Ana". The parts are
  // trimmed first, and the result is cut to the 40 characters the field was given.
  Tabla->onCalcFields = [](TableDataset& ds) {
    ds.field(QStringLiteral("alumno"))
        ->setValue((ds.field(QStringLiteral("APELLIDO1"))->asString().trimmed() + QLatin1Char(' ') +
                    ds.field(QStringLiteral("APELLIDO2"))->asString().trimmed() +
                    QStringLiteral(", ") + ds.field(QStringLiteral("NOMBRE"))->asString().trimmed())
                       .left(40));
  };
  // The calculation was set after the table was opened, so the refresh has to come after it for
  // the rows to show the name.
  Tabla->refresh();

  TurnoEdit = new QLineEdit(this);
  TurnoEdit->setObjectName(QStringLiteral("TurnoEdit"));
  TurnoEdit->setMaxLength(1);
  // textEdited is emitted for the user's typing and not for setText, so putting the capital in
  // does not call this again.
  connect(TurnoEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t != t.toUpper()) TurnoEdit->setText(t.toUpper());
  });
  NivelBoxEdit = new QComboBox(this);
  NivelBoxEdit->setObjectName(QStringLiteral("NivelBoxEdit"));
  CursoBoxEdit = new QComboBox(this);
  CursoBoxEdit->setObjectName(QStringLiteral("CursoBoxEdit"));
  GrupoBoxEdit = new QComboBox(this);
  GrupoBoxEdit->setObjectName(QStringLiteral("GrupoBoxEdit"));
  {
    std::unique_ptr<TableDataset> niveles(
        TableDataset::openOn(&Principal.Bases, nullptr, data::kTavDatos, QStringLiteral("NIVELES"),
                             QStringLiteral("NIVELES"), {.readOnly = true}));
    // The blank entry lets the user go back to no level at all.
    NivelBoxEdit->addItem(QString());
    for (bool hay = niveles->first() && !niveles->isEmpty(); hay; hay = niveles->next())
      NivelBoxEdit->addItem(niveles->field(QStringLiteral("NIVELES"))->asString().trimmed());
  }
  // Connected after the levels are in, so filling the box does not run the handler for the first
  // entry.
  connect(NivelBoxEdit, &QComboBox::currentIndexChanged, this,
          [this] { ui::guarded(this, [this] { NivelBoxEditChange(); }); });
  connect(CursoBoxEdit, &QComboBox::currentIndexChanged, this,
          [this] { ui::guarded(this, [this] { CursoBoxEditChange(); }); });

  DNICheckBox = new QCheckBox(QStringLiteral("usar DNI"), this);
  DNICheckBox->setObjectName(QStringLiteral("DNICheckBox"));
  DNICheckBox->setToolTip(
      QStringLiteral("Usar el DNI del padre o de la madre como clave (no "
                     "recomendado: quien conozca a la familia puede "
                     "averiguarla)"));
  // Ticking the box warns but does not stop: the tick stays and the next generation uses it.
  // Clearing it says nothing.
  connect(DNICheckBox, &QCheckBox::toggled, this, [this](bool marcado) {
    if (marcado)
      ui::warning(
          this, QStringLiteral("El DNI no es una clave segura: cualquiera que conozca a la familia "
                               "puede averiguarlo y ver las notas y faltas del alumno. Use esta "
                               "opción sólo si el centro lo ha decidido así."));
  });
  ReemplazarCheckBox = new QCheckBox(QStringLiteral("reemplazar todas"), this);
  ReemplazarCheckBox->setObjectName(QStringLiteral("ReemplazarCheckBox"));

  SpeedButton2 = boton(this, QStringLiteral("     &Filtrar"), "SpeedButton2");
  SpeedButton5 = boton(this, QStringLiteral("&Todos alumnos"), "SpeedButton5");
  SpeedButton6 = boton(this, QStringLiteral("&alumno activo"), "SpeedButton6");
  ImprimirListado = boton(this, QStringLiteral("Listado"), "ImprimirListado");
  ImprimirCartas = boton(this, QStringLiteral("Cartas (todas)"), "ImprimirCartas");
  ImprimirCartaAlumno = boton(this, QStringLiteral("Carta (alumno)"), "ImprimirCartaAlumno");
  BitBtn2 = boton(this, QStringLiteral("&Salir"), "BitBtn2");
  auto* ayuda = boton(this, QStringLiteral("&Ayuda"), "BotonAyuda");
  // Marks the two buttons that store codes. Their handlers ask PuedeEscribir as well, so the rule
  // does not rest on the state of a button.
  ui::setWritesData(SpeedButton5);
  ui::setWritesData(SpeedButton6);
  ui::connectGuarded(SpeedButton2, &QPushButton::clicked, this,
                     &TEditarClavesWebForm::SpeedButton2Click);
  ui::connectGuarded(SpeedButton5, &QPushButton::clicked, this,
                     &TEditarClavesWebForm::SpeedButton5Click);
  ui::connectGuarded(SpeedButton6, &QPushButton::clicked, this,
                     &TEditarClavesWebForm::SpeedButton6Click);
  ui::connectGuarded(ImprimirListado, &QPushButton::clicked, this,
                     &TEditarClavesWebForm::ImprimirListadoClick);
  ui::connectGuarded(ImprimirCartas, &QPushButton::clicked, this,
                     &TEditarClavesWebForm::ImprimirCartasClick);
  ui::connectGuarded(ImprimirCartaAlumno, &QPushButton::clicked, this,
                     &TEditarClavesWebForm::ImprimirCartaAlumnoClick);
  ui::connectGuarded(ayuda, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, kContextoAyuda); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);

  DBGrid1 = new ui::DbGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setDataset(Tabla);
  auto columna = [](const char* campo, const char* titulo, int ancho, bool soloLectura) {
    return ui::GridColumn{.field = QString::fromLatin1(campo),
                          .title = QString::fromUtf8(titulo),
                          .width = ancho,
                          .readOnly = soloLectura};
  };
  // The last argument is soloLectura: the pupil's own data cannot be changed here, and the three
  // code columns can.
  DBGrid1->setColumns({columna("EXPED", "Exped.", 6, true), columna("TURNO", "T.", 2, true),
                       columna("NIVEL", "Niv.", 5, true), columna("CURSO", "Cur.", 3, true),
                       columna("GRUPO", "Gr.", 3, true), columna("alumno", "Alumno/a", 40, true),
                       columna("P_INTERNET", "Clave 1", 10, false),
                       columna("M_INTERNET", "Clave 2", 10, false),
                       columna("F_INTERNET", "Clave 3", 10, false)});
  DBNavigator1 = new ui::DbNavigator(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  // The same dataset as the grid, so moving with the navigator moves the grid's current row, which
  // is also the pupil SpeedButton6Click works on.
  DBNavigator1->setDataset(Tabla);

  auto* selectores = new QGridLayout;
  const std::pair<const char*, QWidget*> filas[] = {{"Turno", TurnoEdit},
                                                    {"Nivel", NivelBoxEdit},
                                                    {"Curso", CursoBoxEdit},
                                                    {"Grupo", GrupoBoxEdit}};
  // Column counter for two rows, label above control. The four selectors take columns 0 to 3, the
  // filter button 4, the two check boxes 5 and the two generating buttons 6; col goes up after the
  // lower widget of each pair.
  int col = 0;
  for (const auto& [texto, control] : filas) {
    selectores->addWidget(new QLabel(QString::fromUtf8(texto), this), 0, col);
    selectores->addWidget(control, 1, col++);
  }
  selectores->addWidget(SpeedButton2, 1, col++);
  selectores->addWidget(DNICheckBox, 0, col);
  selectores->addWidget(ReemplazarCheckBox, 1, col++);
  selectores->addWidget(SpeedButton5, 0, col);
  selectores->addWidget(SpeedButton6, 1, col);
  auto* texto = new QLabel(
      QStringLiteral("Por defecto se muestran todos los alumnos. Si desea seleccionar a un grupo "
                     "de alumnos establezca las condiciones y pulse el botón 'Filtrar'. Pulse el "
                     "botón cada vez que cambie las condiciones"),
      this);
  texto->setWordWrap(true);
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(DBNavigator1);
  abajo->addStretch();
  for (QPushButton* b : {ImprimirListado, ImprimirCartas, ImprimirCartaAlumno, ayuda, BitBtn2})
    abajo->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(selectores);
  layout->addWidget(texto);
  // The stretch of 1 gives the grid the spare height when the window grows.
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(abajo);
  resize(DBGrid1->charsToPixels(110), 520);
}

TEditarClavesWebForm::~TEditarClavesWebForm() = default;

// Refills the courses for the chosen level, then the groups. With the blank level no table is
// opened and the course list ends up empty.
void TEditarClavesWebForm::NivelBoxEditChange() {
  QStringList cursos;
  const QString nivel = NivelBoxEdit->currentText().trimmed();
  if (!nivel.isEmpty()) {
    std::unique_ptr<TableDataset> nivcur(
        TableDataset::openOn(&Principal.Bases, nullptr, data::kTavDatos, QStringLiteral("NIVCUR"),
                             QStringLiteral("NIVEL"), {.readOnly = true}));
    // The same value at both ends of the NIVEL index limits the loop to the courses of this level.
    nivcur->setRange(nivel, nivel);
    for (bool hay = nivcur->first() && !nivcur->isEmpty(); hay; hay = nivcur->next())
      cursos << nivcur->field(QStringLiteral("CURSO"))->asString().trimmed();
  }
  cursos.sort();
  const QString antes = CursoBoxEdit->currentText();
  // Clearing, filling and selecting would each be able to fire currentIndexChanged, and every time
  // CursoBoxEditChange would go through ALUMNOS again. The signals are held back and the handler
  // is called once at the end.
  const QSignalBlocker bloqueo(CursoBoxEdit);
  CursoBoxEdit->clear();
  CursoBoxEdit->addItems(cursos);
  // A course the new level lacks gives -1, so nothing is selected.
  CursoBoxEdit->setCurrentIndex(cursos.indexOf(antes));
  // Needed even when the course text is the same as before: the level has changed, and the groups
  // with it.
  CursoBoxEditChange();
}

// Offers the groups that pupils of this shift, level and course really have, read from ALUMNOS
// itself rather than from a list of groups.
void TEditarClavesWebForm::CursoBoxEditChange() {
  // Starts with a blank entry so that a course can be filtered without a group. As it is already
  // in the list, pupils with no group do not add a second one.
  QStringList grupos{QString()};
  const QString nivel = NivelBoxEdit->currentText().trimmed();
  const QString curso = CursoBoxEdit->currentText().trimmed();
  if (!nivel.isEmpty() && !curso.isEmpty()) {
    std::unique_ptr<TableDataset> alumnos(
        TableDataset::openOn(&Principal.Bases, nullptr, data::kTavDatos, QStringLiteral("ALUMNOS"),
                             QStringLiteral("TNCG"), {.readOnly = true}));
    alumnos->setFilter(data::Condition::equal(QStringLiteral("TURNO"), TurnoEdit->text()) &&
                       data::Condition::equal(QStringLiteral("NIVEL"), nivel) &&
                       data::Condition::equal(QStringLiteral("CURSO"), curso));
    for (bool hay = alumnos->first() && !alumnos->isEmpty(); hay; hay = alumnos->next()) {
      const QString g = alumnos->field(QStringLiteral("GRUPO"))->asString().trimmed();
      // Many pupils share a group, so each name is added the first time it is met: A, B, A gives
      // A, B.
      if (!grupos.contains(g)) grupos << g;
    }
  } else {
    // Without both a level and a course there is nothing to choose, so even the blank entry goes.
    grupos.clear();
  }
  // An empty text sorts before any other, so the blank entry stays on top.
  grupos.sort();
  const QString antes = GrupoBoxEdit->currentText();
  GrupoBoxEdit->clear();
  GrupoBoxEdit->addItems(grupos);
  GrupoBoxEdit->setCurrentIndex(grupos.indexOf(antes));
}

// Builds the filter from the outside in: a course counts only under a level, and a group only
// under a course. With shift "M", level "ESO" and no course there are two conditions, and the
// group box is cleared.
void TEditarClavesWebForm::SpeedButton2Click() {
  // Typed conditions, one per selection given: nothing typed is ever read as an expression.
  std::vector<data::Condition> condiciones;
  const QString turno = TurnoEdit->text().trimmed();
  const QString nivel = NivelBoxEdit->currentText().trimmed();
  const QString curso = CursoBoxEdit->currentText().trimmed();
  const QString grupo = GrupoBoxEdit->currentText().trimmed();
  if (!turno.isEmpty())
    condiciones.push_back(data::Condition::equal(QStringLiteral("TURNO"), turno));
  if (!nivel.isEmpty()) {
    condiciones.push_back(data::Condition::equal(QStringLiteral("NIVEL"), nivel));
    if (!curso.isEmpty()) {
      condiciones.push_back(data::Condition::equal(QStringLiteral("CURSO"), curso));
      if (!grupo.isEmpty())
        condiciones.push_back(data::Condition::equal(QStringLiteral("GRUPO"), grupo));
    } else {
      // A group without a course is left out of the filter, so its box is emptied too and the
      // screen matches what is filtered.
      GrupoBoxEdit->setCurrentIndex(-1);
    }
  } else {
    // Without a level neither course nor group takes part. A change in the course box also runs
    // CursoBoxEditChange, which empties the group list.
    CursoBoxEdit->setCurrentIndex(-1);
    GrupoBoxEdit->setCurrentIndex(-1);
  }
  // Called even when nothing was chosen and the list of conditions is empty, so an earlier
  // selection does not stay in force.
  Tabla->setFilter(data::Condition::all(condiciones));
  Tabla->first();
}

// Tells the user why nothing will happen and returns false; the callers then leave before reading
// or writing a code.
bool TEditarClavesWebForm::PuedeEscribir() {
  if (!ui::isReadOnlyForm(this)) return true;
  ui::warning(this, QStringLiteral("Sólo tiene acceso de consulta: no puede generar claves."));
  return false;
}

void TEditarClavesWebForm::SpeedButton5Click() {
  if (!PuedeEscribir()) return;
  // Taken from the databases and not from Tabla, whose filter may hide pupils with codes that must
  // count as used too.
  QSet<QString> usados = CodigosWebEnUso(Principal.Bases);
  // Giving codes to all the pupils shown moves through the table, so the user's row is noted and
  // returned to. A bookmark of 0 is taken as no row.
  const std::uint32_t donde = Tabla->bookmark();
  AsignarCodigosWebATodos(
      *Tabla, {.usarDni = DNICheckBox->isChecked(), .reemplazar = ReemplazarCheckBox->isChecked()},
      usados);
  if (donde) Tabla->gotoBookmark(donde);
}

void TEditarClavesWebForm::SpeedButton6Click() {
  // The permission is checked first, so a read-only user gets the warning even with an empty grid.
  // With no rows there is no current pupil to give codes to.
  if (!PuedeEscribir() || Tabla->isEmpty()) return;
  QSet<QString> usados = CodigosWebEnUso(Principal.Bases);
  // Replacing is fixed to false: the "reemplazar todas" box applies to the button for all pupils
  // and has no effect here.
  AsignarCodigosWeb(*Tabla, {.usarDni = DNICheckBox->isChecked(), .reemplazar = false}, usados);
}

// Common path of the three print buttons. The data must be prepared before the report is launched,
// because the launch passes nothing but the report's name.
void TEditarClavesWebForm::Imprimir(Modo modo) {
  // A code still being typed is stored first, so that the print includes it.
  if (Tabla->isEditing()) Tabla->post();
  PrepararImpresionCodigosWeb(Principal.Bases, *Tabla, modo == Modo::CartaAlumno,
                              {TurnoEdit->text(), NivelBoxEdit->currentText(),
                               CursoBoxEdit->currentText(), GrupoBoxEdit->currentText()});
  // Both kinds of letter use the same report; what tells them apart is the flag given to the
  // preparation above, true for the current pupil alone.
  Principal.Servicios().LanzarInforme(modo == Modo::Listado ? QStringLiteral("Inf_Clav.TLA")
                                                            : QStringLiteral("Car_Clav.TLA"));
}

void TEditarClavesWebForm::ImprimirListadoClick() { Imprimir(Modo::Listado); }
void TEditarClavesWebForm::ImprimirCartasClick() { Imprimir(Modo::Cartas); }
void TEditarClavesWebForm::ImprimirCartaAlumnoClick() { Imprimir(Modo::CartaAlumno); }

}  // namespace tav::exchange
