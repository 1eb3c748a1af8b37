#pragma once
// School transport: routes (RUTAS) with their stops in order (PARADAS). A stop is known everywhere,
// the pupils' trips included, by its key RUTAORDEN: the route number and the stop's position, each
// in three digits.
#include <QString>

namespace tav::services {

// Route 2, stop 5: "002005".
QString ClaveParada(int ruta, int orden);

}  // namespace tav::services

namespace tav::data {
class Databases;
}

namespace tav::services {

// The pupil's fields of one trip: the route number and the stop key.
struct CamposViaje {
  QString ruta, parada;
};
// Shift 0 morning, 1 afternoon; trip 0 outward, 1 return.
CamposViaje CamposDeViaje(int turno, int viaje);

// "de la GARCÍA PÉREZ, ANA"; a pupil without particle starts with the first surname.
QString NombreAlumnoTransporte(const QString& tto, const QString& apellido1,
                               const QString& apellido2, const QString& nombre);

// TempAPar made again with the pupils who use the transport and get on at stop `clave` of route
// `ruta` on that shift and trip, in EXPED order, each with the names of its four stops ("???" for
// a key that matches no stop).
void BuscaAlumnosParada(const data::Databases& bases, int ruta, const QString& clave, int turno,
                        int viaje);

// The heading of a listing (TempAPa2, one row); the times are those of stop `clave`.
struct CabeceraListado {
  int ruta = 0;
  QString textoRuta, textoParada, textoTurno, textoViaje, clave;
};
void EscribeCabeceraListado(const data::Databases& bases, const CabeceraListado& c);

// The pupils of a whole route on a shift and trip: TempAPa3 with each stop they get on at, once,
// and TempAPa4 with the pupils, their stop key in the four stop fields.
void EscribeAlumnosRuta(const data::Databases& bases, int ruta, int turno, int viaje);

}  // namespace tav::services
