/*
 * Lists the pupils of a level and course, optionally of one group and one modality, and prints
 * them. Level and course changes refill the group and modality boxes, the latter from MODAL.
 * Group, shift, level and course go into the filter that ContarAlumnos applies, but the modality
 * is tested in the callback, because it comes from the MODAL record matched to each pupil. That
 * makes the callback's order matter: EscribirModalidad has to run before the code in Modal is
 * compared.
 */
#include "TInfGruposModalidadForm.h"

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

DefinicionListado TInfGruposModalidadForm::Listado() {
  DefinicionListado d;
  // Uses the same blocks of fields as TInfGruposForm under another table name; the grid also shows
  // GRUPO and SUBMODAL, since here the rows may come from several groups.
  d.tabla = {QStringLiteral("TempIGrM"), CamposGrupo(15) + CamposModalidad(),
             TagsDe({QStringLiteral("NOMBRE")})};
  d.ordenGrid = QStringLiteral("NOMBRE");
  d.columnas = {{.field = "NOMBRE", .title = "Alumno/a", .width = 35},
                {.field = "GRUPO", .title = "Gr.", .width = 2},
                {.field = "REPITE", .title = "Rep.", .width = 2},
                {.field = "AGOTACONV", .title = "Agota~Conv", .width = 2},
                {.field = "OPCION", .title = "Opc.~Matr.", .width = 1},
                {.field = "CODIGO_MOD", .title = "Moda-~lidad", .width = 5},
                {.field = "SUBMODAL", .title = "Opción", .width = 30},
                {.field = "ASIGNATUR", .title = "Asignaturas Matrícula", .width = 55}};
  return d;
}

// Has the same table name as the title table of TInfGruposForm but one more field, MODAL, so one
// definition cannot stand in for the other.
DefinicionTabla TInfGruposModalidadForm::TablaTitulo() {
  return {QStringLiteral("TempIGr0"),
          {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5),
           FieldDef::C("CURSO", 3), FieldDef::C("GRUPO", 2), FieldDef::C("MODAL", 5)},
          {}};
}

TInfGruposModalidadForm::TInfGruposModalidadForm(common::ContextoPrincipal& principal,
                                                 QWidget* parent)
    : QDialog(parent), Panel(this, {}), Principal(principal) {
  setWindowTitle(QStringLiteral("Alumnos y Modalidades"));
  ModalidadComboBox = new QComboBox(this);
  ModalidadComboBox->setObjectName(QStringLiteral("ModalidadComboBox"));
  Panel.AnadirEleccion(QStringLiteral("Modalidad"), ModalidadComboBox);
  // The first column in Listado is NOMBRE, so changing the order of the columns there changes
  // which one this setting applies to.
  Panel.ColumnasFijas = 1;
  AlumAsigTable = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASG"),
                                  QStringLiteral("EXPED"));
  // EscribirModalidad works on this table, and Contar reads CODIGO from it straight afterwards, so
  // both rely on the same open dataset and its current record.
  Modal = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("MODAL"),
                          QStringLiteral("NIVCUROPC"));
  ui::connectGuarded(Panel.NivelBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TInfGruposModalidadForm::NivelBoxEditChange);
  ui::connectGuarded(Panel.CursoBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TInfGruposModalidadForm::CursoBoxEditChange);
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TInfGruposModalidadForm::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TInfGruposModalidadForm::BotonImprimirClick);
  FormCreate();
}

TInfGruposModalidadForm::~TInfGruposModalidadForm() = default;

void TInfGruposModalidadForm::FormCreate() {
  PonerLista(Panel.NivelBoxEdit, ListaNiveles(Principal.Bases));
}

void TInfGruposModalidadForm::NivelBoxEditChange() {
  const QStringList cursos = ListaCursos(Principal.Bases, Panel.Nivel());
  // Panel.Curso() still holds the course chosen under the former level, so this test must come
  // before PonerLista refills the box. If the new level has no such course, the modality is
  // deselected; if it has, the selection is left alone at this step.
  if (!cursos.contains(Panel.Curso())) ModalidadComboBox->setCurrentIndex(-1);
  PonerLista(Panel.CursoBoxEdit, cursos);
  PonerLista(ModalidadComboBox, {});
}

