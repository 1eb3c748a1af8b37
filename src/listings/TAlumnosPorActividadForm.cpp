/*
 * Shows and prints the pupils billed for one extracurricular activity. FormCreate loads the
 * activities into two parallel lists, and the position chosen in the combo gives the code that
 * both the count and the print use. The count walks the billing lines of that code, looks up each
 * pupil under the chosen shift, level, course and group, and writes those accepted to a temporary
 * table that the grid then opens. The print button stays hidden until a count has listed somebody.
 * Changing a choice refills the dependent lists but does not count again.
 */
#include "TAlumnosPorActividadForm.h"

#include <QComboBox>
#include <QLabel>
#include <QSet>
#include <QToolButton>
#include <optional>

#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using dbf::FieldDef;

namespace {
constexpr int kActividades = 6;  // the kind of service of the extracurricular activities
}

// The count creates this table anew and the grid opens it on the tag NOMBRE, so a field renamed
// here must also be renamed in the columns given to AbrirResultado.
DefinicionTabla TAlumnosPorActividadForm::Tabla() {
  return {QStringLiteral("TempAA"),
          {FieldDef::C("NOMBRE", 45), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5),
           FieldDef::C("CURSO", 3), FieldDef::C("GRUPO", 2), FieldDef::C("EXPED", 6)},
          TagsDe({QStringLiteral("NOMBRE")})};
}

// FormCreate comes last because it fills ActividadesComboBox, which has to exist by then.
TAlumnosPorActividadForm::TAlumnosPorActividadForm(common::ContextoPrincipal& principal,
                                                   QWidget* parent)
    : QDialog(parent), Panel(this, {}), Principal(principal) {
  setWindowTitle(QStringLiteral("Alumnos por Actividades"));
  Panel.BotonContar->setText(QStringLiteral("&Mostrar"));
  Panel.BotonImprimir->setText(QStringLiteral("&Imprimir"));
  Panel.BotonImprimir->setObjectName(QStringLiteral("BotonImprimirGrupo"));
  Panel.BotonImprimir->setToolTip(
      QStringLiteral("Imprimir los alumnos del Grupo activo inscritos en la actividad"));
  Panel.BotonImprimir->setEnabled(true);
  // The button is enabled but hidden; BotonContarClick shows it together with the grid once there
  // are rows to print.
  ui::showControls({Panel.BotonImprimir}, false);
  ActividadesComboBox = new QComboBox(this);
  ActividadesComboBox->setObjectName(QStringLiteral("ActividadesComboBox"));
  ActividadesComboBox->setMinimumWidth(200);
  Panel.AnadirEleccion(QStringLiteral("Actividad"), ActividadesComboBox);
  // No slot of this form recounts when a choice changes, so the grid may still show the earlier
  // conditions until the button is pressed.
  auto* aviso = new QLabel(QStringLiteral("Cada vez que cambie las condiciones, pulse de nuevo el "
                                          "botón \"Mostrar\"."),
                           this);
  aviso->setObjectName(QStringLiteral("Label4"));
  aviso->setWordWrap(true);
  Panel.AnadirFila(aviso);
  ui::connectGuarded(Panel.NivelBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TAlumnosPorActividadForm::NivelBoxEditChange);
  ui::connectGuarded(Panel.CursoBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TAlumnosPorActividadForm::CursoBoxEditChange);
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TAlumnosPorActividadForm::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TAlumnosPorActividadForm::BotonImprimirGrupoClick);
  FormCreate();
}

TAlumnosPorActividadForm::~TAlumnosPorActividadForm() = default;

void TAlumnosPorActividadForm::FormCreate() {
  // The leading empty entry lets the user leave the level open.
  PonerLista(Panel.NivelBoxEdit, QStringList{QString()} + ListaNiveles(Principal.Bases));
  auto tarifas = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("TARIFAS"),
                                 QStringLiteral("CONCEPTO"));
  // The range works on the tag CONCEPTO, which limits the loop to the rows of this one kind of
  // service.
  tarifas->setRange(kActividades, kActividades);
  for (bool hay = tarifas->first(); hay; hay = tarifas->next()) {
    // Both lists grow in the same step and the combo is filled in that order. Sorting the combo or
    // skipping an entry in one list would make Codigos.value(currentIndex()) return the code of
    // another activity.
    Descripciones << data::text(*tarifas, QStringLiteral("DESCRIPCIO"));
    Codigos << data::text(*tarifas, QStringLiteral("CODIGO"));
  }
  ActividadesComboBox->addItems(Descripciones);
  // Adding items to an empty combo selects the first one. Setting -1 undoes that, so
  // BotonContarClick can tell that no activity has been chosen yet.
  ActividadesComboBox->setCurrentIndex(-1);
}

