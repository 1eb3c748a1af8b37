/*
 * Assigns services or activities to pupils in bulk and prints who has them; one class serves both
 * dialogs, told apart by servicios_. The selectors narrow down level, course, group and fare, and
 * Contar turns them into a work table with a row per pupil, a tick and a copy of the state found
 * in FACTURAC. The user edits that table, and Guardar compares each row with its copy and hands
 * the differences over in one go. Printing does not use the work table: it reads ALUMNOS and
 * FACTURAC again with the selection kept by the last Contar.
 */
#include "services/TAlumnosServiciosForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "data/Condition.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "services/AsignacionServicios.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

using data::Condition;
using data::TableDataset;
using dbf::FieldDef;

namespace {

// What a selector holds, without surrounding blanks or control characters.
QString Limpio(const QString& s) {
  // Control characters are dropped wherever they stand, and blanks only at the ends: " 1", a tab
  // and "A " together give "1A".
  QString r;
  for (QChar c : s)
    if (!c.isNull() && c.category() != QChar::Other_Control) r += c;
  return r.trimmed();
}

// The tag of a work table on one field, named after it.
dbf::TagDef IndiceDe(const QString& campo) {
  dbf::TagDef t;
  t.name = t.expression = campo;
  return t;
}

}  // namespace

// Builds either dialog with the same widgets. Services start with concept 0, meaning none chosen
// yet; activities work with concept 6 throughout, as their concept box is hidden and never filled.
TAsignacionAlumnosForm::TAsignacionAlumnosForm(common::ContextoPrincipal& principal,
                                               QWidget* parent, bool servicios)
    : QDialog(parent), Principal(principal), servicios_(servicios), concepto_(servicios ? 0 : 6) {
  setObjectName(servicios ? QStringLiteral("AlumnosServiciosForm")
                          : QStringLiteral("AlumnosActividadesForm"));
  setWindowTitle(servicios ? QStringLiteral("Asignación de Servicios a Alumnos ")
                           : QStringLiteral("Adscribir Alumnos a Actividades"));

  TurnoEdit = new QLineEdit(this);
  TurnoEdit->setObjectName(QStringLiteral("TurnoEdit"));
  TurnoEdit->setMaxLength(1);
  // Uses textEdited because it fires only on typing, so the setText inside does not call the
  // handler again.
  connect(TurnoEdit, &QLineEdit::textEdited, this,
          [this](const QString& t) { TurnoEdit->setText(t.toUpper()); });
  // The boxes are editable, so their text may be anything, and the change handlers run at each
  // keystroke. That is why the handlers clean the text and look it up instead of relying on an
  // index.
  auto combo = [this](const char* nombre) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setEditable(true);
    c->setMinimumContentsLength(8);
    return c;
  };
  NivelBox = combo("NivelBox");
  CursoBox = combo("CursoBox");
  GrupoBox = combo("GrupoBox");
  ConceptosComboBox = combo("ConceptosComboBox");
  TarifasComboBox = combo(servicios ? "TarifasComboBox" : "ActividadesComboBox");
  TarifasComboBox->setMinimumContentsLength(30);
  CopiarPrimero = new QCheckBox(QString::fromUtf8("copiar el 1º"), this);
  CopiarPrimero->setChecked(true);

  {
    auto niveles = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("NIVELES"),
                                   QStringLiteral("NIVELES"));
    // A blank first item lets the user take the level back.
    NivelBox->addItem(QString());
    niveles->forEachRow([&] {
      NivelBox->addItem(data::text(*niveles, QStringLiteral("NIVELES")).trimmed());
      return true;
    });
  }
  if (servicios_) {
    auto conceptos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("CONCEPT"),
                                     QStringLiteral("CONCEPTO"));
    // The blank item takes index 0, and ElegirConcepto counts on it: only an index above 0 is a
    // real concept.
    ConceptosComboBox->addItem(QString());
    conceptos->forEachRow([&] {
      // Only concepts below 5 are offered as services.
      if (conceptos->field(QStringLiteral("CONCEPTO"))->asInteger() < 5)
        ConceptosComboBox->addItem(data::text(*conceptos, QStringLiteral("DESCRIPCIO")).trimmed());
      return true;
    });
  } else {
    // The concept is fixed for activities, so their list is filled once here; for services
    // ElegirConcepto fills it after each change.
    RellenarTarifas();
  }
  // Undoes the selection Qt makes when the first item is added. The handlers are connected only
  // afterwards, so none of them runs during this set-up.
  NivelBox->setCurrentIndex(-1);
  ConceptosComboBox->setCurrentIndex(-1);
  TarifasComboBox->setCurrentIndex(-1);

  auto guardado = [this](QComboBox* c, auto handler) {
    ui::connectGuarded(c, &QComboBox::currentTextChanged, this, handler);
  };
  guardado(NivelBox, [this](const QString& t) { ElegirNivel(t); });
  guardado(CursoBox, [this](const QString& t) { ElegirCurso(t); });
  guardado(ConceptosComboBox, [this](const QString& t) { ElegirConcepto(t); });
  guardado(TarifasComboBox, [this](const QString& t) { ElegirTarifa(t); });

  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("wwDBGrid1"));
  Navegador = new ui::DbNavigator(this);
  // No insert or delete buttons: the rows are the pupils found by Contar, and only their marks are
  // meant to change.
  Navegador->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                        ui::NavButton::Last | ui::NavButton::Post | ui::NavButton::Cancel);
  BotonContar = ui::namedButton(this, "&Mostrar", "BotonContar");
  BotonMarcar = ui::namedButton(this, "Marcar todos", "BotonMarcar");
  BotonDesmarcar = ui::namedButton(this, "Desmarcar todos", "BotonDesmarcar");
  BotonAnular = ui::namedButton(this, servicios ? "A&nular" : "&Anular", "BotonAnular");
  BotonGuardar = ui::namedButton(this, "&Guardar", "BotonGuardar");
  BotonCerrar = ui::namedButton(this, "&Salir", "BotonCerrar");
  BotonImprimirGrupo = ui::namedButton(this, "Imprimir &Grupo", "BotonImprimirGrupo");
  BotonImprimirCurso = ui::namedButton(this, "Imprimir &Curso", "BotonImprimirCurso");
  BotonImprimirTodos = ui::namedButton(this, "Imprimir &Todos", "BotonImprimirTodos");
  const std::pair<QPushButton*, Modo> impresiones[] = {
      {BotonImprimirGrupo, PorGrupo}, {BotonImprimirCurso, PorCurso}, {BotonImprimirTodos, Todos}};
  for (const auto& [b, modo] : impresiones) {
    // The lambda runs long after the loop has ended, so it takes its own copy of the mode.
    const Modo m = modo;
    ui::connectGuarded(b, &QPushButton::clicked, this, [this, m] { ImprimirInforme(m); });
  }
  ui::setWritesData(BotonContar);
  ui::connectGuarded(BotonContar, &QPushButton::clicked, this, &TAsignacionAlumnosForm::Contar);
  ui::connectGuarded(BotonMarcar, &QPushButton::clicked, this, [this] { MarcarTodos(true); });
  ui::connectGuarded(BotonDesmarcar, &QPushButton::clicked, this, [this] { MarcarTodos(false); });
  // Cancelling means running Contar again: the table is rebuilt from what is stored, and ticks not
  // yet saved are lost.
  ui::connectGuarded(BotonAnular, &QPushButton::clicked, this, &TAsignacionAlumnosForm::Contar);
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this, &TAsignacionAlumnosForm::Guardar);
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);

  auto* selectores = new QFormLayout;
  selectores->addRow(QStringLiteral("Turno"), TurnoEdit);
  selectores->addRow(QStringLiteral("Nivel"), NivelBox);
  selectores->addRow(QStringLiteral("Curso"), CursoBox);
  selectores->addRow(QStringLiteral("Grupo"), GrupoBox);
  if (servicios_) {
    selectores->addRow(QStringLiteral("Concepto"), ConceptosComboBox);
    selectores->addRow(QStringLiteral("Tarifa"), TarifasComboBox);
    selectores->addRow(QString(), CopiarPrimero);
  } else {
    // Both widgets exist in this dialog as well, since the shared code refers to them, but they
    // are hidden and kept out of the form.
    ConceptosComboBox->hide();
    CopiarPrimero->hide();
    selectores->addRow(QStringLiteral("Actividad"), TarifasComboBox);
    auto* nota = new QLabel(QString::fromUtf8(
        "Si una actividad tiene un coste económico, la asignación de un alumno a la misma lleva "
        "asociada su correspondiente imputación como concepto a facturar. "));
    nota->setWordWrap(true);
    selectores->addRow(nota);
  }
  auto* botones = new QHBoxLayout;
  for (QPushButton* b : {BotonContar, BotonMarcar, BotonDesmarcar, BotonAnular, BotonGuardar,
                        BotonImprimirGrupo, BotonImprimirCurso, BotonImprimirTodos, BotonCerrar})
    botones->addWidget(b);
  auto* izquierda = new QVBoxLayout;
  izquierda->addLayout(selectores);
  izquierda->addStretch();
  auto* derecha = new QVBoxLayout;
  derecha->addWidget(Navegador);
  derecha->addWidget(Rejilla, 1);
  auto* centro = new QHBoxLayout;
  centro->addLayout(izquierda);
  centro->addLayout(derecha, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(centro, 1);
  layout->addLayout(botones);
  MostrarRejilla(false);
  // For services these two buttons stay visible with no list shown. Guardar then returns at once
  // because Tabla is null.
  if (servicios_) {
    BotonGuardar->show();
    BotonAnular->show();
  }
  resize(900, 520);
}

