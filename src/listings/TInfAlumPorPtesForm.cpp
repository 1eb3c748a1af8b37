/*
 * Lists the pupils who have one particular subject pending from one particular course. A change of
 * level or course makes FiltrarAsignaturasPendientes walk the pupils chosen and gather the
 * distinct subject and course pairs they have pending, so the combo box offers only pairs that
 * occur. Contar maps the chosen entry back to its pair by position and rereads ALUMASGP for the
 * pupils, keeping those who have it. Both passes move the cursor of the same open table, so
 * neither may count on where the other left it.
 */
#include "TInfAlumPorPtesForm.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "TInfAlumConPtesForm.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using dbf::FieldDef;

TInfAlumPorPtesForm::TInfAlumPorPtesForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Panel(this, {.grupo = false}), Principal(principal) {
  setWindowTitle(QStringLiteral("Alumnos por Asignaturas Pendientes"));
  AsignaturaBoxEdit = new QComboBox(this);
  AsignaturaBoxEdit->setObjectName(QStringLiteral("AsignaturaBoxEdit"));
  AsignaturaBoxEdit->setMinimumWidth(260);
  Panel.AnadirEleccion(QStringLiteral("Asignatura pendiente"), AsignaturaBoxEdit);
  Panel.PermitirEdicion();
  // Both the gathering and the count seek a pupil by EXPED and read on through his adjacent rows,
  // which needs this order.
  AlumAsigPtesTable = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASGP"),
                                      QStringLiteral("EXPED"));
  // Ordered by COD so that findKey can turn a subject code into its name.
  wwAsigNomTable = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ASIGNOM"),
                                   QStringLiteral("COD"));
  ui::connectGuarded(Panel.NivelBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TInfAlumPorPtesForm::NivelBoxEditChange);
  ui::connectGuarded(Panel.CursoBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TInfAlumPorPtesForm::CursoBoxEditChange);
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TInfAlumPorPtesForm::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TInfAlumPorPtesForm::BotonImprimirClick);
  // Left until last: filling the levels may start the handlers, which use both tables and the
  // subject box.
  FormCreate();
}

TInfAlumPorPtesForm::~TInfAlumPorPtesForm() = default;

void TInfAlumPorPtesForm::FormCreate() {
  PonerLista(Panel.NivelBoxEdit, ListaNiveles(Principal.Bases));
}

void TInfAlumPorPtesForm::NivelBoxEditChange() {
  PonerLista(Panel.CursoBoxEdit, ListaCursos(Principal.Bases, Panel.Nivel()));
  // Called here as well as from the course handler, so the subjects are renewed even if refilling
  // the courses signals nothing.
  FiltrarAsignaturasPendientes();
}

void TInfAlumPorPtesForm::CursoBoxEditChange() { FiltrarAsignaturasPendientes(); }

void TInfAlumPorPtesForm::FiltrarAsignaturasPendientes() {
  // Emptied first and refilled only if level and course are both chosen; otherwise the box ends up
  // empty and Seleccion keeps its former value.
  Claves.clear();
  Entradas.clear();
  if (!Panel.Nivel().isEmpty() && !Panel.Curso().isEmpty()) {
    Seleccion = SeleccionActual();
    // A separate ALUMNOS table, local to this block, so the filter set on it ends with it.
    auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                   QStringLiteral("EXPED"));
    alumnos->setFilter(Seleccion.condicion());
    // Only informs: the loop below then finds no row and the method goes on to empty the subject
    // box.
    if (alumnos->isEmpty())
      ui::showMessage(this, QStringLiteral("No hay alumnos en el Nivel-Curso indicado"));
    for (bool hay = alumnos->first(); hay; hay = alumnos->next()) {
      const QString exped = data::text(*alumnos, QStringLiteral("EXPED"));
      // A pupil with nothing pending is skipped; continue still runs the loop's next().
      if (!AlumAsigPtesTable->findKey(exped)) continue;
      for (; !AlumAsigPtesTable->eof() &&
             data::text(*AlumAsigPtesTable, QStringLiteral("EXPED")) == exped;
           AlumAsigPtesTable->next()) {
        const QString codigo = data::text(*AlumAsigPtesTable, QStringLiteral("ASIG"));
        const QString curso = data::text(*AlumAsigPtesTable, QStringLiteral("CURSO"));
        // Codes missing from ASIGNOM get no entry, as there is no name to show for them.
        if (!wwAsigNomTable->findKey(codigo)) continue;
        // The same subject pending from two courses makes two choices: MAT from courses 1 and 2
        // gives "MAT*1" and "MAT*2". Two pupils sharing "MAT*1" add it once.
        const QString clave = codigo + u'*' + curso;
        if (Claves.contains(clave)) continue;
        Claves << clave;
        Entradas << data::text(*wwAsigNomTable, QStringLiteral("ASIGNATURA")) +
                        QStringLiteral(" (") + codigo + QStringLiteral(") de ") + curso;
      }
    }
  }
  // Keeps the box from signalling while it is rebuilt; the block ends when the method returns.
  QSignalBlocker bloqueo(AsignaturaBoxEdit);
  AsignaturaBoxEdit->clear();
  AsignaturaBoxEdit->addItems(Entradas);
  // Filling an empty combo box can select its first item, so the selection is removed and the user
  // has to choose.
  AsignaturaBoxEdit->setCurrentIndex(-1);
}

