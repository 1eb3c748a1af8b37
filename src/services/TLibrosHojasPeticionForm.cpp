/*
 * Writes the courses to be printed into the scratch table TempHPet and launches the order-sheet
 * report on it. The base form handles the selection and calls Imprime with the mode, and
 * CursosDelModo turns that mode into the list of courses.
 */
#include "services/TLibrosHojasPeticionForm.h"

#include <memory>

#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"

namespace tav::services {

using data::TableDataset;
using dbf::FieldDef;

// The names go to the buttons by position: current course, current level, all levels, exit.
// "BitBtn2" is therefore the exit button.
TLibrosHojasPeticionForm::TLibrosHojasPeticionForm(common::ContextoPrincipal& principal,
                                                   QWidget* parent)
    : TListadoLibrosCursoForm(principal, parent,
                              {QStringLiteral("BitBtn1"), QStringLiteral("BitBtn3"),
                               QStringLiteral("BitBtn4"), QStringLiteral("BitBtn2")}) {
  setObjectName(QStringLiteral("LibrosHojasPeticionForm"));
  setWindowTitle(QStringLiteral("Libros: Hojas de Petición"));
}

void TLibrosHojasPeticionForm::Imprime(Modo modo) {
  // Name and expression are the same, so the tag indexes the plain field.
  dbf::TagDef nivcur;
  nivcur.name = nivcur.expression = QStringLiteral("NIVCUR");
  data::createScratchTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempHPet"),
                           {FieldDef::C(QStringLiteral("NIVEL"), 5),
                            FieldDef::C(QStringLiteral("CURSO"), 3),
                            FieldDef::C(QStringLiteral("NIVCUR"), 8)},
                           {nivcur});
  {
    // Held in an inner block so that the table is closed before the report is launched.
    std::unique_ptr<TableDataset> t(TableDataset::openOn(
        &Principal.Bases, nullptr, data::kTavTerminal, QStringLiteral("TempHPet"), QString()));
    for (const CursoListado& c : CursosDelModo(modo)) {
      t->append();
      t->field(QStringLiteral("NIVEL"))->setValue(c.Nivel);
      t->field(QStringLiteral("CURSO"))->setValue(c.Curso);
      t->field(QStringLiteral("NIVCUR"))->setValue(c.NivCur);
      t->post();
    }
  }
  Principal.Servicios().LanzarInforme(QStringLiteral("HojasPet.TLA"));
}

}  // namespace tav::services
