#pragma once
// School transport: routes (RUTAS) with their stops in order (PARADAS). A stop is known everywhere,
// the pupils' trips included, by its key RUTAORDEN: the route number and the stop's position, each
// in three digits.
#include <QString>

namespace tav::services {

// Route 2, stop 5: "002005".
QString ClaveParada(int ruta, int orden);

}  // namespace tav::services
