/*
 * Lists the pupils who have left the school and gives the reason for each. Definicion describes
 * the table, the grid, the title and the print template, and its row test keeps the pupils for
 * whom EsBaja holds. The code in their BAJA field is turned into text through the code table
 * Bajas, which the row test reaches through the form.
 */
#include "TBajasForm.h"

#include <QToolButton>

#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/Guard.h"

namespace tav::listings {

using dbf::FieldDef;

DefinicionSencilla TBajasForm::Definicion() {
  DefinicionSencilla d;
  d.caption = QStringLiteral("Alumnos que han causado baja");
  d.libro = true;
  // Must stay true: the row test below accepts nobody but withdrawn pupils, the very ones this
  // switch lets in.
  d.listado.incluirBajas = true;
  d.listado.tagAlumnos = QStringLiteral("EXPED");
  d.listado.ordenGrid = QStringLiteral("NOMBRE");
  d.listado.tabla = {QStringLiteral("TemIBaja"),
                     CamposAlumno() << FieldDef::C("MOTIVO", 30) << FieldDef::C("REPITE", 2)
                                    << FieldDef::C("AGOTACONV", 2) << FieldDef::C("OPCION", 1),
                     TagsDe({QStringLiteral("NOMBRE")})};
  // OPCION is held in the table without a column in the grid.
  d.listado.columnas = {{.field = "NOMBRE", .title = "Nombre", .width = 35},
                        {.field = "TURNO", .title = "T.", .width = 1},
                        {.field = "NIVEL", .title = "Nivel", .width = 5},
                        {.field = "CURSO", .title = "Cur.", .width = 3},
                        {.field = "GRUPO", .title = "Gr.", .width = 2},
                        {.field = "REPITE", .title = "Rep.", .width = 2},
                        {.field = "AGOTACONV", .title = "Agota~Conv.", .width = 2},
                        {.field = "MOTIVO", .title = "Motivo", .width = 30}};
  d.titulo = {QStringLiteral("TemIBaj0"),
              {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5)},
              {}};
  d.plantilla = QStringLiteral("Inf_Baja.TLA");
  d.escribir = [this](const data::TableDataset& a, dbf::Record& fila) {
    if (!EsBaja(a)) return false;
    EscribirFichaLibro(a, fila);
    // The pupil's record holds a code, and the row stores its description, so the grid needs no
    // lookup of its own.
    fila.setValue(QStringLiteral("MOTIVO"),
                  Bajas.Descripcion(data::text(a, QStringLiteral("BAJA"))));
    return true;
  };
  return d;
}

// Bajas is declared before Listado and so is built first; the row test handed to Listado depends
// on it.
TBajasForm::TBajasForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Bajas(principal, QStringLiteral("BAJAS")), Listado(this, principal, Definicion()) {
  ui::connectGuarded(Listado.Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TBajasForm::BotonImprimirClick);
}

TBajasForm::~TBajasForm() = default;

void TBajasForm::BotonImprimirClick() { Listado.BotonImprimirClick();  }

}  // namespace tav::listings
