/*
 * Lists the pupils of a level with their subject codes, sorted by course, group and name. The
 * count button runs Contar inside the panel's waiting wrapper; Contar checks the level, builds the
 * filter and lets ContarAlumnos call back for the pupils, whose subjects come from the ALUMASG
 * table kept open by the form. Printing sends the shift and level chosen at that moment as title
 * values, without counting again.
 */
#include "TInfAlumNivelesForm.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "common/Clipper.h"
#include "AlumnosConAsignaturas.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using dbf::FieldDef;

// TCGNOM is stored in the table for sorting only and has no column in the grid.
DefinicionListado TInfAlumNivelesForm::Listado() {
  DefinicionListado d;
  d.tabla = {QStringLiteral("TempINiv"),
             CamposAlumno() << FieldDef::C("ASIGNATUR", 50) << FieldDef::C("TCGNOM", 35),
             TagsDe({QStringLiteral("TCGNOM"), QStringLiteral("NOMBRE")})};
  d.ordenGrid = QStringLiteral("TCGNOM");
  d.columnas = {{.field = "TURNO", .title = "Turno", .width = 1},
                {.field = "CURSO", .title = "Curso", .width = 3},
                {.field = "GRUPO", .title = "Grupo", .width = 2},
                {.field = "NOMBRE", .title = "Nombre", .width = 35},
                {.field = "ASIGNATUR", .title = "Asignaturas", .width = 45}};
  return d;
}

DefinicionTabla TInfAlumNivelesForm::TablaTitulo() {
  return TablaTituloNivelCurso(QStringLiteral("TempINi0"));
}

// The panel is built without course and group choices, as the listing spans the whole level; both
// appear as columns instead.
TInfAlumNivelesForm::TInfAlumNivelesForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Panel(this, {.curso = false, .grupo = false}), Principal(principal) {
  setWindowTitle(QStringLiteral("Alumnos por Niveles"));
  // Opened on EXPED, the pupil's key, and kept for the life of the form so that a count need not
  // open it again.
  AlumAsigTable = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASG"),
                                  QStringLiteral("EXPED"));
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TInfAlumNivelesForm::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TInfAlumNivelesForm::BotonImprimirClick);
  FormCreate();
}

TInfAlumNivelesForm::~TInfAlumNivelesForm() = default;

void TInfAlumNivelesForm::FormCreate() {
  PonerLista(Panel.NivelBoxEdit, ListaNiveles(Principal.Bases));
}

void TInfAlumNivelesForm::BotonContarClick() {
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

void TInfAlumNivelesForm::Contar() {
  Panel.Label2->setVisible(false);
  // Only the level is required. The shift may stay empty, and is passed to the filter below all
  // the same.
  if (Panel.Nivel().isEmpty()) {
    ui::showMessage(this, kDatosIncompletos + QStringLiteral("Al menos debe indicar el NIVEL."));
    return;
  }
  FiltroAlumnos filtro;
  filtro.igual(QStringLiteral("TURNO"), Panel.Turno()).igual(QStringLiteral("NIVEL"), Panel.Nivel());
  ContarAlumnos(Principal, Panel, Listado(), filtro,
                [this](const data::TableDataset& a, dbf::Record& fila) {
                  EscribirAlumnoConAsignaturas(*AlumAsigTable, a, fila);
                  // Course and group come first so that sorting on this one text keeps classes
                  // together, with surnames ordering the pupils inside them. Course "1", group "A"
                  // and Ana Ruiz Gil give "1A Ruiz Gil Ana". An empty second surname leaves two
                  // blanks in a row.
                  fila.setValue(
                      QStringLiteral("TCGNOM"),
                      data::text(a, QStringLiteral("CURSO")) +
                          data::text(a, QStringLiteral("GRUPO")) + u' ' +
                          common::Clipper::AllTrim(data::text(a, QStringLiteral("APELLIDO1"))) +
                          u' ' +
                          common::Clipper::AllTrim(data::text(a, QStringLiteral("APELLIDO2"))) +
                          u' ' + common::Clipper::AllTrim(data::text(a, QStringLiteral("NOMBRE"))));
                  // No pupil is turned away here: the filter alone decides who is listed, even if
                  // he has no subjects.
                  return true;
                });
}

void TInfAlumNivelesForm::BotonImprimirClick() {
  // This form does not call PermitirEdicion, and so posts no grid edit before printing.
  Imprimir(Principal, TablaTitulo(),
           {{QStringLiteral("TURNO"), Panel.Turno()}, {QStringLiteral("NIVEL"), Panel.Nivel()}},
           QStringLiteral("Inf_Niv.TLA"));
}

}  // namespace tav::listings
