#pragma once
// "Imprimir hojas de faltas para scanner (quincenal)": the fortnightly absence sheet, in the
// model its opener gives (1 letters, 2 numbers), for the fortnight chosen in RGQuincena.
#include "TFormHojasFalt.h"

class QButtonGroup;

namespace tav::reader {

class TFormHojasFalt2 : public TFormHojasFalt {
  Q_OBJECT
 public:
  // `modelo`: 1 the letters model, 2 the numeric model.
  TFormHojasFalt2(TDM& dm, const data::Databases& bases, const SharedSettings& ajustes, int modelo,
                  QWidget* owner);

  // "Primera quincena", "Segunda quincena", "Quincena indefinida" (ids 0, 1, 2).
  QButtonGroup* RGQuincena;

  bool GatherAbsenceSelection() override;
};

}  // namespace tav::reader
