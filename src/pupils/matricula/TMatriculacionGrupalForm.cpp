/*
 * Enrols pupils of one of last year's groups in a group of the current year, all in one go. The
 * constructor locates last year's folder; BotonSeleccionarClick then fills TempMaMa with the
 * group's pupils and reveals the right-hand panel, and picking an option fills TempMaM2 with that
 * option's subjects. BotonMatricularClick collects the ticked rows of both work tables and hands
 * them to MatriculaGrupal. The target has to be settled from left to right, with the option last,
 * because a change of shift, level, course or group goes through vaciaOpcion and clears the
 * option.
 */
#include "pupils/matricula/TMatriculacionGrupalForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/AnosEscolares.h"
#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "data/Condition.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "pupils/matricula/MatriculaAlumnos.h"
#include "pupils/matricula/SeleccionCurso.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using data::Condition;
using data::TableDataset;
using dbf::FieldDef;
using ui::NavButton;

namespace {

const QString kTempMaMa = QStringLiteral("TempMaMa");
const QString kTempMaM2 = QStringLiteral("TempMaM2");

// Layout of the pupil work table. OK is the user's tick, MATRI tells whether the pupil is already
// enrolled this year, and COMUN and OPTAT count the subjects the pupil has now. The NOMBRE tag is
// the order in which BotonSeleccionarClick opens the table.
dbf::TableDef definicionAlumnos() {
  dbf::TableDef d;
  d.fields = {FieldDef::C(QStringLiteral("NOMBRE"), 45), FieldDef::L(QStringLiteral("OK")),
              FieldDef::C(QStringLiteral("EXPED"), 6),   FieldDef::L(QStringLiteral("MATRI")),
              FieldDef::N(QStringLiteral("COMUN"), 4),   FieldDef::N(QStringLiteral("OPTAT"), 4)};
  d.tags = {TagDeCampo(QStringLiteral("NOMBRE"))};
  return d;
}

// Layout of the subject work table, one row per subject of the chosen option. It is opened by the
// ORDEN tag, so the grid follows the plan's own order and not the subject codes.
dbf::TableDef definicionAsignaturas() {
  dbf::TableDef d;
  d.fields = {FieldDef::C(QStringLiteral("CODASG"), 4), FieldDef::C(QStringLiteral("NOMASG"), 40),
              FieldDef::C(QStringLiteral("TIPO"), 1), FieldDef::L(QStringLiteral("OK")),
              FieldDef::N(QStringLiteral("ORDEN"), 4)};
  d.tags = {TagDeCampo(QStringLiteral("TIPO")), TagDeCampo(QStringLiteral("ORDEN"))};
  return d;
}

// A plan value of an option's column: the kind given and whether it starts ticked.
std::pair<QString, bool> tipoDe(const QString& marca) {
  // Case matters for this letter, so both forms are compared before toUpper: "C" is a common
  // subject and "c" an optional one that starts ticked. Folded first, "c" would match nothing
  // below and lose both its type and its tick.
  if (marca == QLatin1String("C")) return {QStringLiteral("C"), true};
  if (marca == QLatin1String("c")) return {QStringLiteral("O"), true};
  // For the other letters case is ignored: "e" and "E" both give type E, unticked. An unknown mark
  // gives an empty type, and the subject is still listed, unticked.
  const QString m = marca.toUpper();
  if (m == QLatin1String("O") || m == QLatin1String("E") || m == QLatin1String("M"))
    return {m, false};
  return {QString(), false};
}

}  // namespace