TAsignacionAlumnosForm::~TAsignacionAlumnosForm() = default;

// Name of the tick field in the work table. With "_OLD" added it names the copy of the tick as it
// was loaded, so building, marking and saving must all take it from here.
QString TAsignacionAlumnosForm::Marca() const {
  return servicios_ ? QStringLiteral("SERV") : QStringLiteral("ACTIV");
}

void TAsignacionAlumnosForm::MostrarRejilla(bool ver) {
  ui::showControls({Rejilla, Navegador, BotonMarcar, BotonDesmarcar, BotonAnular, BotonGuardar,
                    BotonImprimirGrupo, BotonImprimirCurso, BotonImprimirTodos},
                   ver);
}

// Refills the courses with those of the level, keeping the chosen course if the new level has it
// too. A level that matches nothing leaves the list empty.
void TAsignacionAlumnosForm::ElegirNivel(const QString& nivel) {
  const QString n = Limpio(nivel);
  QStringList cursos;
  auto nivcur = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("NIVCUR"),
                                QStringLiteral("NIVEL"));
  nivcur->forEachRow([&] {
    if (data::text(*nivcur, QStringLiteral("NIVEL")).trimmed() == n)
      cursos << data::text(*nivcur, QStringLiteral("CURSO")).trimmed();
    return true;
  });
  cursos.sort();
  const QString actual = CursoBox->currentText();
  // With signals blocked, clearing and refilling do not set off ElegirCurso at each step; it is
  // called once at the end, with the final text.
  QSignalBlocker bloqueo(CursoBox);
  CursoBox->clear();
  CursoBox->addItems(cursos);
  // A course that is not in the list gives index -1, which leaves the box blank. With courses 1, 2
  // and 3 and "3" chosen before, the index is 2 and the choice survives.
  CursoBox->setCurrentIndex(cursos.indexOf(actual));
  ElegirCurso(CursoBox->currentText());
}

