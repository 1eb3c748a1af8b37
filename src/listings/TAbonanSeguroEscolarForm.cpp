/*
 * Lists the pupils whose ABONA_SE mark is true and whose enrolment date falls after the one in the
 * date picker. Definicion gathers the result table, the grid columns, the title table, the print
 * template and a row test into one definition, which the constructor hands to Listado. The row
 * test reads the picker through the form each time it runs, so a new date needs no new definition.
 * The print passes the same picker's date on to the title table.
 */
#include "TAbonanSeguroEscolarForm.h"

#include <QDateEdit>
#include <QToolButton>

#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/Guard.h"

namespace tav::listings {

using dbf::FieldDef;

namespace {

// The date picker, at 1 July of the school year's first calendar year.
QDateEdit* FechaInicial(QWidget* parent, int ano) {
  // With ano 2024 the picker opens at 01/07/2024.
  auto* fecha = new QDateEdit(QDate(ano, 7, 1), parent);
  fecha->setObjectName(QStringLiteral("MatriculaDateTime"));
  fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  fecha->setCalendarPopup(true);
  return fecha;
}

}  // namespace

DefinicionSencilla TAbonanSeguroEscolarForm::Definicion() {
  DefinicionSencilla d;
  d.caption = QStringLiteral("Alumnos que abonan el Seguro Escolar");
  d.libro = true;
  d.listado.incluirBajas = true;
  d.listado.tagAlumnos = QStringLiteral("EXPED");
  d.listado.ordenGrid = QStringLiteral("NOMBRE");
  // The tag NOMBRE made here is the one that ordenGrid names, so the two must change together.
  d.listado.tabla = {QStringLiteral("TemI_SE"),
                     CamposAlumno() << FieldDef::C("REPITE", 2) << FieldDef::C("AGOTACONV", 2)
                                    << FieldDef::C("OPCION", 1) << FieldDef::D("F_MATRICUL"),
                     TagsDe({QStringLiteral("NOMBRE")})};
  d.listado.columnas = {{.field = "NOMBRE", .title = "Nombre", .width = 35},
                        {.field = "TURNO", .title = "Turno", .width = 6},
                        {.field = "NIVEL", .title = "Nivel", .width = 6},
                        {.field = "CURSO", .title = "Curso", .width = 6},
                        {.field = "GRUPO", .title = "Grupo", .width = 6},
                        {.field = "OPCION", .title = "Opción", .width = 6},
                        {.field = "F_MATRICUL", .title = "fecha de~matrícula", .width = 12}};
  d.titulo = {QStringLiteral("TemI_SE0"),
              {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5), FieldDef::D("F_MATRICUL")},
              {}};
  d.plantilla = QStringLiteral("Inf_SE.TLA");
  // Returns false, with nothing written to the row, for a pupil who does not belong in the list.
  d.escribir = [this](const data::TableDataset& a, dbf::Record& fila) {
    const QDate matricula = a.field(QStringLiteral("F_MATRICUL"))->asDate();
    // A pupil without an enrolment date is left out. The comparison is strict: with 01/07/2024 in
    // the picker, an enrolment of 01/07/2024 is refused and one of 02/07/2024 is kept.
    if (!a.field(QStringLiteral("ABONA_SE"))->asBoolean() || !matricula.isValid() ||
        matricula <= MatriculaDateTime->date())
      return false;
    EscribirFichaLibro(a, fila);
    fila.setValue(QStringLiteral("F_MATRICUL"), matricula);
    return true;
  };
  return d;
}

// Members are built in the order of the header, so the picker exists before Listado receives a
// definition whose row test dereferences it. Keep that order.
TAbonanSeguroEscolarForm::TAbonanSeguroEscolarForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent),
      MatriculaDateTime(FechaInicial(this, principal.Ano)),
      Listado(this, principal, Definicion()) {
  Listado.Panel.AnadirEleccion(QStringLiteral("Matriculados con posterioridad al ..."),
                               MatriculaDateTime);
  ui::connectGuarded(Listado.Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TAbonanSeguroEscolarForm::BotonImprimirClick);
}

TAbonanSeguroEscolarForm::~TAbonanSeguroEscolarForm() = default;

// The key F_MATRICUL must match the date field declared in the title table of Definicion.
void TAbonanSeguroEscolarForm::BotonImprimirClick() { Listado.BotonImprimirClick({{QStringLiteral("F_MATRICUL"), MatriculaDateTime->date()}});  }

}  // namespace tav::listings
