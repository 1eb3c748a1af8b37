/*
 * Lists the pupils marked as grant applicants, with the text of the grants they ask for, and
 * prints the list. Nearly everything is description: Definicion sets the scratch table, the grid,
 * the title table, the template and the function that writes each row, and the Listado member
 * carries it out. The form contributes the Becas code table, which that function uses to put the
 * grants into words.
 */
#include "TSolicitudesBecasForm.h"

#include <QToolButton>

#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/Guard.h"

namespace tav::listings {

using dbf::FieldDef;

DefinicionSencilla TSolicitudesBecasForm::Definicion() {
  DefinicionSencilla d;
  d.caption = QStringLiteral("Solicitantes de Becas y/o Ayudas al Estudio");
  d.libro = true;
  d.listado.incluirBajas = true;
  // Pupils are read by EXPED, while the grid is ordered by NOMBRE, the one tag the scratch table
  // has.
  d.listado.tagAlumnos = QStringLiteral("EXPED");
  d.listado.ordenGrid = QStringLiteral("NOMBRE");
  // The common pupil fields plus four of this listing. OPCION is kept in the table but has no
  // column in the grid.
  d.listado.tabla = {QStringLiteral("TemIBeca"),
                     CamposAlumno() << FieldDef::C("TIPO_BECA", 30) << FieldDef::C("REPITE", 2)
                                    << FieldDef::C("AGOTACONV", 2) << FieldDef::C("OPCION", 1),
                     TagsDe({QStringLiteral("NOMBRE")})};
  d.listado.columnas = {{.field = "NOMBRE", .title = "Nombre", .width = 35},
                        {.field = "TURNO", .title = "T.", .width = 1},
                        {.field = "NIVEL", .title = "Nivel", .width = 5},
                        {.field = "CURSO", .title = "Cur.", .width = 3},
                        {.field = "GRUPO", .title = "Gr.", .width = 2},
                        {.field = "REPITE", .title = "Rep.", .width = 2},
                        {.field = "AGOTACONV", .title = "Agota~Conv.", .width = 2},
                        {.field = "TIPO_BECA", .title = "Tipo de Ayuda o Beca", .width = 30}};
  d.titulo = {QStringLiteral("TemIBec0"),
              {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5)},
              {}};
  d.plantilla = QStringLiteral("Inf_Beca.TLA");
  // Returning false leaves the pupil out, so BECA is tested before anything is written to the row.
  // The function reaches Becas through the form, which must therefore stay alive as long as
  // Listado can count.
  d.escribir = [this](const data::TableDataset& a, dbf::Record& fila) {
    if (!a.field(QStringLiteral("BECA"))->asBoolean()) return false;
    EscribirFichaLibro(a, fila);
    fila.setValue(QStringLiteral("TIPO_BECA"), TextoBecas(a, Becas));
    return true;
  };
  return d;
}

// Members are built in the order the class declares them, Becas before Listado, and destroyed in
// reverse. The code table is thus ready before the listing that uses it exists and outlives it;
// swapping the declarations would break that.
TSolicitudesBecasForm::TSolicitudesBecasForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Becas(principal, QStringLiteral("BECAS")), Listado(this, principal, Definicion()) {
  ui::connectGuarded(Listado.Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TSolicitudesBecasForm::BotonImprimirClick);
}

TSolicitudesBecasForm::~TSolicitudesBecasForm() = default;

void TSolicitudesBecasForm::BotonImprimirClick() { Listado.BotonImprimirClick();  }

}  // namespace tav::listings