// Offers the groups that pupils of this shift, level and course really belong to, as no table of
// groups is read. Without a level or a course the list is left empty.
void TAsignacionAlumnosForm::ElegirCurso(const QString& curso) {
  QStringList grupos;
  const QString nivel = Limpio(NivelBox->currentText()), c = Limpio(curso);
  if (!nivel.isEmpty() && !c.isEmpty()) {
    auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                   QStringLiteral("TNCG"));
    alumnos->setFilter(Condition::all({Condition::equal(QStringLiteral("TURNO"), Limpio(TurnoEdit->text())),
                                       Condition::equal(QStringLiteral("NIVEL"), nivel),
                                       Condition::equal(QStringLiteral("CURSO"), c)}));
    alumnos->forEachRow([&] {
      const QString g = data::text(*alumnos, QStringLiteral("GRUPO")).trimmed();
      // Many pupils share a group, so each one is listed once.
      if (!grupos.contains(g)) grupos << g;
      return true;
    });
    grupos.sort();
  }
  const QString actual = GrupoBox->currentText();
  // Same care as with the courses: no signals while refilling, and the group is kept only if it is
  // still in the list.
  QSignalBlocker bloqueo(GrupoBox);
  GrupoBox->clear();
  GrupoBox->addItems(grupos);
  GrupoBox->setCurrentIndex(grupos.indexOf(actual));
}

// Loads the description and code of each fare of the current concept into tarifas_, which feeds
// the box, the lookup in ElegirTarifa and the pick list of the grid. Concept 0 gives an empty
// list.
void TAsignacionAlumnosForm::RellenarTarifas() {
  tarifas_.clear();
  if (concepto_ > 0) {
    auto tarifas = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("TARIFAS"),
                                   QStringLiteral("CONCEPTO"));
    tarifas->forEachRow([&] {
      if (tarifas->field(QStringLiteral("CONCEPTO"))->asInteger() == concepto_)
        tarifas_ << qMakePair(data::text(*tarifas, QStringLiteral("DESCRIPCIO")).trimmed(),
                              data::text(*tarifas, QStringLiteral("CC")).trimmed());
      return true;
    });
  }
  QSignalBlocker bloqueo(TarifasComboBox);
  TarifasComboBox->clear();
  for (const auto& [descripcion, cc] : tarifas_) TarifasComboBox->addItem(descripcion, cc);
  TarifasComboBox->setCurrentIndex(-1);
  // The signals were blocked above, so ElegirTarifa did not run; the code must be cleared by hand
  // or it would still belong to the previous concept.
  tarifa_.clear();
}

