/*
 * Lists the pupils of a single group with their record, subjects and modality, and prints them.
 * The boxes feed one another from level to course to group, and Contar goes on only when all three
 * are set. Filtro turns the choices into the pupil filter, and ContarAlumnos calls EscribirFila
 * for each pupil, which joins data from ALUMASG and MODAL into the scratch row. Both tables are
 * opened once in the constructor and shared by all the counts.
 */
#include "TInfGruposForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using dbf::FieldDef;

DefinicionListado TInfGruposForm::Listado() {
  DefinicionListado d;
  // The row is made of two blocks of fields: the record part, written by EscribirFichaGrupo, and
  // the modality part, written by EscribirModalidad. Dropping either block would leave its writer
  // without fields.
  d.tabla = {QStringLiteral("TempIGru"), CamposGrupo(15) + CamposModalidad(),
             TagsDe({QStringLiteral("NOMBRE")})};
  d.ordenGrid = QStringLiteral("NOMBRE");
  d.columnas = {{.field = "NOMBRE", .title = "Alumno/a", .width = 35},
                {.field = "OPCION", .title = "Opc.", .width = 1},
                {.field = "CODIGO_MOD", .title = "Moda-~lidad", .width = 5},
                {.field = "REPITE", .title = "Rep.", .width = 2},
                {.field = "AGOTACONV", .title = "Agota~Conv.", .width = 2},
                {.field = "ASIGNATUR", .title = "Asignaturas Matrícula", .width = 50}};
  return d;
}

// The title table has a GRUPO field because this listing is of one group.
DefinicionTabla TInfGruposForm::TablaTitulo() {
  return {QStringLiteral("TempIGr0"),
          {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5),
           FieldDef::C("CURSO", 3), FieldDef::C("GRUPO", 2)},
          {}};
}

TInfGruposForm::TInfGruposForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Panel(this, {}), Principal(principal) {
  setWindowTitle(QStringLiteral("Alumnos por Grupos"));
  DivisionesCheckBox =
      new QCheckBox(QStringLiteral("Incluir información sobre Divisiones"), this);
  DivisionesCheckBox->setObjectName(QStringLiteral("DivisionesCheckBox"));
  Panel.AnadirFila(DivisionesCheckBox);
  // Opened on EXPED, the pupil's field that EscribirFila passes to AsignaturasAlumno.
  AlumAsigTable = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASG"),
                                  QStringLiteral("EXPED"));
  Modal = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("MODAL"),
                          QStringLiteral("NIVCUROPC"));
  ui::connectGuarded(Panel.NivelBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TInfGruposForm::NivelBoxEditChange);
  ui::connectGuarded(Panel.CursoBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TInfGruposForm::CursoBoxEditChange);
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TInfGruposForm::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TInfGruposForm::BotonImprimirClick);
  // Filling the level box comes last, once the panel, the tables and the handlers are in place.
  FormCreate();
}

TInfGruposForm::~TInfGruposForm() = default;

void TInfGruposForm::FormCreate() { PonerLista(Panel.NivelBoxEdit, ListaNiveles(Principal.Bases)); }

void TInfGruposForm::NivelBoxEditChange() {
  PonerLista(Panel.CursoBoxEdit, ListaCursos(Principal.Bases, Panel.Nivel()));
}

void TInfGruposForm::CursoBoxEditChange() {
  // Groups are looked up only when level and course are both known; clearing either one empties
  // the group box, and Contar then refuses to run.
  PonerLista(Panel.GrupoBoxEdit,
             Panel.Nivel().isEmpty() || Panel.Curso().isEmpty()
                 ? QStringList()
                 : ListaGruposAlumnos(Principal.Bases, Panel.Turno(), Panel.Nivel(),
                                      Panel.Curso()));
}

// Builds a new filter from the boxes at each call and keeps nothing, so it reflects the choices at
// the time Contar runs.
FiltroAlumnos TInfGruposForm::Filtro() const {
  FiltroAlumnos f;
  f.igual(QStringLiteral("TURNO"), Panel.Turno())
      .igual(QStringLiteral("NIVEL"), Panel.Nivel())
      .igual(QStringLiteral("CURSO"), Panel.Curso())
      .igual(QStringLiteral("GRUPO"), Panel.Grupo());
  return f;
}

void TInfGruposForm::BotonContarClick() {
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

void TInfGruposForm::Contar() {
  Panel.Label2->setVisible(false);
  // The group is required here, while in TInfGruposModalidadForm it is optional. Shift may be
  // empty.
  if (Panel.Nivel().isEmpty() || Panel.Curso().isEmpty() || Panel.Grupo().isEmpty()) {
    ui::showMessage(this, kDatosIncompletos +
                              QStringLiteral("Al menos debe indicar el NIVEL, el CURSO y el GRUPO."));
    return;
  }
  ContarAlumnos(Principal, Panel, Listado(), Filtro(),
                [this](const data::TableDataset& a, dbf::Record& f) { return EscribirFila(a, f); });
}

// Fills one row and accepts the pupil in all cases, so the selection rests entirely on Filtro.
bool TInfGruposForm::EscribirFila(const data::TableDataset& a, dbf::Record& fila) {
  // The check box is read again for each pupil; when ticked, it asks AsignaturasAlumno to include
  // the divisions in the texts that are joined here into one, separated by commas.
  EscribirFichaGrupo(a,
                     AsignaturasAlumno(*AlumAsigTable, data::text(a, QStringLiteral("EXPED")),
                                       DivisionesCheckBox->isChecked())
                         .join(QStringLiteral(", ")),
                     fila);
  // The result of the call is ignored on purpose of the listing: a pupil for whom no modality is
  // found still belongs to the group and stays in it.
  EscribirModalidad(*Modal, a, fila);
  return true;
}

void TInfGruposForm::BotonImprimirClick() {
  // TITULO is declared in the title table but given no value here; the group is identified by the
  // other four fields.
  Imprimir(Principal, TablaTitulo(),
           {{QStringLiteral("TURNO"), Panel.Turno()},
            {QStringLiteral("NIVEL"), Panel.Nivel()},
            {QStringLiteral("CURSO"), Panel.Curso()},
            {QStringLiteral("GRUPO"), Panel.Grupo()}},
           QStringLiteral("Inf_Grup.TLA"));
}

}  // namespace tav::listings
