/*
 * Lists the pupils of the chosen shift, level, course and group in an editable scratch table, each
 * one ticked, and launches the photo report for those still ticked. The boxes work as a chain: the
 * level refills the courses and the course refills the groups. Contar writes the rows;
 * BotonImprimirClick then deletes the unticked ones from that same table before launching the
 * report, so what has been printed is also what remains in the grid.
 */
#include "TSelFotosForm.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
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

DefinicionListado TSelFotosForm::Listado() {
  DefinicionListado d;
  // TNCG and TNCGAAN have no grid column: TNCGAAN is there to order the grid through its tag. Both
  // are copied from the pupil as they are.
  d.tabla = {QStringLiteral("TempFotos"),
             {FieldDef::L("IMPSN"), FieldDef::C("EXPED", 6), FieldDef::C("TNCGAAN", 61),
              FieldDef::C("TNCG", 11), FieldDef::C("NOMBRE", 75), FieldDef::C("TURNO", 1),
              FieldDef::C("NIVEL", 5), FieldDef::C("CURSO", 3), FieldDef::C("GRUPO", 2)},
             TagsDe({QStringLiteral("NOMBRE"), QStringLiteral("TNCGAAN"), QStringLiteral("EXPED")})};
  d.ordenGrid = QStringLiteral("TNCGAAN");
  // The tick is the one column without readOnly, so it is all the user can change once the panel
  // allows editing.
  d.columnas = {{.field = "IMPSN", .title = "¿Imprimir?", .width = 5},
                {.field = "TURNO", .title = "Turno", .width = 5, .readOnly = true},
                {.field = "NIVEL", .title = "Nivel", .width = 5, .readOnly = true},
                {.field = "CURSO", .title = "Curso", .width = 5, .readOnly = true},
                {.field = "GRUPO", .title = "Grupo", .width = 5, .readOnly = true},
                {.field = "EXPED", .title = "Exped.", .width = 8, .readOnly = true},
                {.field = "NOMBRE", .title = "Nombre", .width = 68, .readOnly = true}};
  return d;
}

TSelFotosForm::TSelFotosForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Panel(this, {}), Principal(principal) {
  setWindowTitle(QStringLiteral("Alumnos por Grupos"));
  Panel.BotonContar->setText(QStringLiteral("&Mostrar alumnos"));
  Panel.PermitirEdicion();
  ui::connectGuarded(Panel.NivelBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TSelFotosForm::NivelBoxEditChange);
  ui::connectGuarded(Panel.CursoBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TSelFotosForm::CursoBoxEditChange);
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TSelFotosForm::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TSelFotosForm::BotonImprimirClick);
  // Comes after the connections so that a change of level made while filling the box already
  // reaches the handlers that fill the other two.
  FormCreate();
}

TSelFotosForm::~TSelFotosForm() = default;

void TSelFotosForm::FormCreate() {
  // The blank first entry lets the user leave the level unchosen; the course list below has one
  // for the same reason.
  PonerLista(Panel.NivelBoxEdit, QStringList{QString()} + ListaNiveles(Principal.Bases));
}

void TSelFotosForm::NivelBoxEditChange() {
  PonerLista(Panel.CursoBoxEdit, QStringList{QString()} + ListaCursos(Principal.Bases, Panel.Nivel()));
}

// Groups are looked up by shift, level and course together, so without a level or a course the
// list is left empty.
void TSelFotosForm::CursoBoxEditChange() {
  PonerLista(Panel.GrupoBoxEdit,
             Panel.Nivel().isEmpty() || Panel.Curso().isEmpty()
                 ? QStringList()
                 : ListaGruposPorClave(Principal, Panel.Turno(), Panel.Nivel(),
                                       Panel.Curso()));
}

void TSelFotosForm::BotonContarClick() {
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

void TSelFotosForm::Contar() {
  FiltroAlumnos filtro;
  filtro.igual(QStringLiteral("TURNO"), Panel.Turno())
      .igual(QStringLiteral("NIVEL"), Panel.Nivel())
      .igual(QStringLiteral("CURSO"), Panel.Curso())
      .igual(QStringLiteral("GRUPO"), Panel.Grupo());
  ContarAlumnos(Principal, Panel, Listado(), filtro,
                [](const data::TableDataset& a, dbf::Record& fila) {
                  // Goes first because it writes the common pupil fields; the full name set on the
                  // next line has to replace whatever it put in NOMBRE.
                  EscribirAlumno(a, fila);
                  fila.setValue(QStringLiteral("NOMBRE"), NombreAlumno(a));  // 75 wide here
                  // Everyone starts ticked, so the user only has to untick the exceptions.
                  // Counting again writes the rows anew with all the ticks set.
                  fila.setValue(QStringLiteral("IMPSN"), true);
                  for (const char* c : {"EXPED", "TNCG", "TNCGAAN"})
                    fila.setValue(QLatin1String(c), data::text(a, QLatin1String(c)));
                  // No further condition here: every pupil the filter lets through gets a row.
                  return true;
                });
  // This form shows no count: the grid says it all.
  Panel.Label2->setVisible(false);
}

void TSelFotosForm::BotonImprimirClick() {
  data::TableDataset& tabla = *Panel.TablaRecuentos;
  // A tick just changed may still be in the edit buffer. It has to be stored before the walk below
  // moves off the row and reads IMPSN.
  if (tabla.isEditing()) tabla.post();
  // The unticked rows are noted first and deleted afterwards, so that no deletion disturbs the
  // walk with next(). With records 1 to 5 and 2 and 4 unticked, the list is 2, 4 and the report
  // gets 1, 3 and 5. The deleted pupils come back only with a new count.
  QList<std::uint32_t> fuera;
  for (bool hay = tabla.first(); hay; hay = tabla.next())
    if (!tabla.field(QStringLiteral("IMPSN"))->asBoolean()) fuera << tabla.recno();
  for (std::uint32_t recno : fuera)
    if (tabla.gotoBookmark(recno)) tabla.remove();
  // The deletions leave the cursor wherever the last one fell; this puts it back on the first
  // remaining row.
  tabla.first();
  // The group listings' title table is not for these sheets.
  const QString titulo = QDir(Principal.PathTerminal).filePath(QStringLiteral("TempIGr0.DBF"));
  if (dbf::Table::exists(titulo)) dbf::Table::remove(titulo);
  Principal.Servicios().LanzarInforme(QStringLiteral("Inf_Fot.TLA"));
}

}  // namespace tav::listings
