/*
 * Lists the pupils of a level and course who take one chosen subject. Changes of level or course
 * reload three parallel lists, Codigos, Nombres and Entradas, and the combo box shows the last of
 * them. Contar turns the chosen entry back into a code through its position, then keeps the pupils
 * whose own subjects include that code. The lists must therefore change together, and Entradas
 * must match what the combo box shows.
 */
#include "TInfAlumPorMateriasForm.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "EleccionAsignatura.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using dbf::FieldDef;

// GRU_NOM holds the group and name text used for ordering; it is filled by Contar and not shown as
// a column.
DefinicionListado TInfAlumPorMateriasForm::Listado(const QString& tabla) {
  DefinicionListado d;
  d.tabla = {tabla, CamposAlumno() << FieldDef::C("ASIGNATUR", 50) << FieldDef::C("GRU_NOM", 52),
             TagsDe({QStringLiteral("GRU_NOM"), QStringLiteral("NOMBRE")})};
  d.ordenGrid = QStringLiteral("GRU_NOM");
  d.columnas = {{.field = "TURNO", .title = "Tur.", .width = 1},
                {.field = "GRUPO", .title = "Gr.", .width = 2},
                {.field = "NOMBRE", .title = "Nombre", .width = 40},
                {.field = "ASIGNATUR", .title = "Asignaturas que cursa ", .width = 43}};
  return d;
}

TInfAlumPorMateriasForm::TInfAlumPorMateriasForm(common::ContextoPrincipal& principal,
                                                 QWidget* parent)
    : QDialog(parent), Panel(this, {}), Principal(principal) {
  setWindowTitle(QStringLiteral("Alumnos matriculados en..."));
  AsignaturaBoxEdit = ListaAsignaturas(this);
  AsignaturaBoxEdit->setMinimumWidth(220);
  Panel.AnadirEleccion(QStringLiteral("Asignatura"), AsignaturaBoxEdit);
  Panel.PermitirEdicion();
  // Ordered by EXPED for AsignaturasAlumno, which Contar calls with that key for the pupils it
  // examines.
  AlumAsigTable = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASG"),
                                  QStringLiteral("EXPED"));
  ui::connectGuarded(Panel.NivelBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TInfAlumPorMateriasForm::NivelBoxEditChange);
  ui::connectGuarded(Panel.CursoBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TInfAlumPorMateriasForm::CursoBoxEditChange);
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TInfAlumPorMateriasForm::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TInfAlumPorMateriasForm::BotonImprimirClick);
  // Comes after the connections and after AsignaturaBoxEdit is created, because a change of level
  // leads to FiltraAsignaturas, which fills that box.
  FormCreate();
}

TInfAlumPorMateriasForm::~TInfAlumPorMateriasForm() = default;

void TInfAlumPorMateriasForm::FormCreate() {
  PonerLista(Panel.NivelBoxEdit, ListaNiveles(Principal.Bases));
}

void TInfAlumPorMateriasForm::NivelBoxEditChange() {
  PonerLista(Panel.CursoBoxEdit, ListaCursos(Principal.Bases, Panel.Nivel()));
  // Called directly so that the subjects are refreshed whether or not refilling the course list
  // signals a change.
  FiltraAsignaturas();
}

void TInfAlumPorMateriasForm::CursoBoxEditChange() {
  // Groups depend on both level and course; with either missing, the group list is emptied rather
  // than left with those of the previous choice.
  PonerLista(Panel.GrupoBoxEdit,
             Panel.Nivel().isEmpty() || Panel.Curso().isEmpty()
                 ? QStringList()
                 : ListaGruposPorClave(Principal, Panel.Turno(), Panel.Nivel(),
                                       Panel.Curso()));
  FiltraAsignaturas();
}