TMatriculacionGrupalForm::TMatriculacionGrupalForm(common::ContextoPrincipal& principal,
                                                   QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("MatriculacionGrupalForm"));
  setWindowTitle(QStringLiteral("Matriculación masiva de Grupos del curso anterior"));
  resize(900, 640);

  // The previous year of this centre.
  for (const common::AnoEscolar& a : common::AnosDelCentro(Principal))
    if (a.Ano == Principal.Ano - 1) {
      // An empty carpetaAnterior_ means there is no previous year; the handlers of the left-hand
      // panel test it before opening tables there.
      carpetaAnterior_ = a.Carpeta;
      anoAnterior_ = a.Ano;
    }

  auto* anterior = new QGroupBox(QStringLiteral("Alumnos del Curso Anterior"), this);
  TurnoOldEdit = EdicionTurno(anterior, "TurnoOldEdit");
  NivelOldComboBox = ListaSeleccion(anterior, "NivelOldComboBox");
  CursoOldComboBox = ListaSeleccion(anterior, "CursoOldComboBox");
  GrupoOldComboBox = ListaSeleccion(anterior, "GrupoOldComboBox");
  AnoOldEdit = new QLineEdit(anterior);
  AnoOldEdit->setObjectName(QStringLiteral("AnoOldEdit"));
  AnoOldEdit->setReadOnly(true);
  AnoOldEdit->setMaximumWidth(60);
  BotonSeleccionar = new QPushButton(QStringLiteral("Seleccionar"), anterior);
  BotonSeleccionar->setObjectName(QStringLiteral("BotonSeleccionar"));
  RejillaAlumnos = new ui::DbGrid(anterior);
  RejillaAlumnos->setObjectName(QStringLiteral("RejillaAlumnos"));
  BotonMarcar = new QPushButton(QStringLiteral("Marcar Todos"), anterior);
  BotonMarcar->setObjectName(QStringLiteral("BotonMarcar"));
  BotonDesmarcar = new QPushButton(QStringLiteral("Desmarcar Todos"), anterior);
  BotonDesmarcar->setObjectName(QStringLiteral("BotonDesmarcar"));
  {
    auto* g = new QGridLayout(anterior);
    const QStringList t = {QStringLiteral("Turno"), QStringLiteral("Nivel"),
                           QStringLiteral("Curso"), QStringLiteral("Grupo"),
                           QStringLiteral("Año Acad.")};
    const QList<QWidget*> w = {TurnoOldEdit, NivelOldComboBox, CursoOldComboBox, GrupoOldComboBox,
                               AnoOldEdit};
    // Labels and widgets are paired by position, so both lists must keep the same length and
    // order.
    for (int i = 0; i < w.size(); ++i) {
      g->addWidget(new QLabel(t[i], anterior), 0, i);
      g->addWidget(w[i], 1, i);
    }
    g->addWidget(BotonSeleccionar, 1, 5);
    g->addWidget(RejillaAlumnos, 2, 0, 1, 6);
    auto* b = new QHBoxLayout;
    b->addWidget(BotonMarcar);
    b->addWidget(BotonDesmarcar);
    b->addStretch();
    g->addLayout(b, 3, 0, 1, 6);
  }

  PanelNuevo = new QGroupBox(QStringLiteral("Matrícula en el nuevo curso"), this);
  TurnoEdit = EdicionTurno(PanelNuevo, "TurnoEdit");
  NivelBoxEdit = ListaSeleccion(PanelNuevo, "NivelBoxEdit");
  CursoBoxEdit = ListaSeleccion(PanelNuevo, "CursoBoxEdit");
  GrupoBoxEdit = ListaSeleccion(PanelNuevo, "GrupoBoxEdit");
  // For display only: the year in use is taken from Principal.Ano, not from this text.
  AnoEdit = new QLineEdit(QString::number(Principal.Ano), PanelNuevo);
  AnoEdit->setObjectName(QStringLiteral("AnoEdit"));
  AnoEdit->setReadOnly(true);
  AnoEdit->setMaximumWidth(60);
  CheckBoxGrupo =
      new QCheckBox(QStringLiteral("Localización de Grupos en Nuevo Curso:"), PanelNuevo);
  CheckBoxGrupo->setObjectName(QStringLiteral("CheckBoxGrupo"));
  wwOpcionDBLookupCombo = ListaSeleccion(PanelNuevo, "wwOpcionDBLookupCombo");
  ModalidadLabel = new QLabel(PanelNuevo);
  ModalidadLabel->setObjectName(QStringLiteral("ModalidadLabel"));
  RejillaAsignaturas = new ui::DbGrid(PanelNuevo);
  RejillaAsignaturas->setObjectName(QStringLiteral("RejillaAsignaturas"));
  NavegadorAsignaturas = new ui::DbNavigator(PanelNuevo);
  // Rows can be walked, posted and cancelled but not inserted or deleted, since the subject list
  // comes from the plan of the option.
  NavegadorAsignaturas->setButtons(NavButton::First | NavButton::Prior | NavButton::Next |
                                   NavButton::Last | NavButton::Post | NavButton::Cancel);
  Instruccion1 = new QLabel(
      QStringLiteral("Marque las asignaturas de las quiere matricular a los alumnos seleccionados"),
      PanelNuevo);
  Instruccion2 = new QLabel(QStringLiteral("Una vez que esté conforme con las opciones "
                                           "seleccionadas pulse el botón \"Matricular\""),
                            PanelNuevo);
  BotonMatricular = new QPushButton(QStringLiteral("  &Matricular"), PanelNuevo);
  BotonMatricular->setObjectName(QStringLiteral("BotonMatricular"));
  {
    auto* g = new QGridLayout(PanelNuevo);
    const QStringList t = {QStringLiteral("Turno"),  QStringLiteral("Nivel"),
                           QStringLiteral("Curso"),  QStringLiteral("Grupo"),
                           QStringLiteral("Opción"), QStringLiteral("Año Acad.")};
    const QList<QWidget*> w = {TurnoEdit,    NivelBoxEdit,          CursoBoxEdit,
                               GrupoBoxEdit, wwOpcionDBLookupCombo, AnoEdit};
    // Paired by position as in the other panel; a field added to one list needs its label at the
    // same place in the other.
    for (int i = 0; i < w.size(); ++i) {
      g->addWidget(new QLabel(t[i], PanelNuevo), 0, i);
      g->addWidget(w[i], 1, i);
    }
    g->addWidget(CheckBoxGrupo, 2, 0, 1, 4);
    g->addWidget(ModalidadLabel, 2, 4, 1, 2);
    g->addWidget(RejillaAsignaturas, 3, 0, 1, 6);
    g->addWidget(NavegadorAsignaturas, 4, 0, 1, 3);
    g->addWidget(Instruccion1, 5, 0, 1, 6);
    g->addWidget(Instruccion2, 6, 0, 1, 5);
    g->addWidget(BotonMatricular, 6, 5);
  }
  BotonCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCerrar->setObjectName(QStringLiteral("BotonCerrar"));
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);

  auto* todo = new QVBoxLayout(this);
  auto* paneles = new QHBoxLayout;
  paneles->addWidget(anterior, 1);
  paneles->addWidget(PanelNuevo, 1);
  todo->addLayout(paneles, 1);
  auto* abajo = new QHBoxLayout;
  abajo->addStretch();
  abajo->addWidget(BotonCerrar);
  todo->addLayout(abajo);

  // currentTextChanged also fires when code changes a combo, not just the user, so methods that
  // refill the right-hand combos block signals where a cascade would get in the way.
  ui::connectGuarded(NivelOldComboBox, &QComboBox::currentTextChanged, this,
                     &TMatriculacionGrupalForm::NivelOldComboBoxChange);
  ui::connectGuarded(CursoOldComboBox, &QComboBox::currentTextChanged, this,
                     &TMatriculacionGrupalForm::CursoOldComboBoxChange);
  // The shift reloads the groups on Enter or on leaving the field rather than at each keystroke,
  // as every reload reads from the year's folder.
  ui::connectGuarded(TurnoOldEdit, &QLineEdit::editingFinished, this,
                     &TMatriculacionGrupalForm::CursoOldComboBoxChange);
  ui::connectGuarded(BotonSeleccionar, &QPushButton::clicked, this,
                     &TMatriculacionGrupalForm::BotonSeleccionarClick);
  ui::connectGuarded(BotonMarcar, &QPushButton::clicked, this,
                     &TMatriculacionGrupalForm::BotonMarcarClick);
  ui::connectGuarded(BotonDesmarcar, &QPushButton::clicked, this,
                     &TMatriculacionGrupalForm::BotonDesmarcarClick);
  ui::connectGuarded(NivelBoxEdit, &QComboBox::currentTextChanged, this,
                     &TMatriculacionGrupalForm::NivelBoxEditChange);
  ui::connectGuarded(CursoBoxEdit, &QComboBox::currentTextChanged, this,
                     &TMatriculacionGrupalForm::CursoBoxEditChange);
  ui::connectGuarded(TurnoEdit, &QLineEdit::editingFinished, this,
                     &TMatriculacionGrupalForm::CursoBoxEditChange);
  ui::connectGuarded(GrupoBoxEdit, &QComboBox::currentTextChanged, this,
                     &TMatriculacionGrupalForm::GrupoBoxEditChange);
  ui::connectGuarded(CheckBoxGrupo, &QCheckBox::clicked, this,
                     &TMatriculacionGrupalForm::CheckBoxGrupoClick);
  ui::connectGuarded(wwOpcionDBLookupCombo, &QComboBox::currentTextChanged, this,
                     &TMatriculacionGrupalForm::wwOpcionDBLookupComboChange);
  ui::connectGuarded(BotonMatricular, &QPushButton::clicked, this,
                     &TMatriculacionGrupalForm::BotonMatricularClick);

  // The form opens with just the selectors of the old group. The rest appears when
  // BotonSeleccionarClick finds pupils and is hidden again if a later search finds none.
  RejillaAlumnos->setVisible(false);
  BotonMarcar->setVisible(false);
  BotonDesmarcar->setVisible(false);
  PanelNuevo->setVisible(false);
  // Without a previous year the dialog still opens, but its level list stays empty and
  // BotonSeleccionarClick answers that the data are incomplete.
  if (carpetaAnterior_.isEmpty()) {
    ui::information(this, QStringLiteral("No existe un año anterior en su configuración"));
    return;
  }
  AnoOldEdit->setText(QString::number(anoAnterior_));
  RellenaLista(NivelOldComboBox, NivelesDe(carpetaAnterior_));
}