void TAlumnosPorActividadForm::NivelBoxEditChange() {
  PonerLista(Panel.CursoBoxEdit, QStringList{QString()} + ListaCursos(Principal.Bases, Panel.Nivel()));
}

// Groups are offered only when both level and course are chosen; otherwise the empty list clears
// the box.
void TAlumnosPorActividadForm::CursoBoxEditChange() {
  QStringList grupos;
  if (!Panel.Nivel().isEmpty() && !Panel.Curso().isEmpty()) {
    grupos = ListaGruposPorClave(Principal, Panel.Turno(), Panel.Nivel(), Panel.Curso());
    // Relies on ListaGruposPorClave putting an entry of its own first, since removeFirst needs a
    // list that is not empty.
    grupos.removeFirst();  // this list offers no empty entry of its own
  }
  PonerLista(Panel.GrupoBoxEdit, grupos);
}

// Checks first that an activity is chosen, then that it has billing lines, and only then replaces
// the previous result.
void TAlumnosPorActividadForm::BotonContarClick() {
  if (ActividadesComboBox->currentIndex() < 0) {
    ui::showMessage(this, QStringLiteral("DATOS INCOMPLETOS.\r\nIndique una ACTIVIDAD EXTAESCOLAR"));
    return;
  }
  // By position: two activities may share a description, never a code.
  const QString codigo = Codigos.value(ActividadesComboBox->currentIndex());
  auto facturac = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("FACTURAC"),
                                  QStringLiteral("CODIGO"));
  // The code alone does not settle the kind of service; the loop below tests CC for that.
  facturac->setFilter(data::Condition::equal(QStringLiteral("CODIGO"), codigo));
  FiltroAlumnos filtro;
  filtro.igual(QStringLiteral("TURNO"), Panel.Turno())
      .igual(QStringLiteral("NIVEL"), Panel.Nivel())
      .igual(QStringLiteral("CURSO"), Panel.Curso())
      .igual(QStringLiteral("GRUPO"), Panel.Grupo());
  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("EXPED"));
  // With no shift, level, course or group chosen the condition is empty and the pupils are left
  // unfiltered.
  if (!filtro.condicion().isEmpty()) alumnos->setFilter(filtro.condicion());
  if (facturac->isEmpty()) {
    ui::showMessage(this, QStringLiteral("No existen alumnos inscritos en la Actividad seleccionada"));
    return;
  }
  ui::showControls({Panel.RecuentosDBGrid, Panel.BotonImprimir}, false);
  // Held in an optional so that the wait cursor can be ended early, before a message box waits for
  // the user.
  std::optional<ui::HourglassCursor> reloj(std::in_place);
  // The earlier result was opened on the same temporary table, so it is closed before RecrearTabla
  // makes that table again.
  Panel.CerrarResultado();
  const DefinicionTabla def = Tabla();
  const QString ruta = RecrearTabla(Principal, def);
  int listados = 0;
  {
    // The enclosing block releases this handle before AbrirResultado opens the same path for the
    // grid.
    auto tabla = dbf::Table::open(ruta);
    // CC joins the kind of service and the code: kind 6 and code "012" give "6012".
    const QString cc = QString::number(kActividades) + codigo;
    QSet<QString> vistos;  // a pupil billed twice for the activity is one pupil in it
    for (bool hay = facturac->first(); hay; hay = facturac->next()) {
      const QString exped = data::text(*facturac, QStringLiteral("EXPED"));
      // The order matters: findKey moves alumnos to the pupil of this billing line, and the
      // withdrawal and group tests then read that row. Because alumnos carries the filter, a pupil
      // outside the chosen conditions is not found and is skipped.
      if (data::text(*facturac, QStringLiteral("CC")) != cc || vistos.contains(exped) ||
          !alumnos->findKey(exped) || EsBaja(*alumnos) ||
          !GrupoDelAlumnoPermitido(Principal, *alumnos))
        continue;
      // Noted only once accepted, so a second billing line of the same pupil adds no second row.
      vistos.insert(exped);
      auto fila = tabla->blank();
      EscribirAlumno(*alumnos, fila);
      fila.setValue(QStringLiteral("EXPED"), data::text(*alumnos, QStringLiteral("EXPED")));
      tabla->append(fila);
      ++listados;
    }
  }
  // Grid and print button were hidden before the walk and stay hidden on this return, so an empty
  // result cannot be printed.
  if (listados == 0) {
    // Billing lines, but nobody of the chosen shift, level, course and group still at school.
    reloj.reset();
    ui::showMessage(this, kNoHayAlumnos);
    return;
  }
  Panel.AbrirResultado(ruta, QStringLiteral("NOMBRE"),
                       {{.field = "EXPED", .title = "Exped.", .width = 6},
                        {.field = "TURNO", .title = "Turno", .width = 1},
                        {.field = "NIVEL", .title = "Nivel", .width = 5},
                        {.field = "CURSO", .title = "Curso", .width = 3},
                        {.field = "GRUPO", .title = "Grupo", .width = 2},
                        {.field = "NOMBRE", .title = "Alumno/a", .width = 45}});
  Panel.TablaRecuentos->first();
  Panel.BotonImprimir->setEnabled(true);
  ui::showControls({Panel.RecuentosDBGrid, Panel.BotonImprimir}, true);
}