void TInfAlumPorMateriasForm::FiltraAsignaturas() {
  if (!Panel.Nivel().isEmpty() && !Panel.Curso().isEmpty()) {
    QueAsignaturasNivelCurso();
  } else {
    // Cleared along with the names so that no code of the previous course can still be picked; the
    // loop below then yields no entries.
    Codigos.clear();
    Nombres.clear();
  }
  Entradas.clear();
  for (int i = 0; i < Codigos.size(); ++i) {
    // value(i) gives an empty string if there are fewer names than codes, and the code itself then
    // serves as the entry.
    const QString nombre = Nombres.value(i);
    // Entries have to differ from one another, as the choice is found again by its entry. Codes
    // MAT, MAC and TUT named "Matemáticas", "Matemáticas" and "" become "Matemáticas (MAT)",
    // "Matemáticas (MAC)" and "TUT".
    if (nombre.isEmpty())
      Entradas << Codigos[i];
    else if (Nombres.count(nombre) > 1)
      Entradas << nombre + QStringLiteral(" (") + Codigos[i] + u')';
    else
      Entradas << nombre;
  }
  PonerEntradas(AsignaturaBoxEdit, Entradas);
}

void TInfAlumPorMateriasForm::QueAsignaturasNivelCurso() {
  // Nombres is derived from the Codigos just read, so this order keeps the two lists in step.
  Codigos = AsignaturasPlan(Principal, Panel.Nivel(), Panel.Curso(), this);
  Nombres = NombresAsignaturas(Principal, Codigos);
}

void TInfAlumPorMateriasForm::BotonContarClick() {
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

void TInfAlumPorMateriasForm::Contar() {
  Panel.Label2->setVisible(false);
  const QString texto = AsignaturaBoxEdit->currentText();
  const int i = EntradaElegida(AsignaturaBoxEdit, Entradas);
  // An entry that is not found gives a negative position and so an empty code, which the check
  // below refuses instead of indexing the list.
  const QString codigo = i >= 0 ? Codigos[i] : QString();
  if (Panel.Nivel().isEmpty() || Panel.Curso().isEmpty() || texto.isEmpty() || codigo.isEmpty()) {
    ui::showMessage(this, kFaltaAsignatura);
    return;
  }
  FiltroAlumnos filtro;
  // Shift and group are optional: the check above does not ask for them.
  filtro.igual(QStringLiteral("TURNO"), Panel.Turno())
      .igual(QStringLiteral("NIVEL"), Panel.Nivel())
      .igual(QStringLiteral("CURSO"), Panel.Curso())
      .igual(QStringLiteral("GRUPO"), Panel.Grupo());
  DefinicionListado def = Listado(QStringLiteral("TempIMat"));
  // The message uses the text the user chose, not the code behind it.
  def.mensajeNadie = QStringLiteral("No hay alumnos matriculados en ") + texto;
  ContarAlumnos(Principal, Panel, def, filtro, [&](const data::TableDataset& a, dbf::Record& fila) {
    // The pupil's whole subject list is fetched, not just the chosen code, because an accepted row
    // shows all of it.
    const QStringList codigos =
        AsignaturasAlumno(*AlumAsigTable, data::text(a, QStringLiteral("EXPED")));
    // Compares whole codes without regard to case: "mat" matches "MAT", but "MATA" does not.
    if (!codigos.contains(codigo, Qt::CaseInsensitive)) return false;
    EscribirAlumno(a, fila);
    fila.setValue(QStringLiteral("ASIGNATUR"), codigos.join(QStringLiteral(", ")));
    fila.setValue(QStringLiteral("GRU_NOM"), GrupoNombre(a));
    return true;
  });
}

void TInfAlumPorMateriasForm::BotonImprimirClick() {
  // Posts a cell still being edited, so that the printout is made after the change has reached the
  // table.
  if (Panel.TablaRecuentos->isEditing()) Panel.TablaRecuentos->post();
  Imprimir(Principal,
           {QStringLiteral("TempIMa0"),
            {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5),
             FieldDef::C("CURSO", 3), FieldDef::C("GRUPO", 2), FieldDef::C("ASIG_MATR", 30)},
            {}},
           {{QStringLiteral("TURNO"), Panel.Turno()},
            {QStringLiteral("NIVEL"), Panel.Nivel()},
            {QStringLiteral("CURSO"), Panel.Curso()},
            {QStringLiteral("GRUPO"), Panel.Grupo()},
            {QStringLiteral("ASIG_MATR"), AsignaturaBoxEdit->currentText()}},
           QStringLiteral("Inf_Mate.TLA"));
}

}  // namespace tav::listings
