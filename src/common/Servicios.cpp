/*
 * Titles a report from the active owner window, empty without one, for the two-argument overload.
 */
#include "common/Servicios.h"

#include <QWidget>

#include "ui/Forms.h"

namespace tav::common {

void Servicios::LanzarInforme(const QString& plantilla) {
  const QWidget* ventana = tav::ui::activeOwner();
  LanzarInforme(plantilla, ventana ? ventana->windowTitle() : QString());
}

}  // namespace tav::common
