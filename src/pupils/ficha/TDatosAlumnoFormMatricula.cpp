// The pupil record: the pages "Matrícula" (subjects and pending subjects) and "Necesidades Educ.".
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Ficha.h"
#include "data/TableDataset.h"
#include "pupils/ficha/AsignaturasAlumno.h"
#include "pupils/ficha/TDatosAlumnoForm.h"
#include "pupils/ficha/TDatosAlumnoFormComun.h"
#include "ui/DbChoice.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::pupils {

using tav::data::TableDataset;
using tav::ui::GridColumn;
using tav::ui::NavButton;
using namespace datos_alumno;

// Lays out the subject grids and the special-needs controls, and links the subjects to the level,
// course and option boxes of the identity panel. Asignaturas_ takes the decisions: its checks
// return a CampoIdentidad, and EnfocarIdentidad moves the focus to that box. When the course
// changes, DarListaAsignaturas fetches the codes on offer and has ColumnasAsignaturas rebuild the
// subject grid. That grid is created in CrearMatricula, which must therefore run before either of
// them.
QWidget* TDatosAlumnoForm::CrearMatricula() {
  auto* pagina = new QWidget;
  Campos c(wwAlumnosTable, pagina);
  // Both grids get a navigator with the same six buttons, so a change to the set affects subjects
  // and pending subjects alike.
  auto navegador = [pagina](TableDataset* ds, const char* nombre) {
    return common::CrearNavegador(pagina, nombre, ds,
                                  NavButton::Prior | NavButton::Next | NavButton::Insert |
                                      NavButton::Delete | NavButton::Post | NavButton::Cancel);
  };

  wwDBGrid1 = common::CrearRejilla(pagina, "wwDBGrid1", wwAlumAsigTable);
  // The grid starts without a list of codes, which agrees with ListaAsignaturas_ being empty at
  // first; DarListaAsignaturas relies on the two matching.
  ColumnasAsignaturas(QStringList());
  // Entering the grid runs the enrolment check. If it names an identity box, the focus leaves the
  // grid for that box; with Ninguno it stays.
  connect(wwDBGrid1, &tav::ui::DbGrid::entered, this, [this] {
    tav::ui::guarded(this, [&] { EnfocarIdentidad(Asignaturas_->GuardaMatricula()); });
  });
  wwDBGrid2 = common::CrearRejilla(pagina, "wwDBGrid2", wwAlumAsigPtesTable);
  wwDBGrid2->setColumns({{.field = "ASIG", .title = "Cod.", .width = 5, .upperCase = true},
                         {.field = "Asignatura", .title = "Asignatura", .width = 28},
                         {.field = "CURSO", .title = "Cur.", .width = 4},
                         {.field = "ANULADA", .title = "Anul.", .width = 4}});

  auto* comunes = boton(pagina, "Comunes", "BotonComunes");
  auto* optativas = boton(pagina, "Optativas", "BotonOptativas");
  auto* pendientes = boton(pagina, "Pendientes", "BotonPendientes");
  auto* externas = boton(pagina, "Notas Externas", "BitBtn1");
  BotonesAlumno.insert(QStringLiteral("BitBtn1"), externas);
  // "Notas Externas" is left out of this mark because it just opens another form.
  for (QPushButton* b : {comunes, optativas, pendientes}) tav::ui::setWritesData(b);
  // "Comunes" and "Optativas" may answer with an identity box to focus, as the grid's entry check
  // does; "Pendientes" never moves the focus.
  tav::ui::connectGuarded(comunes, &QPushButton::clicked, this,
                          [this] { EnfocarIdentidad(Asignaturas_->BotonComunes()); });
  tav::ui::connectGuarded(optativas, &QPushButton::clicked, this,
                          [this] { EnfocarIdentidad(Asignaturas_->BotonOptativas()); });
  tav::ui::connectGuarded(pendientes, &QPushButton::clicked, this,
                          [this] { Asignaturas_->BotonPendientes(); });
  tav::ui::connectGuarded(externas, &QPushButton::clicked, this,
                          [this] { AbrirFormularioAlumno(QStringLiteral("TNotasExternasForm")); });

  auto* izquierda = new QVBoxLayout;
  izquierda->addWidget(new QLabel(QStringLiteral("Asignaturas del curso"), pagina));
  izquierda->addWidget(wwDBGrid1, 1);
  auto* barra1 = new QHBoxLayout;
  barra1->addWidget(navegador(wwAlumAsigTable, "NavegadorAsignaturas"));
  barra1->addWidget(comunes);
  barra1->addWidget(optativas);
  barra1->addStretch();
  izquierda->addLayout(barra1);

  auto* derecha = new QVBoxLayout;
  // ANCE also has a check box on the needs page. Both are bound to the same field of the pupil, so
  // they are two views of one value.
  derecha->addLayout(c.linea({{"", c.check("REPITE", "Repite")},
                              {"", c.check("AGOTACONV", "Agota Conv.")},
                              {"", c.check("DIVERSIFIC", "Diversific.")},
                              {"", c.check("ANCE", "ANCE")}}));
  derecha->addWidget(new QLabel(QStringLiteral("Asignaturas pendientes"), pagina));
  derecha->addWidget(wwDBGrid2, 1);
  auto* barra2 = new QHBoxLayout;
  barra2->addWidget(navegador(wwAlumAsigPtesTable, "NavegadorPendientes"));
  barra2->addWidget(pendientes);
  barra2->addWidget(externas);
  barra2->addStretch();
  derecha->addLayout(barra2);
  auto* nota = new QLabel(
      QStringLiteral("Si un alumno tiene una materia pendiente del curso anterior y la cambia por "
                     "otra al repetir o pasar de curso, debe anularse dicha materia en el curso "
                     "anterior"),
      pagina);
  nota->setWordWrap(true);
  derecha->addWidget(nota);

  auto* layout = new QHBoxLayout(pagina);
  // The widths are shared 3 to 2: of 1000 pixels, about 600 go to the course's subjects and 400 to
  // the pending ones.
  layout->addLayout(izquierda, 3);
  layout->addLayout(derecha, 2);
  return pagina;
}

