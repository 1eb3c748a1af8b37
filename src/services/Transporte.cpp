#include "services/Transporte.h"

namespace tav::services {

QString ClaveParada(int ruta, int orden) {
  return QStringLiteral("%1%2").arg(ruta, 3, 10, QLatin1Char('0')).arg(orden, 3, 10, QLatin1Char('0'));
}

}  // namespace tav::services
