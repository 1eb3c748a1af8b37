/*
 * Builds a grid of pupils with pending subjects and prints it. Choosing a level refills both
 * course lists; the count button checks the choices, then runs Contar through the panel's waiting
 * wrapper. Contar hands ContarAlumnos a filter and a callback, and the callback looks the pupil up
 * in ALUMASGP and accepts him only if a code of the earlier course turns up. Printing does not
 * call Contar: it sends the choices as they stand at that moment as the title values.
 */
#include "TInfAlumConPtesForm.h"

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

// The table name is a parameter because TInfAlumPorPtesForm uses the same layout under a name of
// its own, so a change of fields or columns here alters both listings.
DefinicionListado TInfAlumConPtesForm::Listado(const QString& tabla) {
  DefinicionListado d;
  d.tabla = {tabla, CamposAlumno() << FieldDef::C("ASIGNATUR", 50) << FieldDef::C("GRU_NOM", 52),
             TagsDe({QStringLiteral("GRU_NOM"), QStringLiteral("NOMBRE")})};
  // GRU_NOM is also the first tag in the table definition above; the grid order has to name one of
  // those tags.
  d.ordenGrid = QStringLiteral("GRU_NOM");
  d.columnas = {{.field = "TURNO", .title = "Turno", .width = 1},
                {.field = "GRUPO", .title = "Grupo", .width = 2},
                {.field = "NOMBRE", .title = "Nombre", .width = 45},
                {.field = "ASIGNATUR", .title = "Asignaturas pendientes", .width = 34}};
  return d;
}

TInfAlumConPtesForm::TInfAlumConPtesForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Panel(this, {.grupo = false}), Principal(principal) {
  setWindowTitle(QStringLiteral("Alumnos con Asignaturas Pendientes"));
  CursoAnteriorBoxEdit = new QComboBox(this);
  CursoAnteriorBoxEdit->setObjectName(QStringLiteral("CursoAnteriorBoxEdit"));
  Panel.AnadirEleccion(QStringLiteral("Asignaturas Pendientes del Curso..."), CursoAnteriorBoxEdit);
  Panel.PermitirEdicion();
  // Opened on EXPED because Contar seeks by that field and then reads on while it stays the same,
  // which needs a pupil's rows to be adjacent.
  AlumAsigPtesTable = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASGP"),
                                      QStringLiteral("EXPED"));
  ui::connectGuarded(Panel.NivelBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TInfAlumConPtesForm::NivelBoxEditChange);
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TInfAlumConPtesForm::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TInfAlumConPtesForm::BotonImprimirClick);
  // Runs last, when the level handler is connected and both course lists exist, since filling the
  // levels may already set that handler off.
  FormCreate();
}

TInfAlumConPtesForm::~TInfAlumConPtesForm() = default;

void TInfAlumConPtesForm::FormCreate() {
  PonerLista(Panel.NivelBoxEdit, ListaNiveles(Principal.Bases));
}

void TInfAlumConPtesForm::NivelBoxEditChange() {
  const QStringList cursos = ListaCursos(Principal.Bases, Panel.Nivel());
  // Tested before the lists are refilled, while Panel.Curso() still gives the course chosen under
  // the previous level.
  if (!cursos.contains(Panel.Curso())) CursoAnteriorBoxEdit->setCurrentIndex(-1);
  PonerLista(Panel.CursoBoxEdit, cursos);
  PonerLista(CursoAnteriorBoxEdit, cursos);
}

void TInfAlumConPtesForm::BotonContarClick() {
  const QString anterior = Eleccion(CursoAnteriorBoxEdit);
  if (Panel.Nivel().isEmpty() || Panel.Curso().isEmpty() || anterior.isEmpty()) {
    ui::showMessage(this, QStringLiteral("DATOS INCOMPLETOS.\r\nAdemás del NIVEL y el CURSO \r\n"
                                         "debe indicar el curso del que desea las Pendientes."));
    return;
  }
  // A pupil's own course cannot be the source of his pending subjects, so equal choices are
  // refused before the count starts.
  if (anterior == Panel.Curso()) {
    ui::showMessage(this, QStringLiteral("Para las Asignaturas pendientes\r\ndebe indicar un curso "
                                         "anterior al seleccionado"));
    return;
  }
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

void TInfAlumConPtesForm::Contar() {
  Panel.Label2->setVisible(false);
  const QString anterior = Eleccion(CursoAnteriorBoxEdit);
  FiltroAlumnos filtro;
  filtro.igual(QStringLiteral("TURNO"), Panel.Turno())
      .igual(QStringLiteral("NIVEL"), Panel.Nivel())
      .igual(QStringLiteral("CURSO"), Panel.Curso());
  // The callback captures locals of Contar by reference, so it is valid only while this call runs.
  ContarAlumnos(Principal, Panel, Listado(QStringLiteral("TempIwPt")), filtro,
                [&](const data::TableDataset& a, dbf::Record& fila) {
                  QStringList codigos;
                  const QString exped = data::text(a, QStringLiteral("EXPED"));
                  // findKey leaves the table on a row of the pupil and the loop stops at the first
                  // row of another one, or at the end of the table. With "1" as the earlier
                  // course, rows MAT/1, LEN/2 and ING/1 give "MAT, ING".
                  if (AlumAsigPtesTable->findKey(exped))
                    for (; !AlumAsigPtesTable->eof() &&
                           data::text(*AlumAsigPtesTable, QStringLiteral("EXPED")) == exped;
                         AlumAsigPtesTable->next())
                      if (data::text(*AlumAsigPtesTable, QStringLiteral("CURSO")) == anterior)
                        codigos << data::text(*AlumAsigPtesTable, QStringLiteral("ASIG"));
                  // Returning false before anything is written keeps pupils without a matching
                  // code out of the listing.
                  if (codigos.isEmpty()) return false;
                  EscribirAlumno(a, fila);
                  fila.setValue(QStringLiteral("ASIGNATUR"), codigos.join(QStringLiteral(", ")));
                  fila.setValue(QStringLiteral("GRU_NOM"), GrupoNombre(a));
                  return true;
                });
}

void TInfAlumConPtesForm::BotonImprimirClick() {
  // A cell still being edited is posted first, so that the change is in the table before printing
  // begins.
  if (Panel.TablaRecuentos->isEditing()) Panel.TablaRecuentos->post();
  Imprimir(Principal,
           {QStringLiteral("TempIwP0"),
            {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5),
             FieldDef::C("CURSO", 3), FieldDef::C("CURSO_PTES", 3)},
            {}},
           {{QStringLiteral("TURNO"), Panel.Turno()},
            {QStringLiteral("NIVEL"), Panel.Nivel()},
            {QStringLiteral("CURSO"), Panel.Curso()},
            {QStringLiteral("CURSO_PTES"), Eleccion(CursoAnteriorBoxEdit)}},
           QStringLiteral("Inf_wPte.TLA"));
}

}  // namespace tav::listings