// Finds the activity's dates, hours and teacher again in TARIFAS and prints them with the panel's
// current choices as title data.
void TAlumnosPorActividadForm::BotonImprimirGrupoClick() {
  // The chosen activity's own row (kind of service and code), not the first of its description.
  auto tarifas = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("TARIFAS"),
                                 QStringLiteral("CC"));
  const QString codigo = Codigos.value(ActividadesComboBox->currentIndex());
  // With nothing chosen the index is -1 and value() returns an empty string, so the print ends
  // without a message, as it does when the activity's row is no longer found.
  if (codigo.isEmpty() || !tarifas->findKey(QString::number(kActividades) + codigo)) return;
  auto profesor = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("PROFESOR"),
                                  QStringLiteral("CLAVE"));
  const QString prof = data::text(*tarifas, QStringLiteral("PROF"));
  // An activity without a teacher, or with a key not found in PROFESOR, prints with an empty name.
  const QString nombreProf = !prof.isEmpty() && profesor->findKey(prof)
                                 ? data::text(*profesor, QStringLiteral("NOMBRE"))
                                 : QString();
  // The names in the value list must match the declared fields; note that DHORA and HHORA take
  // their values from D_HORA and H_HORA of TARIFAS.
  Imprimir(Principal,
           {QStringLiteral("TempAA0"),
            {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5),
             FieldDef::C("CURSO", 3), FieldDef::C("GRUPO", 2), FieldDef::D("DESDE"),
             FieldDef::D("HASTA"), FieldDef::N("DHORA", 4), FieldDef::N("HHORA", 4),
             FieldDef::C("PROF", 40)},
            {}},
           {{QStringLiteral("TITULO"), ActividadesComboBox->currentText()},
            {QStringLiteral("TURNO"), Panel.Turno()},
            {QStringLiteral("NIVEL"), Panel.Nivel()},
            {QStringLiteral("CURSO"), Panel.Curso()},
            {QStringLiteral("GRUPO"), Panel.Grupo()},
            {QStringLiteral("DESDE"), tarifas->field(QStringLiteral("DESDE"))->value()},
            {QStringLiteral("HASTA"), tarifas->field(QStringLiteral("HASTA"))->value()},
            {QStringLiteral("DHORA"), tarifas->field(QStringLiteral("D_HORA"))->asInteger()},
            {QStringLiteral("HHORA"), tarifas->field(QStringLiteral("H_HORA"))->asInteger()},
            {QStringLiteral("PROF"), nombreProf}},
           QStringLiteral("InfAlxAc.TLA"));
}

}  // namespace tav::listings