void TMatriculacionGrupalForm::NivelOldComboBoxChange() {
  if (carpetaAnterior_.isEmpty()) return;
  RellenaLista(CursoOldComboBox, CursosDe(carpetaAnterior_, NivelOldComboBox->currentText()));
  // Groups depend on the level as well as the course, so they are reloaded here without relying on
  // the course combo to signal a change.
  CursoOldComboBoxChange();
}

void TMatriculacionGrupalForm::CursoOldComboBoxChange() {
  if (carpetaAnterior_.isEmpty()) return;
  const QString nivel = NivelOldComboBox->currentText(), curso = CursoOldComboBox->currentText();
  // The shift is passed as typed and may be blank; it is not one of the values
  // BotonSeleccionarClick insists on.
  RellenaLista(GrupoOldComboBox,
               GruposElegibles(carpetaAnterior_, TurnoOldEdit->text(), nivel, curso));
}

void TMatriculacionGrupalForm::BotonSeleccionarClick() {
  const QString turnoOld = TurnoOldEdit->text().trimmed(), nivel = NivelOldComboBox->currentText(),
                curso = CursoOldComboBox->currentText(), grupo = GrupoOldComboBox->currentText();
  if (carpetaAnterior_.isEmpty() || nivel.isEmpty() || curso.isEmpty() || grupo.isEmpty()) {
    ui::information(this, QStringLiteral("Datos incompletos"));
    return;
  }
  // The grid lets go of the table while it is reopened and filled, and gets it back when the rows
  // are complete.
  RejillaAlumnos->setDataset(nullptr);
  ReabreTablaTrabajo(Principal, this, TempMaMa, kTempMaMa, definicionAlumnos(),
                     QStringLiteral("NOMBRE"));
  // Opened by EXPED because findKey below looks pupils up by that key. ALUMASG needs the same
  // order for its setRange.
  auto actuales = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                  QStringLiteral("EXPED"));
  auto asignaturas = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASG"),
                                     QStringLiteral("EXPED"));
  auto anteriores = data::openTable(Principal.Bases, carpetaAnterior_, QStringLiteral("ALUMNOS"));
  // All four values must match, the shift included, so a blank shift does not widen the search to
  // other shifts.
  anteriores->setFilter(Condition::equal(QStringLiteral("TURNO"), turnoOld) &&
                        Condition::equal(QStringLiteral("NIVEL"), nivel) &&
                        Condition::equal(QStringLiteral("CURSO"), curso) &&
                        Condition::equal(QStringLiteral("GRUPO"), grupo));
  // Rows are gathered in memory first and written to TempMaMa afterwards. conAsignaturas keeps a
  // pupil without subject rows apart from one whose count for a kind is zero.
  struct Fila {
    QString nombre, exped;
    bool matri;
    int comun, optat;
    bool conAsignaturas;
  };
  QVector<Fila> filas;
  anteriores->forEachRow([&] {
    const QString exped = data::text(*anteriores, "EXPED").trimmed();
    // Leaves out pupils with a withdrawal mark last year and those with no record in the current
    // year. findKey has a second job: it places actuales on the pupil, and the enrolment check
    // below reads ANO, NIVEL, CURSO, GRUPO and OPCION from that row, so it must run first.
    // Returning true goes on to the next row.
    if (!data::text(*anteriores, "BAJA").trimmed().isEmpty() || !actuales->findKey(exped))
      return true;
    Fila f{NombreCompleto(data::text(*anteriores, "APELLIDO1").trimmed(),
                          data::text(*anteriores, "APELLIDO2").trimmed(),
                          data::text(*anteriores, "NOMBRE").trimmed()),
           exped,
           EstaMatriculado(actuales->field(QStringLiteral("ANO"))->asInteger(),
                           data::text(*actuales, "NIVEL").trimmed(),
                           data::text(*actuales, "CURSO").trimmed(),
                           data::text(*actuales, "GRUPO").trimmed(),
                           data::text(*actuales, "OPCION").trimmed(), Principal.Ano),
           0,
           0,
           false};
    // Narrows ALUMASG to this pupil's rows; the range is set anew for each pupil.
    asignaturas->setRange(exped, exped);
    asignaturas->forEachRow([&] {
      if (data::text(*asignaturas, "ASIG").trimmed().isEmpty()) return true;
      // Type C in either case counts as common and anything else, a blank type included, as
      // optional: rows C, c, O and blank give COMUN 2 and OPTAT 2.
      f.conAsignaturas = true;
      (data::text(*asignaturas, "TIPO").trimmed().toUpper() == QLatin1String("C") ? f.comun
                                                                                  : f.optat)++;
      return true;
    });
    filas << f;
    return true;
  });
  for (const Fila& f : filas) {
    TempMaMa->append();
    TempMaMa->field(QStringLiteral("NOMBRE"))->setValue(f.nombre);
    // Every pupil starts ticked, so the user takes out exceptions instead of marking the whole
    // group.
    TempMaMa->field(QStringLiteral("OK"))->setValue(true);
    TempMaMa->field(QStringLiteral("EXPED"))->setValue(f.exped);
    TempMaMa->field(QStringLiteral("MATRI"))->setValue(f.matri);
    // Left unset for a pupil without subjects, rather than written as 0.
    if (f.conAsignaturas) {
      TempMaMa->field(QStringLiteral("COMUN"))->setValue(f.comun);
      TempMaMa->field(QStringLiteral("OPTAT"))->setValue(f.optat);
    }
    TempMaMa->post();
  }
  TempMaMa->first();
  RejillaAlumnos->setDataset(TempMaMa);
  // OK is the one column the user can change; the others inform the choice of whom to tick.
  RejillaAlumnos->setColumns(
      {{.field = QStringLiteral("NOMBRE"),
        .title = QStringLiteral("Alumno"),
        .width = 24,
        .readOnly = true},
       {.field = QStringLiteral("OK"), .title = QStringLiteral("Ok")},
       {.field = QStringLiteral("EXPED"), .title = QStringLiteral("Exped"), .readOnly = true},
       {.field = QStringLiteral("MATRI"), .title = QStringLiteral("Matr"), .readOnly = true},
       {.field = QStringLiteral("COMUN"), .title = QStringLiteral("Co."), .readOnly = true},
       {.field = QStringLiteral("OPTAT"), .title = QStringLiteral("Op."), .readOnly = true}});
  // One flag drives all four widgets, so an empty result also hides what an earlier search had
  // shown.
  const bool hay = !filas.isEmpty();
  RejillaAlumnos->setVisible(hay);
  BotonMarcar->setVisible(hay);
  BotonDesmarcar->setVisible(hay);
  PanelNuevo->setVisible(hay);
  if (!hay) {
    ui::information(this, QStringLiteral("No hay alumnos en el TNCG indicado"));
    return;
  }
  {
    // Refilling the combos would otherwise run their change handlers on half-built values. The
    // blockers end with this block, and the single vaciaOpcion after it sees the final state.
    const QSignalBlocker b1(NivelBoxEdit), b2(CursoBoxEdit), b3(GrupoBoxEdit);
    TurnoEdit->clear();
    RellenaLista(NivelBoxEdit, NivelesDe(Principal.PathDatos));
    NivelBoxEdit->setCurrentIndex(0);
    CursoBoxEdit->clear();
    GrupoBoxEdit->clear();
  }
  vaciaOpcion();
}