FiltroAlumnos TInfAlumPorPtesForm::SeleccionActual() const {
  // Built afresh from the panel on each call, so the result does not follow later changes of the
  // choices.
  FiltroAlumnos f;
  f.igual(QStringLiteral("TURNO"), Panel.Turno())
      .igual(QStringLiteral("NIVEL"), Panel.Nivel())
      .igual(QStringLiteral("CURSO"), Panel.Curso());
  return f;
}

void TInfAlumPorPtesForm::BotonContarClick() {
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

void TInfAlumPorPtesForm::Contar() {
  Panel.Label2->setVisible(false);
  const QString entrada = AsignaturaBoxEdit->currentText();
  const int i = Posicion(Entradas, entrada);
  // Claves and Entradas share positions. Text that matches no entry leaves the key empty, and the
  // check below stops the count.
  const QString clave = i >= 0 ? common::Clipper::AllTrim(Claves[i]) : QString();
  if (Panel.Nivel().isEmpty() || Panel.Curso().isEmpty() || entrada.isEmpty() || clave.isEmpty()) {
    ui::showMessage(this, QStringLiteral("DATOS INCOMPLETOS.\r\nAdemás del NIVEL y el CURSO debe "
                                         "indicar la asignatura\r\nde la que desea saber los alumnos "
                                         "que la tienen pendiente."));
    return;
  }
  // Turns the stored key into the form the callback builds for pending subjects: "MAT*1" becomes
  // "MAT-1". The split is at the first asterisk, so a code containing one would be cut short.
  const QString buscada = common::Clipper::AllTrim(clave.section(u'*', 0, 0)) + u'-' +
                          clave.section(u'*', 1);
  // Same layout as the listing by earlier course, under a different scratch table name.
  DefinicionListado def = TInfAlumConPtesForm::Listado(QStringLiteral("TempIPte"));
  // Set on this copy only; the order of the grid still comes from the ordenGrid that Listado
  // filled in.
  def.tagAlumnos = QStringLiteral("EXPED");
  def.mensajeNadie = QStringLiteral("No hay alumnos con ") + entrada + QStringLiteral(" pendiente");
  // The choices as they are now: a shift typed after the course was chosen counts, as the title
  // row printed with the result says it.
  Seleccion = SeleccionActual();
  ContarAlumnos(Principal, Panel, def, Seleccion,
                [&](const data::TableDataset& a, dbf::Record& fila) {
                  QStringList pendientes;
                  const QString exped = data::text(a, QStringLiteral("EXPED"));
                  // Gathers the pupil's pending subjects from every course, since the row shows
                  // them all and not just the one sought. Rows MAT/1 and LEN/2 give "MAT-1,
                  // LEN-2".
                  if (AlumAsigPtesTable->findKey(exped))
                    for (; !AlumAsigPtesTable->eof() &&
                           data::text(*AlumAsigPtesTable, QStringLiteral("EXPED")) == exped;
                         AlumAsigPtesTable->next())
                      pendientes << data::text(*AlumAsigPtesTable, QStringLiteral("ASIG")) + u'-' +
                                        data::text(*AlumAsigPtesTable, QStringLiteral("CURSO"));
                  // Matches whole elements, so "MAT-1" does not accept "MAT-10"; letter case is
                  // ignored.
                  if (!pendientes.contains(buscada, Qt::CaseInsensitive)) return false;
                  EscribirAlumno(a, fila);
                  fila.setValue(QStringLiteral("ASIGNATUR"), pendientes.join(QStringLiteral(", ")));
                  fila.setValue(QStringLiteral("GRU_NOM"), GrupoNombre(a));
                  return true;
                });
}

void TInfAlumPorPtesForm::BotonImprimirClick() {
  // Posts an edit left open in the grid before the printing starts.
  if (Panel.TablaRecuentos->isEditing()) Panel.TablaRecuentos->post();
  // The earlier course travels inside the ASIG_PTE text, whose entry ends in "de" and the course;
  // CURSO_PTES is given no value in this call.
  Imprimir(Principal,
           {QStringLiteral("TempIPt0"),
            {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5),
             FieldDef::C("CURSO", 3), FieldDef::C("CURSO_PTES", 3), FieldDef::C("ASIG_PTE", 30)},
            {}},
           {{QStringLiteral("TURNO"), Panel.Turno()},
            {QStringLiteral("NIVEL"), Panel.Nivel()},
            {QStringLiteral("CURSO"), Panel.Curso()},
            {QStringLiteral("ASIG_PTE"), AsignaturaBoxEdit->currentText()}},
           QStringLiteral("Inf_Ptes.TLA"));
}

}  // namespace tav::listings
