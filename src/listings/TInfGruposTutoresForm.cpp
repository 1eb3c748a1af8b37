/*
 * Lists the pupils of one group for its tutor, on screen and as a printed report. Choosing a level
 * fills the courses and choosing a course fills the groups. The count button runs Contar, which
 * hands ContarAlumnos the work table of Listado, a filter made from the boxes and a callback that
 * fills one pupil's row. That callback looks subjects up in two tables which the constructor opens
 * and the form keeps. Printing passes the chosen class, the heading table of TablaTitulo and the
 * template to Imprimir.
 */
#include "TInfGruposTutoresForm.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using dbf::FieldDef;

DefinicionListado TInfGruposTutoresForm::Listado() {
  DefinicionListado d;
  // NOMPADRE and NOMMADRE go into the work table without a grid column, so the values Contar
  // writes in them are not seen on screen. A column added to the grid needs its field here.
  d.tabla = {QStringLiteral("TempIGTu"),
             CamposGrupo(35) << FieldDef::C("NOMPADRE", 35) << FieldDef::C("NOMMADRE", 35),
             TagsDe({QStringLiteral("NOMBRE")})};
  d.ordenGrid = QStringLiteral("NOMBRE");
  d.columnas = {{.field = "NOMBRE", .title = "Nombre", .width = 35},
                {.field = "OPCION", .title = "Op.", .width = 1},
                {.field = "ASIGNATUR", .title = "Asignaturas", .width = 50},
                {.field = "REPITE", .title = "Re-~pite", .width = 2},
                {.field = "AGOTACONV", .title = "Agota~Conv.", .width = 2},
                {.field = "PENDIENTES", .title = "PENDIENTES", .width = 15}};
  // The tutor sees the whole group: pupils who have left stay on the list.
  d.incluirBajas = true;
  d.tagAlumnos = QStringLiteral("EXPED");
  return d;
}

DefinicionTabla TInfGruposTutoresForm::TablaTitulo() {
  // The heading has a table of its own, apart from the pupils' rows, and its field names are the
  // keys BotonImprimirClick uses.
  return {QStringLiteral("TempIGT0"),
          {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5),
           FieldDef::C("CURSO", 3), FieldDef::C("GRUPO", 2)},
          {}};
}

TInfGruposTutoresForm::TInfGruposTutoresForm(common::ContextoPrincipal& principal,
                                             QWidget* parent)
    : QDialog(parent), Panel(this, {}), Principal(principal) {
  setWindowTitle(QStringLiteral("Alumnos por Grupos (Información para Tutores)"));
  DivisionesRadioButton =
      new QRadioButton(QStringLiteral("incluir información sobre Divisiones"), this);
  DivisionesRadioButton->setObjectName(QStringLiteral("DivisionesRadioButton"));
  Panel.AnadirFila(DivisionesRadioButton);
  Panel.ColumnasFijas = 1;
  // Opened on the EXPED tag because the callback in Contar asks for a pupil's subjects by record
  // number, and opened once so that a count does not reopen them for every pupil.
  AlumAsigTable = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASG"),
                                  QStringLiteral("EXPED"));
  AlumAsigPtesTable = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASGP"),
                                      QStringLiteral("EXPED"));
  ui::connectGuarded(Panel.NivelBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TInfGruposTutoresForm::NivelBoxEditChange);
  ui::connectGuarded(Panel.CursoBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TInfGruposTutoresForm::CursoBoxEditChange);
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TInfGruposTutoresForm::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TInfGruposTutoresForm::BotonImprimirClick);
  // Runs last: if filling the level box changes its index, the handlers are connected and the
  // tables open by then.
  FormCreate();
}

TInfGruposTutoresForm::~TInfGruposTutoresForm() = default;

void TInfGruposTutoresForm::FormCreate() {
  PonerLista(Panel.NivelBoxEdit, ListaNiveles(Principal.Bases));
}

void TInfGruposTutoresForm::NivelBoxEditChange() {
  PonerLista(Panel.CursoBoxEdit, ListaCursos(Principal.Bases, Panel.Nivel()));
}

void TInfGruposTutoresForm::CursoBoxEditChange() {
  // Groups are looked for only inside a level and course; while either is empty the box is given
  // an empty list, so it does not go on offering the groups of an earlier choice.
  PonerLista(Panel.GrupoBoxEdit,
             Panel.Nivel().isEmpty() || Panel.Curso().isEmpty()
                 ? QStringList()
                 : ListaGruposAlumnos(Principal.Bases, Panel.Turno(), Panel.Nivel(),
                                      Panel.Curso()));
}

void TInfGruposTutoresForm::BotonContarClick() {
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

void TInfGruposTutoresForm::Contar() {
  Panel.Label2->setVisible(false);
  if (Panel.Nivel().isEmpty() || Panel.Curso().isEmpty() || Panel.Grupo().isEmpty()) {
    ui::showMessage(this, kDatosIncompletos +
                              QStringLiteral("Al menos debe indicar el NIVEL, el CURSO y el GRUPO."));
    return;
  }
  // The shift is not demanded by the check above, so it can reach the filter empty; the other
  // three cannot.
  FiltroAlumnos filtro;
  filtro.igual(QStringLiteral("TURNO"), Panel.Turno())
      .igual(QStringLiteral("NIVEL"), Panel.Nivel())
      .igual(QStringLiteral("CURSO"), Panel.Curso())
      .igual(QStringLiteral("GRUPO"), Panel.Grupo());
  ContarAlumnos(Principal, Panel, Listado(), filtro,
                [this](const data::TableDataset& a, dbf::Record& fila) {
                  // One number serves both lookups: ALUMASG for the subjects of enrolment,
                  // ALUMASGP for the pending ones. Each list becomes a single text, so subjects A
                  // and B are stored as "A, B".
                  const QString exped = data::text(a, QStringLiteral("EXPED"));
                  EscribirFichaGrupo(a,
                                     AsignaturasAlumno(*AlumAsigTable, exped,
                                                       DivisionesRadioButton->isChecked())
                                         .join(QStringLiteral(", ")),
                                     fila);
                  fila.setValue(QStringLiteral("PENDIENTES"),
                                PendientesAlumno(*AlumAsigPtesTable, exped).join(QStringLiteral(", ")));
                  fila.setValue(QStringLiteral("NOMPADRE"),
                                data::text(a, QStringLiteral("NOMPADRE")));
                  fila.setValue(QStringLiteral("NOMMADRE"),
                                data::text(a, QStringLiteral("NOMMADRE")));
                  return true;
                });
}

void TInfGruposTutoresForm::BotonImprimirClick() {
  Imprimir(Principal, TablaTitulo(),
           {{QStringLiteral("TURNO"), Panel.Turno()},
            {QStringLiteral("NIVEL"), Panel.Nivel()},
            {QStringLiteral("CURSO"), Panel.Curso()},
            {QStringLiteral("GRUPO"), Panel.Grupo()}},
           QStringLiteral("Inf_GTut.TLA"));
}

}  // namespace tav::listings