void TMatriculacionGrupalForm::BotonMarcarClick() {
  // TempMaMa is already open here, because the button stays hidden until BotonSeleccionarClick has
  // filled it.
  MarcaTodas(TempMaMa, QStringLiteral("OK"), true);
}

void TMatriculacionGrupalForm::BotonDesmarcarClick() {
  MarcaTodas(TempMaMa, QStringLiteral("OK"), false);
}

// Takes the right-hand panel back to the point where no option is chosen: rebuilds the option list
// for the current level and course and hides everything that depends on an option. TempMaM2 keeps
// its old rows, but BotonMatricularClick refuses a blank option and picking one rebuilds the
// table.
void TMatriculacionGrupalForm::vaciaOpcion() {
  {
    // Keeps wwOpcionDBLookupComboChange from running while the list is rebuilt; the hiding below
    // does the reset in its place.
    const QSignalBlocker b(wwOpcionDBLookupCombo);
    wwOpcionDBLookupCombo->clear();
    // The blank item comes first and so becomes the current one, which makes the user choose an
    // option even when there is just one.
    wwOpcionDBLookupCombo->addItem(QString());
    // MODAL is keyed by level and course joined without a separator: level "ESO" and course "3"
    // look for "ESO3". Both parts are required, as one alone would not form a full key.
    const QString nivCur = NivelBoxEdit->currentText() + CursoBoxEdit->currentText();
    if (!NivelBoxEdit->currentText().isEmpty() && !CursoBoxEdit->currentText().isEmpty()) {
      auto modal = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("MODAL"),
                                   QStringLiteral("OPCION"));
      modal->setFilter(Condition::equal(QStringLiteral("NIVCUR"), nivCur));
      modal->forEachRow([&] {
        wwOpcionDBLookupCombo->addItem(data::text(*modal, "OPCION").trimmed());
        return true;
      });
    }
  }
  ModalidadLabel->setVisible(false);
  RejillaAsignaturas->setVisible(false);
  NavegadorAsignaturas->setVisible(false);
  Instruccion1->setVisible(false);
  Instruccion2->setVisible(false);
  BotonMatricular->setVisible(false);
  // Disabled as well as hidden; wwOpcionDBLookupComboChange is where it is enabled again.
  BotonMatricular->setEnabled(false);
}