void TInfGruposModalidadForm::CursoBoxEditChange() {
  // Both lists depend on the level and course pair, so they are emptied together when either is
  // missing.
  if (Panel.Nivel().isEmpty() || Panel.Curso().isEmpty()) {
    PonerLista(Panel.GrupoBoxEdit, {});
    PonerLista(ModalidadComboBox, {});
    return;
  }
  PonerLista(Panel.GrupoBoxEdit, ListaGruposPorClave(Principal, Panel.Turno(),
                                                     Panel.Nivel(), Panel.Curso()));
  // The key is level and course written one after the other, and each CODIGO found under it is
  // offered once, even if several options share it.
  PonerLista(ModalidadComboBox,
             ListaDistintos(Principal.Bases, QStringLiteral("MODAL"), QStringLiteral("NIVCUR"),
                            QStringLiteral("NIVCUR"), Panel.Nivel() + Panel.Curso(),
                            QStringLiteral("CODIGO")));
}

void TInfGruposModalidadForm::BotonContarClick() {
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

void TInfGruposModalidadForm::Contar() {
  Panel.Label2->setVisible(false);
  // Group and modality may be left empty, which widens the listing to the whole course.
  if (Panel.Nivel().isEmpty() || Panel.Curso().isEmpty()) {
    ui::showMessage(this,
                    kDatosIncompletos + QStringLiteral("Al menos debe indicar el NIVEL y el CURSO."));
    return;
  }
  FiltroAlumnos filtro;
  filtro.igual(QStringLiteral("TURNO"), Panel.Turno())
      .igual(QStringLiteral("NIVEL"), Panel.Nivel())
      .igual(QStringLiteral("CURSO"), Panel.Curso())
      .igual(QStringLiteral("GRUPO"), Panel.Grupo());
  // Read once before the count, so all the pupils are compared with the same modality.
  const QString modalidad = Eleccion(ModalidadComboBox);
  ContarAlumnos(Principal, Panel, Listado(), filtro,
                [&](const data::TableDataset& a, dbf::Record& fila) {
                  // Comes first because it finds the pupil's record in Modal as well as writing to
                  // the row; its result says whether there is a modality to compare.
                  const bool conModalidad = EscribirModalidad(*Modal, a, fila);
                  // With no modality chosen everyone passes, even a pupil without one. With one
                  // chosen, a pupil without modality is rejected before CODIGO is read, so the
                  // code of a record that is not his is never compared; a pupil with another code
                  // is rejected too.
                  if (!modalidad.isEmpty() &&
                      (!conModalidad || data::text(*Modal, QStringLiteral("CODIGO")) != modalidad))
                    return false;
                  // Left until after the test, so the subjects are looked up only for pupils who
                  // will be listed.
                  EscribirFichaGrupo(
                      a,
                      AsignaturasAlumno(*AlumAsigTable, data::text(a, QStringLiteral("EXPED")))
                          .join(QStringLiteral(", ")),
                      fila);
                  return true;
                });
}

void TInfGruposModalidadForm::BotonImprimirClick() {
  // The choices are taken as they stand at the click; with no modality selected, Eleccion supplies
  // the same empty text that Contar treats as no restriction.
  Imprimir(Principal, TablaTitulo(),
           {{QStringLiteral("TURNO"), Panel.Turno()},
            {QStringLiteral("NIVEL"), Panel.Nivel()},
            {QStringLiteral("CURSO"), Panel.Curso()},
            {QStringLiteral("GRUPO"), Panel.Grupo()},
            {QStringLiteral("MODAL"), Eleccion(ModalidadComboBox)}},
           QStringLiteral("Inf_GrMo.TLA"));
}

}  // namespace tav::listings
