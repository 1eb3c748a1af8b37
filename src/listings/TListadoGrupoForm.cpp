/*
 * Serves several listings of the pupils of a group with one form, keeping what varies in a
 * DefinicionGrupo: texts, tables, template and a completar function for the columns that belong to
 * one listing. DefinicionGrupos adds the modality, DefinicionGruposTutores the pending subjects
 * and the parents' names. The constructor opens the subjects table and the extra table named by
 * the definition. Contar then filters by the boxes and has EscribirFila fill each row, the common
 * part first and completar after it, and BotonImprimirClick prints with the definition's template.
 */
#include "TListadoGrupoForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using dbf::FieldDef;

DefinicionGrupo DefinicionGrupos() {
  DefinicionGrupo d;
  d.caption = QStringLiteral("Alumnos por Grupos");
  d.listado.tabla = {QStringLiteral("TempIGru"), CamposGrupo(15) + CamposModalidad(),
                     TagsDe({QStringLiteral("NOMBRE")})};
  // Has to be one of the tags made with the table above.
  d.listado.ordenGrid = QStringLiteral("NOMBRE");
  d.listado.columnas = {{.field = "NOMBRE", .title = "Alumno/a", .width = 35},
                        {.field = "OPCION", .title = "Opc.", .width = 1},
                        {.field = "CODIGO_MOD", .title = "Moda-~lidad", .width = 5},
                        {.field = "REPITE", .title = "Rep.", .width = 2},
                        {.field = "AGOTACONV", .title = "Agota~Conv.", .width = 2},
                        {.field = "ASIGNATUR", .title = "Asignaturas Matrícula", .width = 50}};
  d.tituloTabla = QStringLiteral("TempIGr0");
  d.plantilla = QStringLiteral("Inf_Grup.TLA");
  d.textoDivisiones = QStringLiteral("Incluir información sobre Divisiones");
  // The extra table, its tag and completar are one set: the form opens MODAL by NIVCUROPC and
  // passes it to completar, which takes the pupil's modality from it. Changing one means checking
  // the other two.
  d.tablaExtra = QStringLiteral("MODAL");
  d.tagExtra = QStringLiteral("NIVCUROPC");
  d.completar = [](data::TableDataset& modal, const data::TableDataset& a, dbf::Record& fila) {
    EscribirModalidad(modal, a, fila);
  };
  return d;
}

DefinicionGrupo DefinicionGruposTutores() {
  DefinicionGrupo d;
  d.caption = QStringLiteral("Alumnos por Grupos (Información para Tutores)");
  // The work table, the heading table and the template have the names used by
  // TInfGruposTutoresForm. Both forms feed the same report, so a change in the fields has to be
  // made in both.
  d.listado.tabla = {QStringLiteral("TempIGTu"),
                     CamposGrupo(35) << FieldDef::C("NOMPADRE", 35) << FieldDef::C("NOMMADRE", 35),
                     TagsDe({QStringLiteral("NOMBRE")})};
  d.listado.ordenGrid = QStringLiteral("NOMBRE");
  d.listado.columnas = {{.field = "NOMBRE", .title = "Nombre", .width = 35},
                        {.field = "OPCION", .title = "Op.", .width = 1},
                        {.field = "ASIGNATUR", .title = "Asignaturas", .width = 50},
                        {.field = "REPITE", .title = "Re-~pite", .width = 2},
                        {.field = "AGOTACONV", .title = "Agota~Conv.", .width = 2},
                        {.field = "PENDIENTES", .title = "PENDIENTES", .width = 15}};
  // The tutor sees the whole group: pupils who have left stay on the list.
  d.listado.incluirBajas = true;
  d.listado.tagAlumnos = QStringLiteral("EXPED");
  d.tituloTabla = QStringLiteral("TempIGT0");
  d.plantilla = QStringLiteral("Inf_GTut.TLA");
  d.textoDivisiones = QStringLiteral("incluir información sobre Divisiones");
  d.divisionesEnRadio = true;
  d.columnasFijas = 1;
  d.tablaExtra = QStringLiteral("ALUMASGP");
  d.tagExtra = QStringLiteral("EXPED");
  d.completar = [](data::TableDataset& pendientes, const data::TableDataset& a, dbf::Record& fila) {
    fila.setValue(QStringLiteral("PENDIENTES"),
                  PendientesAlumno(pendientes, data::text(a, QStringLiteral("EXPED")))
                      .join(QStringLiteral(", ")));
    fila.setValue(QStringLiteral("NOMPADRE"), data::text(a, QStringLiteral("NOMPADRE")));
    fila.setValue(QStringLiteral("NOMMADRE"), data::text(a, QStringLiteral("NOMMADRE")));
  };
  return d;
}

DefinicionTabla TListadoGrupoForm::TablaTitulo() const {
  // Only the table's name depends on the definition; the fields are shared, so each template can
  // count on the same heading.
  return {Definicion.tituloTabla,
          {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5),
           FieldDef::C("CURSO", 3), FieldDef::C("GRUPO", 2)},
          {}};
}

