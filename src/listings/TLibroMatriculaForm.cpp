/*
 * Draws up the enrolment book of one level, with no choice of course or group. FormCreate reads
 * the levels into two parallel lists, the codes for the box and the descriptions for the printed
 * title. The count button runs Contar, which gives ContarAlumnos the table of Listado, a filter on
 * shift and level and a callback that fills a row from the pupil's record and two subject tables
 * kept open by the form. The rows can be edited in the grid, and BotonImprimirClick posts a
 * pending edit before it prints.
 */
#include "TLibroMatriculaForm.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using dbf::FieldDef;

DefinicionListado TLibroMatriculaForm::Listado() {
  DefinicionListado d;
  // The name and class fields come from CamposAlumno; the five added here are the ones Contar
  // fills itself, after EscribirAlumno.
  d.tabla = {QStringLiteral("TemILMat"),
             CamposAlumno() << FieldDef::C("ASIGNATUR", 50) << FieldDef::C("REPITE", 2)
                            << FieldDef::C("AGOTACONV", 2) << FieldDef::C("OPCION", 1)
                            << FieldDef::C("PENDIENTES", 35),
             TagsDe({QStringLiteral("NOMBRE")})};
  d.ordenGrid = QStringLiteral("NOMBRE");
  d.columnas = {{.field = "NOMBRE", .title = "Nombre", .width = 35},
                {.field = "TURNO", .title = "T.", .width = 1},
                {.field = "NIVEL", .title = "Nivel", .width = 5},
                {.field = "CURSO", .title = "Cur.", .width = 3},
                {.field = "GRUPO", .title = "Gr.", .width = 2},
                {.field = "OPCION", .title = "Op.", .width = 1},
                {.field = "REPITE", .title = "Re-~pite", .width = 2},
                {.field = "AGOTACONV", .title = "Agota~Conv.", .width = 2},
                {.field = "ASIGNATUR", .title = "Asignaturas", .width = 43},
                {.field = "PENDIENTES", .title = "Asignaturas pendientes", .width = 35}};
  // The book holds every pupil enrolled, those who have left too.
  d.incluirBajas = true;
  d.tagAlumnos = QStringLiteral("EXPED");
  return d;
}

TLibroMatriculaForm::TLibroMatriculaForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Panel(this, {.curso = false, .grupo = false}), Principal(principal) {
  setWindowTitle(QStringLiteral("Libro de Matrícula"));
  Panel.BotonContar->setText(QStringLiteral("&Elaborar"));
  Panel.BotonImprimir->setText(QStringLiteral("&Imprimir"));
  Panel.PermitirEdicion();
  Panel.ColumnasFijas = 1;
  AlumAsigTable = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASG"),
                                  QStringLiteral("EXPED"));
  AlumAsigPtesTable = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASGP"),
                                      QStringLiteral("EXPED"));
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TLibroMatriculaForm::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TLibroMatriculaForm::BotonImprimirClick);
  FormCreate();
}

TLibroMatriculaForm::~TLibroMatriculaForm() = default;

void TLibroMatriculaForm::FormCreate() {
  // Both lists grow in the same pass, which keeps a code and its description at one position.
  // Nothing clears them first, so this must run once only; a second call would double the entries
  // of the box.
  auto niveles = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("NIVELES"),
                                 QStringLiteral("NIVELES"));
  for (bool hay = niveles->first(); hay; hay = niveles->next()) {
    Niveles << data::text(*niveles, QStringLiteral("NIVELES"));
    Descripciones << data::text(*niveles, QStringLiteral("DESCRIPCIO"));
  }
  PonerLista(Panel.NivelBoxEdit, Niveles);
}

void TLibroMatriculaForm::BotonContarClick() {
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

void TLibroMatriculaForm::Contar() {
  Panel.Label2->setVisible(false);
  // Only the level is compulsory; the shift may be empty and goes to the filter as it stands.
  if (Panel.Nivel().isEmpty()) {
    ui::showMessage(this, kDatosIncompletos + QStringLiteral("Al menos debe indicar el NIVEL"));
    return;
  }
  FiltroAlumnos filtro;
  filtro.igual(QStringLiteral("TURNO"), Panel.Turno()).igual(QStringLiteral("NIVEL"), Panel.Nivel());
  ContarAlumnos(Principal, Panel, Listado(), filtro,
                [this](const data::TableDataset& a, dbf::Record& fila) {
                  const QString exped = data::text(a, QStringLiteral("EXPED"));
                  EscribirAlumno(a, fila);
                  // The argument about divisions that the group listings pass is left at its
                  // default here.
                  fila.setValue(QStringLiteral("ASIGNATUR"),
                                AsignaturasAlumno(*AlumAsigTable, exped).join(QStringLiteral(", ")));
                  fila.setValue(QStringLiteral("PENDIENTES"),
                                PendientesAlumno(*AlumAsigPtesTable, exped).join(QStringLiteral(", ")));
                  fila.setValue(QStringLiteral("REPITE"), SiNo(a, QStringLiteral("REPITE")));
                  fila.setValue(QStringLiteral("AGOTACONV"), SiNo(a, QStringLiteral("AGOTACONV")));
                  fila.setValue(QStringLiteral("OPCION"), data::text(a, QStringLiteral("OPCION")));
                  return true;
                });
}

void TLibroMatriculaForm::BotonImprimirClick() {
  // An edit still open in the grid is not yet in the table, so it is posted first; otherwise the
  // report would miss it.
  if (Panel.TablaRecuentos->isEditing()) Panel.TablaRecuentos->post();
  // Finds the description by the position of the code: with codes A and B, choosing B gives 1 and
  // so the second description. A level that is not in the list gives a negative position, and then
  // the title is empty instead of the index falling out of range.
  const int i = Posicion(Niveles, Panel.Nivel());
  // The heading carries no course or group, since the book covers the level whole.
  Imprimir(Principal,
           {QStringLiteral("TemILMa0"),
            {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5)},
            {}},
           {{QStringLiteral("TURNO"), Panel.Turno()},
            {QStringLiteral("NIVEL"), Panel.Nivel()},
            {QStringLiteral("TITULO"), i >= 0 ? Descripciones[i] : QString()}},
           QStringLiteral("Inf_LMat.TLA"));
}

}  // namespace tav::listings