// The box holds descriptions only, so the concept number is looked up in CONCEPT. Text that is
// blank or matches no item leaves concept 0, and the fares are emptied with it.
void TAsignacionAlumnosForm::ElegirConcepto(const QString& descripcion) {
  const int i = ConceptosComboBox->findText(Limpio(descripcion));
  concepto_ = 0;
  if (i > 0) {
    auto conceptos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("CONCEPT"),
                                     QStringLiteral("CONCEPTO"));
    conceptos->forEachRow([&] {
      if (data::text(*conceptos, QStringLiteral("DESCRIPCIO")).trimmed() == Limpio(descripcion))
        concepto_ = conceptos->field(QStringLiteral("CONCEPTO"))->asInteger();
      // The walk goes on only while no number has been found.
      return concepto_ == 0;
    });
  }
  RellenarTarifas();
}

// Cleared first, so text typed halfway, or any that is not a description in the list, leaves no
// fare chosen instead of the previous one.
void TAsignacionAlumnosForm::ElegirTarifa(const QString& descripcion) {
  tarifa_.clear();
  for (const auto& [d, cc] : tarifas_)
    if (d == Limpio(descripcion)) tarifa_ = cc;
}

// Builds the list to edit: checks the selectors, finds the pupils, creates the work table, and
// fills it with what each pupil has now. It also serves to cancel changes, and to reload after
// activities are saved.
void TAsignacionAlumnosForm::Contar() {
  const QString nivel = Limpio(NivelBox->currentText());
  // A service can be listed by concept alone, and then any fare of the concept counts as having
  // it. An activity needs its own code.
  const bool hayQue = servicios_ ? (concepto_ > 0 || !tarifa_.isEmpty()) : !tarifa_.isEmpty();
  if (nivel.isEmpty() || !hayQue) {
    ui::warning(this, servicios_ ? QStringLiteral("DATOS INCOMPLETOS.\nAl menos debe indicar el "
                                                  "Nivel y el SERVICIO a asignar.")
                                 : QStringLiteral("DATOS INCOMPLETOS.\nAl menos debe indicar el "
                                                  "NIVEL y la ACTIVIDAD."));
    return;
  }
  // Typed conditions, never filter text: a quote typed in a selector is just a character.
  std::vector<Condition> condiciones;
  // The order matters: ImprimirInforme takes the first three entries as the course and all four as
  // the group.
  const std::pair<QString, QString> selectores[] = {
      {QStringLiteral("TURNO"), Limpio(TurnoEdit->text())},
      {QStringLiteral("NIVEL"), nivel},
      {QStringLiteral("CURSO"), Limpio(CursoBox->currentText())},
      {QStringLiteral("GRUPO"), Limpio(GrupoBox->currentText())}};
  seleccion_.clear();
  for (const auto& [campo, valor] : selectores) {
    // Blank selectors are remembered for printing but add no condition here. With only level and
    // course filled, seleccion_ has four entries and the filter two conditions.
    seleccion_ << std::pair{campo, valor};
    if (!valor.isEmpty()) condiciones.push_back(Condition::equal(campo, valor));
  }
  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("TNCG"));
  alumnos->setFilter(Condition::all(condiciones));
  if (alumnos->isEmpty()) {
    ui::information(this, QStringLiteral("No existen alumnos con tales condiciones"));
    return;
  }

  MostrarRejilla(false);
  // The grid and navigator are detached before the dataset is deleted, and it is closed before its
  // table is created again under the same name.
  if (Tabla) {
    Rejilla->setDataset(nullptr);
    Navegador->setDataset(nullptr);
    delete Tabla;
    Tabla = nullptr;
  }
  const QString nombreTabla = servicios_ ? QStringLiteral("TempSAlu") : QStringLiteral("TempAAlu");
  // Each tick has an "_OLD" twin with the state as loaded, which Guardar needs to tell what
  // changed. EXPEDCC has room for the two codes it joins, 6 and 6.
  QVector<FieldDef> campos{FieldDef::C(QStringLiteral("NOMBRE"), 45),
                           FieldDef::C(QStringLiteral("TURNO"), 1),
                           FieldDef::C(QStringLiteral("NIVEL"), 5),
                           FieldDef::C(QStringLiteral("CURSO"), 3),
                           FieldDef::C(QStringLiteral("GRUPO"), 2),
                           FieldDef::L(Marca()),
                           FieldDef::L(Marca() + QStringLiteral("_OLD")),
                           FieldDef::C(QStringLiteral("CC"), 6)};
  if (servicios_)
    campos << FieldDef::C(QStringLiteral("TARIFA"), 40) << FieldDef::C(QStringLiteral("TARIFA_OLD"), 6);
  // The hidden fields matter as well: EXPED is how Guardar knows whose row it is.
  campos << FieldDef::C(QStringLiteral("EXPED"), 6) << FieldDef::C(QStringLiteral("EXPEDCC"), 12);
  if (servicios_) campos << FieldDef::L(QStringLiteral("ALUM_SERV"));
  data::createScratchTable(Principal.Bases, data::kTavTerminal, nombreTabla, campos,
                           {IndiceDe(QStringLiteral("NOMBRE"))});
  Tabla = TableDataset::openOn(&Principal.Bases, this, data::kTavTerminal, nombreTabla,
                               QStringLiteral("NOMBRE"));

  auto facturac = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("FACTURAC"),
                                  QStringLiteral("EXPED"));
  const QString campoAlumno = CampoAlumnoDeConcepto(concepto_);
  Tabla->disableControls();
  alumnos->forEachRow([&] {
    // Pupils with anything in BAJA are left out of the list.
    if (!data::text(*alumnos, QStringLiteral("BAJA")).trimmed().isEmpty()) return true;
    const QString exped = data::text(*alumnos, QStringLiteral("EXPED")).trimmed();
    // The pupil's line of the chosen fare or, with a concept and no fare chosen, of the concept.
    QString encontrada;
    // FACTURAC is in EXPED order, so the lines of a pupil are together: the search goes to the
    // first and the loop stops when EXPED changes. A pupil without lines fails the test at once.
    facturac->findNearest(alumnos->field(QStringLiteral("EXPED"))->asString());
    for (; !facturac->eof() && data::text(*facturac, QStringLiteral("EXPED")).trimmed() == exped;
         facturac->next()) {
      const QString cc = data::text(*facturac, QStringLiteral("CC")).trimmed();
      const bool delConcepto =
          facturac->field(QStringLiteral("CONCEPTO"))->asInteger() == concepto_;
      // With a fare chosen, only a line with that code counts. For a service with no fare chosen,
      // the first line of the concept is taken, and its code becomes the pupil's current fare.
      if (delConcepto && (cc == tarifa_ || (servicios_ && tarifa_.isEmpty()))) {
        encontrada = cc;
        break;
      }
    }
    Tabla->append();
    auto pon = [&](const QString& campo, const QVariant& v) { Tabla->field(campo)->setValue(v); };
    // The surnames come first because the table is sorted on this field.
    pon(QStringLiteral("NOMBRE"),
        data::text(*alumnos, QStringLiteral("APELLIDO1")).trimmed() + u' ' +
            data::text(*alumnos, QStringLiteral("APELLIDO2")).trimmed() + QStringLiteral(", ") +
            data::text(*alumnos, QStringLiteral("NOMBRE")).trimmed());
    for (const char* c : {"TURNO", "NIVEL", "CURSO", "GRUPO"})
      pon(QString::fromLatin1(c), data::text(*alumnos, QString::fromLatin1(c)).trimmed());
    pon(QStringLiteral("EXPED"), exped);
    // The tick and its copy start equal, so a row nobody touches shows no difference when saving.
    const bool tiene = !encontrada.isEmpty();
    pon(Marca(), tiene);
    pon(Marca() + QStringLiteral("_OLD"), tiene);
    // A service row carries the code found, blank if none. An activity row carries the chosen code
    // for every pupil, ticked or not, as only one activity is being handled.
    pon(QStringLiteral("CC"), servicios_ ? encontrada : tarifa_);
    pon(QStringLiteral("EXPEDCC"), exped + (servicios_ ? encontrada : tarifa_));
    if (servicios_) {
      pon(QStringLiteral("TARIFA"), encontrada);
      // The old code is kept apart because the user may pick another fare in TARIFA, and Guardar
      // must know which one it replaces.
      pon(QStringLiteral("TARIFA_OLD"), encontrada);
      // Concepts with no field of their own in ALUMNOS give true here; the others give the pupil's
      // own flag.
      pon(QStringLiteral("ALUM_SERV"), campoAlumno.isEmpty() ||
                                           alumnos->field(campoAlumno)->asBoolean());
    }
    Tabla->post();
    return true;
  });
  Tabla->enableControls();
  if (servicios_)
    Tabla->beforePost = [](TableDataset& t) {
      if (!t.field(QStringLiteral("SERV"))->asBoolean() &&
          !t.field(QStringLiteral("TARIFA"))->asString().trimmed().isEmpty())
        throw data::ValidationError(
            QStringLiteral("Marque el campo \"OK\" si desea anotar el Servicio"));
    };
  // Locked only now, because the loop above had to write these fields.
  for (const char* c : {"NOMBRE", "TURNO", "NIVEL", "CURSO", "GRUPO"})
    Tabla->field(QString::fromLatin1(c))->setReadOnly(true);
  data::Field* ncg = Tabla->ensureCalculatedField(QStringLiteral("NCG"), dbf::FieldType::Character, 6);
  // Shows course and group in one column: course "1" and group "A" give "1-A". The width of 6 fits
  // 3 characters, the hyphen and 2 more.
  Tabla->onCalcFields = [ncg](TableDataset& t) {
    ncg->setValue(data::text(t, QStringLiteral("CURSO")).trimmed() + u'-' +
                  data::text(t, QStringLiteral("GRUPO")).trimmed());
  };
  Tabla->first();

  QList<ui::GridColumn> columnas{
      {.field = QStringLiteral("NCG"), .title = QStringLiteral("Grupo"), .width = 6,
       .readOnly = true},
      {.field = QStringLiteral("NOMBRE"), .title = QStringLiteral("Alumno/a"), .width = 40,
       .readOnly = true},
      {.field = Marca(), .title = servicios_ ? QStringLiteral("OK") : QStringLiteral("Actividad"),
       .width = 4, .editor = ui::GridColumn::Editor::CheckBox}};
  // Only services let the fare be changed in each row. The choices are the fares of the current
  // concept, each description paired with its code.
  if (servicios_) {
    QList<QPair<QString, QString>> lista;
    for (const auto& [d, cc] : tarifas_) lista << qMakePair(d, cc);
    columnas << ui::GridColumn{.field = QStringLiteral("TARIFA"), .title = QStringLiteral("Concepto "),
                               .width = 30, .editor = ui::GridColumn::Editor::PickList,
                               .pickList = lista};
  }
  Rejilla->setDataset(Tabla);
  Rejilla->setColumns(columnas);
  Navegador->setDataset(Tabla);
  MostrarRejilla(true);
}