// Replaces the whole set of columns, since the choices belong to the column's definition. With
// codes, "Cod." becomes a pick list where each code is both shown and stored; with an empty list
// it keeps its default editor.
void TDatosAlumnoForm::ColumnasAsignaturas(const QStringList& codigos) {
  GridColumn cod{.field = "ASIG", .title = "Cod.", .width = 5, .upperCase = true};
  if (!codigos.isEmpty()) {
    cod.editor = GridColumn::Editor::PickList;
    for (const QString& codigo : codigos) cod.pickList << qMakePair(codigo, codigo);
  }
  // In the type list the short label is shown and one letter is stored, so "Opt" is saved as "O"
  // and "MP" as "M".
  wwDBGrid1->setColumns(
      {cod,
       {.field = "Asignatura", .title = "Asignatura", .width = 30},
       {.field = "TIPO",
        .title = "Tipo",
        .width = 5,
        .editor = GridColumn::Editor::PickList,
        .pickList = {{"-", ""}, {"Com", "C"}, {"Esp", "E"}, {"Opt", "O"}, {"MP", "M"}}},
       {.field = "DIV", .title = "Div.", .width = 4, .upperCase = true},
       {.field = "EXENTA", .title = "Conv.", .width = 5, .upperCase = true},
       {.field = "ANULADA", .title = "Anul.", .width = 5}});
}

// The columns are laid out again only when the course offers other subjects.
void TDatosAlumnoForm::DarListaAsignaturas() {
  const QStringList lista = Asignaturas_->Desplegable();
  // The lists are compared element by element, so the same codes in another order count as a
  // change and the columns are rebuilt.
  if (lista == ListaAsignaturas_) return;
  ListaAsignaturas_ = lista;
  ColumnasAsignaturas(lista);
}