void TMatriculacionGrupalForm::NivelBoxEditChange() {
  RellenaCursosCallando(CursoBoxEdit, Principal.PathDatos, NivelBoxEdit->currentText());
  // Called directly so that groups and options follow the new level whether or not the course
  // combo signals a change.
  CursoBoxEditChange();
}

void TMatriculacionGrupalForm::CursoBoxEditChange() {
  const QString nivel = NivelBoxEdit->currentText(), curso = CursoBoxEdit->currentText();
  {
    // Stops the refill from reaching GrupoBoxEditChange, which would rebuild the options at each
    // step; they are rebuilt once, after the block.
    const QSignalBlocker b(GrupoBoxEdit);
    // Ticked: the groups this year's pupils have; else those of last year's.
    const QString carpeta = CheckBoxGrupo->isChecked() || carpetaAnterior_.isEmpty()
                                ? Principal.PathDatos
                                : carpetaAnterior_;
    // The folder decides just which group names are offered; the enrolment itself is made in the
    // current year either way.
    RellenaLista(GrupoBoxEdit, GruposElegibles(carpeta, TurnoEdit->text(), nivel, curso));
  }
  vaciaOpcion();
}

// Options do not depend on the group, but the button that enrols is enabled only at the moment an
// option is picked. Clearing the option makes the user pick it again with the new group in place,
// and so repeats that check.
void TMatriculacionGrupalForm::GrupoBoxEditChange() { vaciaOpcion(); }