// Sets or clears the tick on all rows of the work table; nothing reaches the stored data until
// Guardar.
void TAsignacionAlumnosForm::MarcarTodos(bool marcar) {
  if (!Tabla) return;
  // Settles an edit under way before the cursor moves, so the value read from the first row
  // includes it.
  Tabla->checkBrowseMode();
  Tabla->first();
  const QString primera =
      servicios_ ? Tabla->field(QStringLiteral("TARIFA"))->asString().trimmed() : QString();
  // The first pupil's fare is copied to everyone only when ticking, with the box checked and a
  // fare in that row. Otherwise ticking leaves the fares as they are.
  const bool copiar = servicios_ && marcar && CopiarPrimero->isChecked() && !primera.isEmpty();
  Tabla->disableControls();
  // The table is sorted by NOMBRE, which is not changed here, so rows keep their place and the
  // walk meets each of them once.
  for (bool hay = !Tabla->isEmpty(); hay; hay = Tabla->next()) {
    Tabla->edit();
    Tabla->field(Marca())->setValue(marcar);
    if (copiar) Tabla->field(QStringLiteral("TARIFA"))->setValue(primera);
    // The fare has to go together with the tick, or the beforePost check would refuse the row.
    if (servicios_ && !marcar) Tabla->field(QStringLiteral("TARIFA"))->setValue(QString());
    Tabla->post();
  }
  Tabla->enableControls();
  Tabla->first();
}