// Focusing one of these boxes also sets off its watcher from CrearIdentidad, which checks again
// whether the identity may be changed. Ninguno leaves the focus where it is.
void TDatosAlumnoForm::EnfocarIdentidad(CampoIdentidad campo) {
  switch (campo) {
    case CampoIdentidad::Nivel:
      wwNivelDBLookupCombo->setFocus();
      break;
    case CampoIdentidad::Curso:
      wwCursoDBEdit->setFocus();
      break;
    case CampoIdentidad::Opcion:
      OpcionDBComboBox->setFocus();
      break;
    case CampoIdentidad::Ninguno:
      break;
  }
}

// The four boxes are switched together, so the shift is locked along with level, course and
// option.
void TDatosAlumnoForm::HabilitarIdentidad(bool si) {
  for (QWidget* w : {static_cast<QWidget*>(wwNivelDBLookupCombo),
                     static_cast<QWidget*>(wwCursoDBEdit), static_cast<QWidget*>(OpcionDBComboBox)})
    w->setEnabled(si);
  // The shift box has no member and is looked up by name; if none is found, it is skipped
  // silently.
  if (auto* turno = findChild<QWidget*>(QStringLiteral("EditTURNO"))) turno->setEnabled(si);
}

QWidget* TDatosAlumnoForm::CrearNecesidades() {
  auto* pagina = new QWidget;
  Campos c(wwAlumnosTable, pagina);
  // The texts are for the user and the digit is what is stored: "Visual" puts "3" in DISCAPACID.
  // Changing a digit would alter the meaning of the pupils already recorded.
  DiscapacidadCombo = c.combo("DISCAPACID",
                              {{"Auditiva", "1"},
                               {"Motora", "2"},
                               {"Visual", "3"},
                               {"Psíquica", "4"},
                               {"T.G. personalidad (autismo, ...)", "5"},
                               {"Plurideficiencia", "6"},
                               {"Sobredotación intelectual", "7"}},
                              30);
  auto* anos = c.edit("N_DESFASE", 3);
  auto* etiquetaAnos = c.etiqueta("Años");
  // The years box and its label form one group, so both can be switched together. The cause of the
  // gap, CAUSA_DESF, is not part of it.
  ControlesDesfase = {anos, etiquetaAnos};

  auto* nee = new QGroupBox(QStringLiteral("Necesidades educativas especiales"), pagina);
  auto* n = new QVBoxLayout(nee);
  n->addLayout(c.linea({{"", c.check("ACNEE", "Nec. Educ. Especial")}, {"", DiscapacidadCombo}}));
  n->addLayout(c.linea({{"Fecha evaluación", c.fecha("DATE_EVAL")},
                        {"Evaluación psicopedagógica", c.edit("EVAL_PSICO", 56)}}));

  auto* comp = new QGroupBox(QStringLiteral("Compensación educativa"), pagina);
  auto* ce = new QVBoxLayout(comp);
  ce->addLayout(
      c.linea({{"", c.check("ANCE", "Comp. Educativa")}, {"Causa", c.edit("CAUSA_ANCE", 56)}}));
  ce->addLayout(c.linea(
      {{"", c.check("M_ETNICA", "Minoría étnica")}, {"", c.check("INMIGRANTE", "Inmigrante")}}));
  // This row is put together by hand because "Años" has to follow its box, while linea takes the
  // label ahead of the control.
  auto* desfase = new QHBoxLayout;
  desfase->addWidget(c.check("DESFASE", "Desfase escolar"));
  desfase->addWidget(anos);
  desfase->addWidget(etiquetaAnos);
  desfase->addWidget(c.etiqueta("Causa"));
  desfase->addWidget(c.edit("CAUSA_DESF", 50));
  desfase->addStretch();
  ce->addLayout(desfase);

  auto* logo = new QGroupBox(QStringLiteral("Logopedia"), pagina);
  auto* l = new QVBoxLayout(logo);
  l->addLayout(
      c.linea({{"", c.check("LOGOPEDIA", "Logopedia")}, {"Causa", c.edit("CAUSA_LOGO", 56)}}));

  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(nee);
  layout->addWidget(comp);
  layout->addWidget(logo);
  layout->addStretch();
  return pagina;
}

}  // namespace tav::pupils