TListadoGrupoForm::TListadoGrupoForm(common::ContextoPrincipal& principal, DefinicionGrupo def,
                                     QWidget* parent)
    : QDialog(parent), Definicion(std::move(def)), Panel(this, {}), Principal(principal) {
  // The texts are read from Definicion from here on, as def has been moved from and may no longer
  // hold them.
  setWindowTitle(Definicion.caption);
  // Either kind of button fits in Divisiones because EscribirFila asks it only for isChecked; the
  // object name tells which kind was made.
  if (Definicion.divisionesEnRadio) {
    Divisiones = new QRadioButton(Definicion.textoDivisiones, this);
    Divisiones->setObjectName(QStringLiteral("DivisionesRadioButton"));
  } else {
    Divisiones = new QCheckBox(Definicion.textoDivisiones, this);
    Divisiones->setObjectName(QStringLiteral("DivisionesCheckBox"));
  }
  Panel.AnadirFila(Divisiones);
  Panel.ColumnasFijas = Definicion.columnasFijas;
  AlumAsigTable = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASG"),
                                  QStringLiteral("EXPED"));
  Extra =
      data::openTable(Principal.Bases, data::kTavDatos, Definicion.tablaExtra, Definicion.tagExtra);
  ui::connectGuarded(Panel.NivelBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TListadoGrupoForm::NivelBoxEditChange);
  ui::connectGuarded(Panel.CursoBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TListadoGrupoForm::CursoBoxEditChange);
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TListadoGrupoForm::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TListadoGrupoForm::BotonImprimirClick);
  FormCreate();
}

TListadoGrupoForm::~TListadoGrupoForm() = default;

void TListadoGrupoForm::FormCreate() {
  PonerLista(Panel.NivelBoxEdit, ListaNiveles(Principal.Bases));
}

void TListadoGrupoForm::NivelBoxEditChange() {
  // Renews the courses only; the groups are renewed by CursoBoxEditChange when the course box
  // changes.
  PonerLista(Panel.CursoBoxEdit, ListaCursos(Principal.Bases, Panel.Nivel()));
}

void TListadoGrupoForm::CursoBoxEditChange() {
  // Without both a level and a course there is no group to offer, and an empty list replaces the
  // former one.
  PonerLista(Panel.GrupoBoxEdit,
             Panel.Nivel().isEmpty() || Panel.Curso().isEmpty()
                 ? QStringList()
                 : ListaGruposAlumnos(Principal, Panel.Turno(), Panel.Nivel(), Panel.Curso()));
}

FiltroAlumnos TListadoGrupoForm::Filtro() const {
  // All four boxes go in, the shift too, though Contar does not insist on it. Contar calls this
  // after its check, so level, course and group have a value by then.
  FiltroAlumnos f;
  f.igual(QStringLiteral("TURNO"), Panel.Turno())
      .igual(QStringLiteral("NIVEL"), Panel.Nivel())
      .igual(QStringLiteral("CURSO"), Panel.Curso())
      .igual(QStringLiteral("GRUPO"), Panel.Grupo());
  return f;
}

void TListadoGrupoForm::BotonContarClick() {
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

void TListadoGrupoForm::Contar() {
  // Hidden before the check, so that a refused count leaves it hidden too.
  Panel.Label2->setVisible(false);
  if (Panel.Nivel().isEmpty() || Panel.Curso().isEmpty() || Panel.Grupo().isEmpty()) {
    ui::showMessage(
        this,
        kDatosIncompletos + QStringLiteral("Al menos debe indicar el NIVEL, el CURSO y el GRUPO."));
    return;
  }
  ContarAlumnos(Principal, Panel, Definicion.listado, Filtro(),
                [this](const data::TableDataset& a, dbf::Record& f) { return EscribirFila(a, f); });
}

bool TListadoGrupoForm::EscribirFila(const data::TableDataset& a, dbf::Record& fila) {
  // The common fields are written before completar, which may therefore replace them. It is called
  // without a test, so every definition must supply it. The result is always true, since the
  // filter alone chooses the pupils.
  EscribirFichaGrupo(a,
                     AsignaturasAlumno(*AlumAsigTable, data::text(a, QStringLiteral("EXPED")),
                                       Divisiones->isChecked())
                         .join(QStringLiteral(", ")),
                     fila);
  Definicion.completar(*Extra, a, fila);
  return true;
}

void TListadoGrupoForm::BotonImprimirClick() {
  // The keys must be field names of TablaTitulo, and the values are those in the boxes when the
  // button is pressed.
  Imprimir(Principal, TablaTitulo(),
           {{QStringLiteral("TURNO"), Panel.Turno()},
            {QStringLiteral("NIVEL"), Panel.Nivel()},
            {QStringLiteral("CURSO"), Panel.Curso()},
            {QStringLiteral("GRUPO"), Panel.Grupo()}},
           Definicion.plantilla);
}

}  // namespace tav::listings