// Turns the rows into a list of changes, asks about months already paid if there are any, and
// saves everything in one call. Nothing is saved before the question is answered.
void TAsignacionAlumnosForm::Guardar() {
  if (!Tabla) return;
  // The order counts: first the cell still being edited goes to the table, then the row itself is
  // settled. Otherwise the last change typed could be missed.
  Rejilla->commitEdit();
  Tabla->checkBrowseMode();
  GuardadoAsignacion g;
  g.Concepto = concepto_;
  int pagadas = 0;
  auto facturac = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("FACTURAC"),
                                  QStringLiteral("EXPEDCC"));
  Tabla->forEachRow([&] {
    CambioAsignacion c;
    c.Exped = data::text(*Tabla, QStringLiteral("EXPED")).trimmed();
    const bool antes = Tabla->field(Marca() + QStringLiteral("_OLD"))->asBoolean();
    const bool ahora = Tabla->field(Marca())->asBoolean();
    // An activity has no fare per row, so the chosen code stands for both before and after.
    const QString ccAntes =
        servicios_ ? data::text(*Tabla, QStringLiteral("TARIFA_OLD")).trimmed() : tarifa_;
    QString ccAhora = servicios_ ? data::text(*Tabla, QStringLiteral("TARIFA")).trimmed() : tarifa_;
    // A service ticked without picking a fare in its row takes the one chosen in the selector.
    if (ccAhora.isEmpty()) ccAhora = tarifa_;
    // A blank code means not having it. "" to "A1" is an addition, "A1" to "" a removal and "A1"
    // to "B2" a change of fare.
    c.Antes = antes ? ccAntes : QString();
    c.Ahora = ahora ? ccAhora : QString();
    // Counts only pupils who lose the tick; a change of fare with the tick kept is not part of the
    // question.
    if (antes && !ahora && TieneMesesPagados(*facturac, c.Exped, ccAntes)) ++pagadas;
    // The pupil's own flag is written for every pupil listed; the lines only change with a tick.
    if (c.Antes != c.Ahora || !CampoAlumnoDeConcepto(concepto_).isEmpty()) g.Cambios << c;
    return true;
  });
  // The answer is turned round: yes means delete, so ConservarPagadas becomes false. No is the
  // preselected button, which keeps the lines with paid months.
  if (pagadas > 0)
    g.ConservarPagadas = !ui::confirm(
        this, QString::fromUtf8("%1 de los alumnos que se quitan tienen meses ya cobrados de "
                                "este concepto.\n¿Borrar también esas líneas de facturación?\n"
                                "(No: se conservan con lo cobrado)")
                  .arg(pagadas),
        {}, ui::Button::No);
  GuardaAsignacion(Principal, g);
  // Services close the dialog. Activities stay open and reload, so the "_OLD" copies match what is
  // stored and a second save starts from there.
  if (servicios_) {
    accept();
  } else {
    Contar();
  }
}