void TMatriculacionGrupalForm::CheckBoxGrupoClick() {
  // The tick changes the folder the groups are read from, so the list is rebuilt; focus then moves
  // there for the group to be chosen again.
  CursoBoxEditChange();
  GrupoBoxEdit->setFocus();
}

void TMatriculacionGrupalForm::wwOpcionDBLookupComboChange() {
  const QString opcion = wwOpcionDBLookupCombo->currentText();
  // Going back to the blank item builds no subject list; BotonMatricularClick does not accept an
  // empty option.
  if (opcion.isEmpty()) {
    ModalidadLabel->setVisible(false);
    return;
  }
  const QString nivCur = NivelBoxEdit->currentText() + CursoBoxEdit->currentText();
  auto modal = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("MODAL"));
  modal->setFilter(Condition::equal(QStringLiteral("NIVCUR"), nivCur) &&
                   Condition::equal(QStringLiteral("OPCION"), opcion));
  if (modal->first() && !modal->eof()) {
    ModalidadLabel->setText(data::text(*modal, "MODALIDAD").trimmed() + QStringLiteral(". ") +
                            data::text(*modal, "SUBMODAL").trimmed());
    ModalidadLabel->setVisible(true);
  }
  // Both the grid and the navigator are attached to TempMaM2, so both are released before it is
  // reopened and attached again once it is filled.
  RejillaAsignaturas->setDataset(nullptr);
  NavegadorAsignaturas->setDataset(nullptr);
  ReabreTablaTrabajo(Principal, this, TempMaM2, kTempMaM2, definicionAsignaturas(),
                     QStringLiteral("ORDEN"));
  auto plan = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ASIGCUR"));
  // The same joined level and course as in MODAL, though the field is spelt NIV_CUR in this table.
  plan->setFilter(Condition::equal(QStringLiteral("NIV_CUR"), nivCur));
  // The plan has one column per option, named after it: option "2" reads OPC_2. If the column does
  // not exist, no rows are gathered and the subject grid comes up empty.
  const QString columna = QStringLiteral("OPC_") + opcion;
  struct Fila {
    QString cod;
    int orden;
    QString marca;
  };
  QVector<Fila> filas;
  if (plan->findField(columna))
    plan->forEachRow([&] {
      // A blank mark means the subject does not belong to this option, and it is left out
      // altogether.
      const QString marca = plan->field(columna)->asString().trimmed();
      if (!marca.isEmpty())
        filas << Fila{data::text(*plan, "CODASIG").trimmed(),
                      plan->field(QStringLiteral("ORDEN"))->asInteger(), marca};
      return true;
    });
  for (const Fila& f : filas) {
    // The mark sets the type and the initial tick: "C" and "c" start ticked, while O, E and M wait
    // for the user.
    const auto [tipo, ok] = tipoDe(f.marca);
    TempMaM2->append();
    TempMaM2->field(QStringLiteral("CODASG"))->setValue(f.cod);
    TempMaM2->field(QStringLiteral("ORDEN"))->setValue(f.orden);
    TempMaM2->field(QStringLiteral("NOMASG"))
        ->setValue(NombreAsignatura(Principal.PathDatos, f.cod));
    TempMaM2->field(QStringLiteral("TIPO"))->setValue(tipo);
    TempMaM2->field(QStringLiteral("OK"))->setValue(ok);
    TempMaM2->post();
  }
  TempMaM2->first();
  RejillaAsignaturas->setDataset(TempMaM2);
  NavegadorAsignaturas->setDataset(TempMaM2);
  // Only OK can be edited. The pick list pairs each type letter that tipoDe can give with its
  // Spanish word; an empty type has no entry.
  RejillaAsignaturas->setColumns(
      {{.field = QStringLiteral("CODASG"), .title = QStringLiteral("Código"), .readOnly = true},
       {.field = QStringLiteral("NOMASG"),
        .title = QStringLiteral("Asignatura"),
        .width = 30,
        .readOnly = true},
       {.field = QStringLiteral("TIPO"),
        .title = QStringLiteral("Tipo"),
        .readOnly = true,
        .editor = ui::GridColumn::Editor::PickList,
        .pickList = {{QStringLiteral("común"), QStringLiteral("C")},
                     {QStringLiteral("optativa"), QStringLiteral("O")},
                     {QStringLiteral("específ."), QStringLiteral("E")},
                     {QStringLiteral("mod.prof."), QStringLiteral("M")}}},
       {.field = QStringLiteral("OK"), .title = QStringLiteral("OK")}});
  for (QWidget* w : std::initializer_list<QWidget*>{RejillaAsignaturas, NavegadorAsignaturas,
                                                    Instruccion1, Instruccion2, BotonMatricular})
    w->setVisible(true);
  // Judged once, when the option is picked. It stays valid because a later change of level, course
  // or group disables the button through vaciaOpcion.
  BotonMatricular->setEnabled(!NivelBoxEdit->currentText().isEmpty() &&
                              !CursoBoxEdit->currentText().isEmpty() &&
                              !GrupoBoxEdit->currentText().isEmpty());
}

