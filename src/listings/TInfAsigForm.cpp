/*
 * Lists the pupils of a level and course who take every subject chosen in the boxes, and prints
 * them. Changes of level or course flow through FiltraAsignaturas, which reloads the study plan
 * and refills the subject boxes from it. Contar filters pupils by the panel's choices, then its
 * callback reads each one's subject codes from ALUMASG and keeps him only if CogerAlumno accepts
 * them. ListaAsignaturas and HayPlan hold the plan of the last complete level and course, and
 * HayPlan is handed to ContarAlumnos as a condition.
 */
#include "TInfAsigForm.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using dbf::FieldDef;

DefinicionListado TInfAsigForm::Listado() {
  DefinicionListado d;
  // GRUP_NOM is at once field, tag and grid order, and Contar fills it from GrupoNombre; the four
  // uses have to agree.
  d.tabla = {QStringLiteral("TempIAsi"),
             CamposAlumno() << FieldDef::C("ASIGNATUR", 50) << FieldDef::C("GRUP_NOM", 52),
             TagsDe({QStringLiteral("NOMBRE"), QStringLiteral("GRUP_NOM")})};
  d.ordenGrid = QStringLiteral("GRUP_NOM");
  d.columnas = {{.field = "TURNO", .title = "Turno", .width = 1},
                {.field = "GRUPO", .title = "Grupo", .width = 2},
                {.field = "NOMBRE", .title = "Nombre", .width = 35},
                {.field = "ASIGNATUR", .title = "Asignaturas", .width = 45}};
  return d;
}

DefinicionTabla TInfAsigForm::TablaTitulo() {
  return {QStringLiteral("TempIAs0"),
          {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5),
           FieldDef::C("CURSO", 3)},
          {}};
}

TInfAsigForm::TInfAsigForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Panel(this, {}), Principal(principal) {
  setWindowTitle(QStringLiteral("Alumnos y materias"));
  OpcionBoxEdit = new QComboBox(this);
  OpcionBoxEdit->setObjectName(QStringLiteral("OpcionBoxEdit"));
  Panel.AnadirEleccion(QStringLiteral("Opción"), OpcionBoxEdit);
  Asignaturas = CajasAsignaturas(this, Panel, 20);
  AlumAsigTable = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASG"),
                                  QStringLiteral("EXPED"));
  ui::connectGuarded(Panel.NivelBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TInfAsigForm::NivelBoxEditChange);
  ui::connectGuarded(Panel.CursoBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TInfAsigForm::CursoBoxEditChange);
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TInfAsigForm::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TInfAsigForm::BotonImprimirClick);
  // Runs last because it fills the level box and the subject boxes, which must exist by then.
  FormCreate();
}

TInfAsigForm::~TInfAsigForm() = default;

void TInfAsigForm::FormCreate() {
  PonerLista(Panel.NivelBoxEdit, ListaNiveles(Principal.Bases));
  // Until a level or course changes, the boxes offer the codes of the whole ASIGNOM table, not
  // those of a plan.
  auto asignom = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ASIGNOM"),
                                 QStringLiteral("COD"));
  QStringList todas;
  // Starting from the result of first() means that an empty table adds nothing.
  for (bool hay = asignom->first(); hay; hay = asignom->next())
    todas << data::text(*asignom, QStringLiteral("COD"));
  PonerAsignaturas(Asignaturas, todas);
}

void TInfAsigForm::NivelBoxEditChange() {
  PonerLista(Panel.CursoBoxEdit, ListaCursos(Principal.Bases, Panel.Nivel()));
  FiltraAsignaturas();
}

void TInfAsigForm::CursoBoxEditChange() {
  // Groups and options both depend on level and course together, so without either of them the
  // group list is emptied.
  if (Panel.Nivel().isEmpty() || Panel.Curso().isEmpty()) {
    PonerLista(Panel.GrupoBoxEdit, {});
  } else {
    PonerLista(Panel.GrupoBoxEdit, ListaGruposPorClave(Principal, Panel.Turno(),
                                                       Panel.Nivel(), Panel.Curso()));
    // The MODAL key is the level followed directly by the course, with nothing between them; each
    // different OPCION under that key is offered once.
    PonerLista(OpcionBoxEdit,
               ListaDistintos(Principal.Bases, QStringLiteral("MODAL"), QStringLiteral("NIVCUR"),
                              QStringLiteral("NIVCUR"), Panel.Nivel() + Panel.Curso(),
                              QStringLiteral("OPCION")));
  }
  FiltraAsignaturas();
}

