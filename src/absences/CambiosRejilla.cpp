#include "absences/CambiosRejilla.h"

#include "common/Clipper.h"
#include "ui/MessageBox.h"

namespace tav::absences {

namespace {

bool HayCeldasCambiadas(const QList<CeldaFalta>& celdas) {
  for (const CeldaFalta& c : celdas)
    if (common::Clipper::AllTrim(c.cargado) != common::Clipper::AllTrim(c.nuevo)) return true;
  return false;
}

}  // namespace

bool DescartaCeldas(QWidget* owner, const QList<CeldaFalta>& celdas, const QString& pregunta) {
  // What was typed is lost on Sí: a hasty Enter answers No.
  return !HayCeldasCambiadas(celdas) ||
         ui::messageBox(owner, pregunta, {}, ui::Icon::Information,
                        ui::Button::Yes | ui::Button::No, ui::Button::No) == ui::Button::Yes;
}

}  // namespace tav::absences