void TMatriculacionGrupalForm::BotonMatricularClick() {
  // Taken from the widgets at the moment of the click. The shift is trimmed and may be empty; the
  // other four values are required below.
  const Matricula nueva{TurnoEdit->text().trimmed(), NivelBoxEdit->currentText(),
                        CursoBoxEdit->currentText(), GrupoBoxEdit->currentText(),
                        wwOpcionDBLookupCombo->currentText()};
  // The work tables are also tested because they do not exist until a group has been selected and
  // an option picked.
  if (!TempMaMa || !TempMaM2 || nueva.Nivel.isEmpty() || nueva.Curso.isEmpty() ||
      nueva.Grupo.isEmpty() || nueva.Opcion.isEmpty()) {
    ui::information(this, QStringLiteral("Datos incompletos"));
    return;
  }
  // A tick just changed may still be in the cell editor or in a row not yet posted. The grids hand
  // over their edits first and the tables settle their rows next; only then are the ticks read.
  RejillaAlumnos->commitEdit();
  RejillaAsignaturas->commitEdit();
  TempMaMa->checkBrowseMode();
  TempMaM2->checkBrowseMode();
  QVector<AlumnoAMatricular> alumnos;
  QStringList yaMatriculados;
  TempMaMa->forEachRow([&] {
    if (TempMaMa->field(QStringLiteral("OK"))->asBoolean()) {
      alumnos.append(
          {data::text(*TempMaMa, "EXPED").trimmed(), data::text(*TempMaMa, "NOMBRE").trimmed()});
      // MATRI was worked out when the group was selected, so this list serves the warning; the
      // closing summary uses the count MatriculaGrupal returns.
      if (TempMaMa->field(QStringLiteral("MATRI"))->asBoolean())
        yaMatriculados << data::text(*TempMaMa, "NOMBRE").trimmed();
    }
    return true;
  });
  // Unticked subjects are dropped here, whatever their type, so a common subject the user has
  // unticked is not passed on.
  QVector<AsignaturaAMatricular> asignaturas;
  TempMaM2->forEachRow([&] {
    if (TempMaM2->field(QStringLiteral("OK"))->asBoolean())
      asignaturas.append(
          {data::text(*TempMaM2, "CODASG").trimmed(), data::text(*TempMaM2, "TIPO").trimmed()});
    return true;
  });
  // The warning with the names comes before the question only if someone ticked is already
  // enrolled; with two such pupils it gives the number 2 and then one name per line.
  QString pregunta;
  if (!yaMatriculados.isEmpty())
    pregunta = QStringLiteral(
                   "ATENCIÓN: %1 de los alumnos marcados ya están matriculados en "
                   "este curso y su matrícula se sustituirá:\n%2\n\n")
                   .arg(yaMatriculados.size())
                   .arg(yaMatriculados.join(u'\n'));
  pregunta +=
      QStringLiteral("¿Está seguro de realizar la Matrícula con las condiciones establecidas?");
  // Replacing enrolments deletes their subjects with their grades: not on a hasty Enter.
  if (ui::messageBox(this, pregunta, QStringLiteral("Matriculación Masiva"), ui::Icon::Question,
                     ui::Button::Ok | ui::Button::Cancel,
                     yaMatriculados.isEmpty() ? ui::Button::Ok : ui::Button::Cancel) !=
      ui::Button::Ok)
    return;
  // Reached only after Ok. Until this call the form has written to its own work tables and not to
  // the enrolments.
  const ResultadoMatriculaGrupal r = MatriculaGrupal(Principal, alumnos, nueva, asignaturas);
  // Pupils refused because of grades or absences are named one by one, ahead of the totals, since
  // each must be dealt with from the pupil's own record.
  QStringList lineas;
  for (const QString& nombre : r.ConNotasOFaltas)
    lineas << QStringLiteral("ATENCION: ") + nombre +
                  QStringLiteral(
                      " tiene Notas y/o Faltas en el curso actual.\n\rLos cambios "
                      "deben realizarse desde la Ficha del alumno");
  lineas << QStringLiteral("Alumnos matriculados: %1 (ya matriculados antes: %2).")
                .arg(r.Matriculados)
                .arg(r.YaMatriculados)
         << QStringLiteral("Alumnos no matriculados por tener notas y/o faltas: %1.")
                .arg(r.ConNotasOFaltas.size())
         << QStringLiteral("Asignaturas añadidas: %1.").arg(r.AsignaturasAnadidas);
  // A pupil listed in TempMaMa may be gone from the current year by the time of the enrolment; the
  // line is added only when that happened.
  if (r.NoEncontrados > 0)
    lineas
        << QStringLiteral("Alumnos que ya no están en el curso actual: %1.").arg(r.NoEncontrados);
  // The dialog stays open for another group. The pupil list is not reloaded here, so its MATRI
  // column and counts date from the last selection.
  ui::information(this, lineas.join(u'\n'), QStringLiteral("Matriculación Masiva"));
}

}  // namespace tav::pupils