void TInfAsigForm::FiltraAsignaturas() {
  // The plan needs both level and course. Otherwise the list is emptied and HayPlan keeps its
  // former value, which does no harm because Contar stops before using it when either is missing.
  if (!Panel.Nivel().isEmpty() && !Panel.Curso().isEmpty())
    QueAsignaturasNC();
  else
    ListaAsignaturas.clear();
  // A copy is sorted for display, so ListaAsignaturas keeps the order in which the plan gave it.
  QStringList ordenadas = ListaAsignaturas;
  OrdenarLista(ordenadas);
  PonerAsignaturas(Asignaturas, ordenadas);
}

void TInfAsigForm::QueAsignaturasNC() {
  ListaAsignaturas = AsignaturasPlan(Principal, Panel.Nivel(), Panel.Curso(), this);
  HayPlan = !ListaAsignaturas.isEmpty();
}

QStringList TInfAsigForm::Elegidas() const {
  QStringList elegidas;
  // Empty boxes are skipped, so the result has from 0 to 6 entries; a subject chosen twice appears
  // twice, which does not alter the outcome of CogerAlumno.
  for (const QComboBox* box : Asignaturas)
    if (!Eleccion(box).isEmpty()) elegidas << Eleccion(box);
  return elegidas;
}

bool TInfAsigForm::CogerAlumno(const QStringList& codigos) const {
  // The subjects are joined by "and": with A and B chosen, a pupil taking A, B and C passes and
  // one taking A and C is rejected at B. With nothing chosen it would accept everyone, a case that
  // Contar stops beforehand.
  for (const QString& a : Elegidas())
    if (!codigos.contains(a, Qt::CaseInsensitive)) return false;
  return true;
}

void TInfAsigForm::BotonContarClick() {
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

void TInfAsigForm::Contar() {
  Panel.Label2->setVisible(false);
  // The first two tests also guarantee that HayPlan and the level and course used in the filter
  // belong to a complete choice.
  if (Panel.Nivel().isEmpty() || Panel.Curso().isEmpty() || Elegidas().isEmpty()) {
    ui::showMessage(this, kDatosIncompletos + QStringLiteral("Al menos debe indicar el NIVEL, el "
                                                             "CURSO y UNA ASIGNATURA."));
    return;
  }
  FiltroAlumnos filtro;
  filtro.igual(QStringLiteral("TURNO"), Panel.Turno())
      .igual(QStringLiteral("NIVEL"), Panel.Nivel())
      .igual(QStringLiteral("CURSO"), Panel.Curso())
      .igual(QStringLiteral("GRUPO"), Panel.Grupo())
      .igual(QStringLiteral("OPCION"), Eleccion(OpcionBoxEdit));
  // The last argument is a function and not a value, so HayPlan is read at the moment
  // ContarAlumnos calls it.
  ContarAlumnos(
      Principal, Panel, Listado(), filtro,
      [this](const data::TableDataset& a, dbf::Record& fila) {
        const QStringList codigos =
            AsignaturasAlumno(*AlumAsigTable, data::text(a, QStringLiteral("EXPED")));
        if (!CogerAlumno(codigos)) return false;
        EscribirAlumno(a, fila);
        // Writes all the pupil's subjects, not just the chosen ones; the chosen ones go into the
        // printed title.
        fila.setValue(QStringLiteral("ASIGNATUR"), codigos.join(QStringLiteral(", ")));
        fila.setValue(QStringLiteral("GRUP_NOM"), GrupoNombre(a));
        return true;
      },
      [this] { return HayPlan; });
}

void TInfAsigForm::BotonImprimirClick() {
  Imprimir(Principal, TablaTitulo(),
           {{QStringLiteral("TITULO"), Elegidas().join(QStringLiteral(", "))},
            {QStringLiteral("TURNO"), Panel.Turno()},
            {QStringLiteral("NIVEL"), Panel.Nivel()},
            {QStringLiteral("CURSO"), Panel.Curso()}},
           QStringLiteral("Inf_Asig.TLA"));
}

}  // namespace tav::listings
