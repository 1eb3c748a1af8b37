/*
 * Lists all the pupils of a level and course with their subjects, and prints them by group.
 * Choosing a level refills the course box; the count button runs Contar through the panel's
 * waiting wrapper, and Contar hands ContarAlumnos a filter and a callback that fills one row per
 * pupil. AlumAsigTable stays open for the life of the form because that callback consults it for
 * each pupil.
 */
#include "TInfCursosForm.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "AlumnosConAsignaturas.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using dbf::FieldDef;

DefinicionListado TInfCursosForm::Listado() {
  DefinicionListado d;
  // The group name field is GRU_NOM here, whereas TInfAsigForm calls it GRUP_NOM, so code copied
  // between the two forms must change the name in the field, the tag, the order and the callback.
  d.tabla = {QStringLiteral("TempICur"),
             CamposAlumno() << FieldDef::C("ASIGNATUR", 50) << FieldDef::C("GRU_NOM", 52),
             TagsDe({QStringLiteral("GRU_NOM"), QStringLiteral("NOMBRE")})};
  d.ordenGrid = QStringLiteral("GRU_NOM");
  d.columnas = {{.field = "TURNO", .title = "Turno", .width = 1},
                {.field = "GRUPO", .title = "Grupo", .width = 2},
                {.field = "NOMBRE", .title = "Nombre", .width = 35},
                {.field = "ASIGNATUR", .title = "Asignaturas", .width = 45}};
  return d;
}

DefinicionTabla TInfCursosForm::TablaTitulo() {
  return TablaTituloNivelCurso(QStringLiteral("TempICu0"));
}

// The panel is built without the group choice, which is why neither the filter nor the title
// mentions a group.
TInfCursosForm::TInfCursosForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Panel(this, {.grupo = false}), Principal(principal) {
  setWindowTitle(QStringLiteral("Alumnos por Niveles y Cursos"));
  AlumAsigTable = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASG"),
                                  QStringLiteral("EXPED"));
  ui::connectGuarded(Panel.NivelBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TInfCursosForm::NivelBoxEditChange);
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TInfCursosForm::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TInfCursosForm::BotonImprimirClick);
  // Called after the connections, so NivelBoxEditChange is already listening if filling the level
  // box changes its index.
  FormCreate();
}

TInfCursosForm::~TInfCursosForm() = default;

void TInfCursosForm::FormCreate() { PonerLista(Panel.NivelBoxEdit, ListaNiveles(Principal.Bases)); }

void TInfCursosForm::NivelBoxEditChange() {
  PonerLista(Panel.CursoBoxEdit, ListaCursos(Principal.Bases, Panel.Nivel()));
}

void TInfCursosForm::BotonContarClick() {
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

void TInfCursosForm::Contar() {
  Panel.Label2->setVisible(false);
  // Shift is the only choice that may be left empty.
  if (Panel.Nivel().isEmpty() || Panel.Curso().isEmpty()) {
    ui::showMessage(this,
                    kDatosIncompletos + QStringLiteral("Al menos debe indicar el NIVEL y el CURSO."));
    return;
  }
  FiltroAlumnos filtro;
  filtro.igual(QStringLiteral("TURNO"), Panel.Turno())
      .igual(QStringLiteral("NIVEL"), Panel.Nivel())
      .igual(QStringLiteral("CURSO"), Panel.Curso());
  // The callback accepts every pupil it receives, so the filter alone decides who is listed.
  ContarAlumnos(Principal, Panel, Listado(), filtro,
                [this](const data::TableDataset& a, dbf::Record& fila) {
                  EscribirAlumnoConAsignaturas(*AlumAsigTable, a, fila);
                  fila.setValue(QStringLiteral("GRU_NOM"), GrupoNombre(a));
                  return true;
                });
}

void TInfCursosForm::BotonImprimirClick() {
  // The values are read from the panel when the button is clicked, not kept from the count.
  Imprimir(Principal, TablaTitulo(),
           {{QStringLiteral("TURNO"), Panel.Turno()},
            {QStringLiteral("NIVEL"), Panel.Nivel()},
            {QStringLiteral("CURSO"), Panel.Curso()}},
           QStringLiteral("Inf_Curs.TLA"));
}

}  // namespace tav::listings