// Prints the selection of the last Contar in one of three scopes. It writes the pupils to a table
// ending in 1 and the heading to one ending in 0, then launches the template of the dialog in use.
void TAsignacionAlumnosForm::ImprimirInforme(Modo modo) {
  if (seleccion_.isEmpty()) return;  // nothing shown yet
  const QString base = servicios_ ? QStringLiteral("TempS_A") : QStringLiteral("TempA_A");
  QVector<FieldDef> campos{FieldDef::C(QStringLiteral("NOMBRE"), 45),
                           FieldDef::C(QStringLiteral("TURNO"), 1),
                           FieldDef::C(QStringLiteral("NIVEL"), 5),
                           FieldDef::C(QStringLiteral("CURSO"), 3),
                           FieldDef::C(QStringLiteral("GRUPO"), 2),
                           FieldDef::C(QStringLiteral("CC"), 6),
                           FieldDef::C(QStringLiteral("EXPED"), 6),
                           FieldDef::C(QStringLiteral("EXPEDCC"), 12),
                           FieldDef::C(QStringLiteral("TNCGAAN"), 61)};
  if (servicios_) campos << FieldDef::C(QStringLiteral("DCONCEPTO"), 40);
  data::createScratchTable(Principal.Bases, data::kTavTerminal, base + u'1', campos,
                           {IndiceDe(QStringLiteral("TNCGAAN"))});

  // The pupils of the selection that pass the mode: the group's four selectors, the course's
  // three, or none further.
  std::vector<Condition> condiciones;
  for (int i = 0; i < seleccion_.size(); ++i) {
    const auto& [campo, valor] = seleccion_[i];
    const bool delModo = (modo == PorGrupo) || (modo == PorCurso && i < 3);
    if (delModo || !valor.isEmpty()) condiciones.push_back(Condition::equal(campo, valor));
  }
  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("TNCG"));
  alumnos->setFilter(Condition::all(condiciones));
  auto facturac = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("FACTURAC"),
                                  QStringLiteral("EXPED"));
  std::unique_ptr<TableDataset> informe(TableDataset::openOn(
      &Principal.Bases, nullptr, data::kTavTerminal, base + u'1', QStringLiteral("TNCGAAN")));
  int filas = 0;
  alumnos->forEachRow([&] {
    const QString exped = data::text(*alumnos, QStringLiteral("EXPED")).trimmed();
    // Goes to the pupil's first line, as Contar does, but reads on through all of them.
    facturac->findNearest(alumnos->field(QStringLiteral("EXPED"))->asString());
    for (; !facturac->eof() && data::text(*facturac, QStringLiteral("EXPED")).trimmed() == exped;
         facturac->next()) {
      // A service report takes every line of the concept, whatever fare was chosen, while an
      // activity report takes only its code. A pupil with two matching lines appears twice.
      const bool toca = servicios_
                            ? facturac->field(QStringLiteral("CONCEPTO"))->asInteger() == concepto_
                            : data::text(*facturac, QStringLiteral("CC")).trimmed() == tarifa_;
      if (!toca) continue;
      informe->append();
      auto pon = [&](const char* campo, const QString& v) {
        data::Field* f = informe->field(QString::fromLatin1(campo));
        // Cuts the text to the size of its field, which matters above all for the long sort key.
        f->setValue(v.left(f->size()));
      };
      const QString tto = data::text(*alumnos, QStringLiteral("TTO")).trimmed();
      const QString nombre = data::text(*alumnos, QStringLiteral("APELLIDO1")).trimmed() + u' ' +
                             data::text(*alumnos, QStringLiteral("APELLIDO2")).trimmed() +
                             QStringLiteral(", ") +
                             data::text(*alumnos, QStringLiteral("NOMBRE")).trimmed();
      // Only the service report puts TTO before the name, and only when it is filled.
      pon("NOMBRE", servicios_ && !tto.isEmpty() ? tto + u' ' + nombre : nombre);
      for (const char* c : {"TURNO", "NIVEL", "CURSO", "GRUPO"})
        pon(c, data::text(*alumnos, QString::fromLatin1(c)).trimmed());
      pon("EXPED", exped);
      pon("CC", data::text(*facturac, QStringLiteral("CC")).trimmed());
      pon("EXPEDCC", data::text(*facturac, QStringLiteral("EXPEDCC")).trimmed());
      // Sort key of the report: shift, level, course and group, then surnames and name. The parts
      // are joined untrimmed, unlike the other fields, so any padding they have keeps them
      // aligned. The first four take up to 11 of the 61 characters, which leaves 50 for the names.
      QString clave;
      for (const char* c : {"TURNO", "NIVEL", "CURSO", "GRUPO", "APELLIDO1", "APELLIDO2", "NOMBRE"})
        clave += alumnos->field(QString::fromLatin1(c))->asString();
      pon("TNCGAAN", clave);
      if (servicios_)
        pon("DCONCEPTO", data::text(*facturac, QStringLiteral("DESCRIPCIO")).trimmed());
      informe->post();
      ++filas;
    }
    return true;
  });
  // Closes the table of pupils before the report is launched.
  informe.reset();
  // An activity nobody has gives no report.
  if (!servicios_ && filas == 0) return;

  data::createScratchTable(Principal.Bases, data::kTavTerminal, base + u'0',
                           {FieldDef::C(QStringLiteral("TITULO"), 50),
                            FieldDef::C(QStringLiteral("TURNO"), 1),
                            FieldDef::C(QStringLiteral("NIVEL"), 5),
                            FieldDef::C(QStringLiteral("CURSO"), 3),
                            FieldDef::C(QStringLiteral("GRUPO"), 2),
                            FieldDef::N(QStringLiteral("TIPO"), 1)});
  {
    // The block closes the heading table, so its single row is complete before the launch.
    std::unique_ptr<TableDataset> titulo(
        TableDataset::openOn(&Principal.Bases, nullptr, data::kTavTerminal, base + u'0'));
    titulo->append();
    // The title is the concept for services and the activity otherwise, cut to the 50 characters
    // of the field.
    titulo->field(QStringLiteral("TITULO"))
        ->setValue((servicios_ ? ConceptosComboBox : TarifasComboBox)->currentText().left(50));
    // The selection is stored under its own field names, so the heading table must have a field
    // for each of the four selectors. Blank ones are written too.
    for (int i = 0; i < seleccion_.size(); ++i)
      titulo->field(seleccion_[i].first)->setValue(seleccion_[i].second);
    // The mode goes as its number, which tells the template which of the three scopes was asked
    // for.
    titulo->field(QStringLiteral("TIPO"))->setValue(int(modo));
    titulo->post();
  }
  Principal.Servicios().LanzarInforme(servicios_ ? QStringLiteral("Inf_AlSe.TLA")
                                                 : QStringLiteral("Inf_AlAc.TLA"));
}

}  // namespace tav::services
