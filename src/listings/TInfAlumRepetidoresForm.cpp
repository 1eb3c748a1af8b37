/*
 * Describes the listing of pupils whose REPITE mark is true as one DefinicionSencilla and hands it
 * to a ListadoSencillo. The definition holds the scratch table, the grid, the title table, the
 * print template and the escribir callback that picks pupils and fills their rows. The form itself
 * only connects the print button and passes its click on to Listado.
 */
#include "TInfAlumRepetidoresForm.h"

#include <QToolButton>

#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/Guard.h"

namespace tav::listings {

using dbf::FieldDef;

// Called in the constructor's initializer list to build Listado, so it must not read that member,
// which does not exist yet.
DefinicionSencilla TInfAlumRepetidoresForm::Definicion() {
  DefinicionSencilla d;
  d.caption = QStringLiteral("Alumnos Repetidores");
  d.curso = true;
  d.listado.tabla = {QStringLiteral("TemIRepe"),
                     CamposAlumno() << FieldDef::C("TCGNOM", 35) << FieldDef::L("AGOTACONV")
                                    << FieldDef::L("ACNEE") << FieldDef::L("ANCE")
                                    << FieldDef::L("DESFASE") << FieldDef::D("FENAC"),
                     TagsDe({QStringLiteral("TCGNOM"), QStringLiteral("NOMBRE")})};
  // The grid order is one of the tags built above, so a rename has to be made in both places and
  // in escribir.
  d.listado.ordenGrid = QStringLiteral("TCGNOM");
  d.listado.columnas = {{.field = "TURNO", .title = "Tur.", .width = 1},
                        {.field = "NIVEL", .title = "Nivel", .width = 5},
                        {.field = "CURSO", .title = "Cur.", .width = 3},
                        {.field = "GRUPO", .title = "Gr.", .width = 2},
                        {.field = "NOMBRE", .title = "Alumno/a", .width = 35},
                        {.field = "FENAC", .title = "Nacimiento", .width = 10},
                        {.field = "AGOTACONV", .title = "Agota~Conv.", .width = 6},
                        {.field = "ACNEE", .title = "ACNEE", .width = 6},
                        {.field = "ANCE", .title = "ANCE", .width = 6},
                        {.field = "DESFASE", .title = "Desfase", .width = 6}};
  d.titulo = {QStringLiteral("TemIRep0"),
              {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5), FieldDef::C("CURSO", 3)},
              {}};
  d.plantilla = QStringLiteral("Inf_Repe.TLA");
  d.escribir = [](const data::TableDataset& a, dbf::Record& fila) {
    // Tested before anything is written, so a pupil who does not repeat leaves fila untouched.
    if (!a.field(QStringLiteral("REPITE"))->asBoolean()) return false;
    EscribirAlumno(a, fila);
    fila.setValue(QStringLiteral("TCGNOM"), ClaveClase(a));
    // These marks have the same names in the pupil's record and in the scratch table, so one
    // literal serves to read and to write; a further mark also needs its own L field in
    // listado.tabla.
    for (const char* c : {"AGOTACONV", "ACNEE", "ANCE", "DESFASE"})
      fila.setValue(QLatin1String(c), a.field(QLatin1String(c))->asBoolean());
    fila.setValue(QStringLiteral("FENAC"), a.field(QStringLiteral("FENAC"))->value());
    return true;
  };
  return d;
}

TInfAlumRepetidoresForm::TInfAlumRepetidoresForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Listado(this, principal, Definicion()) {
  ui::connectGuarded(Listado.Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TInfAlumRepetidoresForm::BotonImprimirClick);
}

TInfAlumRepetidoresForm::~TInfAlumRepetidoresForm() = default;

void TInfAlumRepetidoresForm::BotonImprimirClick() { Listado.BotonImprimirClick();  }

}  // namespace tav::listings
