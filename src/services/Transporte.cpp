/*
 * Fills scratch tables in the terminal database with the pupils carried on one route, shift and
 * trip, and with the heading that goes with them. Shift and trip pick one of four pairs of pupil
 * fields, and both pupil searches filter ALUMNOS through that pair. BuscaAlumnosParada narrows the
 * search to one stop and resolves the names of the pupil's four stops; EscribeAlumnosRuta takes
 * the whole route and gathers its distinct stops beside the pupils. Stop names and times come from
 * PARADAS, looked up by the stop key.
 */
#include "services/Transporte.h"

#include <QVector>
#include <memory>
#include <vector>

#include "common/TableSchema.h"
#include "core/Text.h"
#include "data/Condition.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"

namespace tav::services {

using data::TableDataset;
using dbf::FieldDef;

namespace {

// Takes the place of the stop's name when the key is blank or has no row in PARADAS.
const QString kSinParada = QStringLiteral("???");
// These three arrays run in parallel: 0 and 1 are the morning trips out and back, 2 and 3 the
// afternoon ones. CamposDeViaje computes the index, so the order must stay the same in all three.
const char* const kRutas[4] = {"ID_RUTA_M", "ID_RUTA_MV", "ID_RUTA_T", "ID_RUTA_TV"};
const char* const kClaves[4] = {"RUTAORD_M", "RUTAORD_MV", "RUTAORD_T", "RUTAORD_TV"};
const char* const kNombres[4] = {"PARADA_M", "PARADA_MV", "PARADA_T", "PARADA_TV"};

dbf::TagDef Tag(const char* campo) {
  return common::makeTag(core::u(campo), core::u(campo), false, false);
}

// TempAPar and TempAPa4: the pupils found.
void CreaTablaAlumnos(const data::Databases& bases, const QString& nombre) {
  QVector<FieldDef> campos{FieldDef::C(QStringLiteral("TNCGAAN"), 61),
                           FieldDef::C(QStringLiteral("TURNO"), 1),
                           FieldDef::C(QStringLiteral("NIVEL"), 5),
                           FieldDef::C(QStringLiteral("CURSO"), 3),
                           FieldDef::C(QStringLiteral("GRUPO"), 2),
                           FieldDef::C(QStringLiteral("NOMBRE"), 50),
                           FieldDef::L(QStringLiteral("TRANSPORTE"))};
  for (int i = 0; i < 4; ++i)
    campos << FieldDef::N(core::u(kRutas[i]), 4) << FieldDef::C(core::u(kClaves[i]), 6);
  for (const char* n : kNombres) campos << FieldDef::C(core::u(n), 40);
  data::createScratchTable(bases, data::kTavTerminal, nombre, campos,
                           {Tag("TNCGAAN"), Tag("NOMBRE"), Tag("RUTAORD_M"), Tag("RUTAORD_MV"),
                            Tag("RUTAORD_T"), Tag("RUTAORD_TV")});
}

// The pupils who use the transport on that route, shift and trip (at stop `clave` when given).
std::unique_ptr<TableDataset> AlumnosDelViaje(const data::Databases& bases, int ruta,
                                              const QString* clave, int turno, int viaje) {
  auto alumnos =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"));
  const CamposViaje c = CamposDeViaje(turno, viaje);
  std::vector<data::Condition> condiciones{
      data::Condition::equal(QStringLiteral("TRANSPORTE"), true),
      data::Condition::equal(c.ruta, ruta)};
  // Without a stop only the transport flag and the route filter, so the pupils of all the route's
  // stops come through.
  if (clave) condiciones.push_back(data::Condition::equal(c.parada, *clave));
  alumnos->setFilter(data::Condition::all(condiciones));
  // Placed on the first row once the filter is set, so that callers can start their loop straight
  // away.
  alumnos->first();
  return alumnos;
}

// The target must already be in a new row, and the caller posts it. NOMBRE is composed rather than
// copied because the scratch table has a single name field for four of the pupil's.
void CopiaAlumno(const TableDataset& a, TableDataset& t) {
  for (const char* f : {"TNCGAAN", "TURNO", "NIVEL", "CURSO", "GRUPO", "TRANSPORTE"})
    t.field(core::u(f))->setValue(a.field(core::u(f))->value());
  t.field(QStringLiteral("NOMBRE"))
      ->setValue(NombreAlumnoTransporte(a.field(QStringLiteral("TTO"))->asString(),
                                        a.field(QStringLiteral("APELLIDO1"))->asString(),
                                        a.field(QStringLiteral("APELLIDO2"))->asString(),
                                        a.field(QStringLiteral("NOMBRE"))->asString()));
}

}  // namespace

// Three digits is a minimum width, not a cut: both numbers have to stay between 0 and 999 for the
// key to keep the six characters of the fields that store it.
QString ClaveParada(int ruta, int orden) {
  return QStringLiteral("%1%2").arg(ruta, 3, 10, QLatin1Char('0')).arg(orden, 3, 10, QLatin1Char('0'));
}

// Any value other than 0 counts as afternoon or return. Shift 1 with trip 0 gives 2 + 0 = 2, that
// is ID_RUTA_T and RUTAORD_T.
CamposViaje CamposDeViaje(int turno, int viaje) {
  const int i = (turno == 0 ? 0 : 2) + (viaje == 0 ? 0 : 1);
  return {core::u(kRutas[i]), core::u(kClaves[i])};
}

QString NombreAlumnoTransporte(const QString& tto, const QString& apellido1,
                               const QString& apellido2, const QString& nombre) {
  const QString n = tto.trimmed() + u' ' + apellido1.trimmed() + u' ' + apellido2.trimmed() +
                    QStringLiteral(", ") + nombre.trimmed();
  // The separators are written even when a part is empty, so a blank particle leaves a space in
  // front: "", "GARCÍA", "PÉREZ", "ANA" make " GARCÍA PÉREZ, ANA" until this loop skips it.
  qsizetype i = 0;
  while (i < n.size() && n[i].isSpace()) ++i;
  return n.mid(i);
}

// The table is created again before the search, so a stop with no pupils leaves it empty instead
// of holding the previous result.
void BuscaAlumnosParada(const data::Databases& bases, int ruta, const QString& clave, int turno,
                        int viaje) {
  CreaTablaAlumnos(bases, QStringLiteral("TempAPar"));
  auto temp = data::openTable(bases, data::kTavTerminal, QStringLiteral("TempAPar"), {},
                              data::Access::Writable);
  auto paradas = data::openTable(bases, data::kTavDatos, QStringLiteral("PARADAS"),
                                 QStringLiteral("RUTAORDEN"));
  auto alumnos = AlumnosDelViaje(bases, ruta, &clave, turno, viaje);
  for (; !alumnos->eof() && !alumnos->isEmpty(); alumnos->next()) {
    temp->append();
    CopiaAlumno(*alumnos, *temp);
    // The pupil was found by one trip, but all four are written, each with its own route, key and
    // stop name.
    for (int i = 0; i < 4; ++i) {
      const QString k = alumnos->field(core::u(kClaves[i]))->asString().trimmed();
      temp->field(core::u(kRutas[i]))->setValue(alumnos->field(core::u(kRutas[i]))->value());
      temp->field(core::u(kClaves[i]))->setValue(k);
      const QVariant nombre =
          k.isEmpty() ? QVariant() : paradas->lookup(QStringLiteral("RUTAORDEN"), k, QStringLiteral("PARADA"));
      temp->field(core::u(kNombres[i]))->setValue(nombre.isNull() ? kSinParada : nombre.toString());
    }
    temp->post();
  }
}

void EscribeCabeceraListado(const data::Databases& bases, const CabeceraListado& c) {
  data::createScratchTable(
      bases, data::kTavTerminal, QStringLiteral("TempAPa2"),
      {FieldDef::N(QStringLiteral("ID_RUTA"), 4), FieldDef::C(QStringLiteral("RUTA"), 30),
       FieldDef::C(QStringLiteral("PARADA"), 40), FieldDef::C(QStringLiteral("TURNO"), 10),
       FieldDef::C(QStringLiteral("IDAVUELTA"), 10), FieldDef::C(QStringLiteral("HORA_IDA"), 5),
       FieldDef::C(QStringLiteral("HORA_VUELT"), 5)},
      {Tag("ID_RUTA")});
  auto paradas = data::openTable(bases, data::kTavDatos, QStringLiteral("PARADAS"),
                                 QStringLiteral("RUTAORDEN"));
  auto cab = data::openTable(bases, data::kTavTerminal, QStringLiteral("TempAPa2"), {},
                             data::Access::Writable);
  cab->append();
  cab->field(QStringLiteral("ID_RUTA"))->setValue(c.ruta);
  cab->field(QStringLiteral("RUTA"))->setValue(c.textoRuta);
  cab->field(QStringLiteral("PARADA"))->setValue(c.textoParada);
  cab->field(QStringLiteral("TURNO"))->setValue(c.textoTurno);
  cab->field(QStringLiteral("IDAVUELTA"))->setValue(c.textoViaje);
  // Both times are read whatever the trip. A key that matches no stop gives a null value, whose
  // text is empty, so the heading is still written with blank times.
  for (const char* h : {"HORA_IDA", "HORA_VUELT"})
    cab->field(core::u(h))
        ->setValue(paradas->lookup(QStringLiteral("RUTAORDEN"), c.clave, core::u(h)).toString());
  cab->post();
}

// One pass over the pupils fills both tables. A stop enters TempAPa3 when the first pupil brings
// its key, so stops of the route where nobody gets on do not appear.
void EscribeAlumnosRuta(const data::Databases& bases, int ruta, int turno, int viaje) {
  data::createScratchTable(
      bases, data::kTavTerminal, QStringLiteral("TempAPa3"),
      {FieldDef::C(QStringLiteral("RUTAORDEN"), 6), FieldDef::C(QStringLiteral("PARADA"), 40),
       FieldDef::C(QStringLiteral("HORA_IDA"), 5), FieldDef::C(QStringLiteral("HORA_VUELT"), 5)},
      {Tag("RUTAORDEN")});
  CreaTablaAlumnos(bases, QStringLiteral("TempAPa4"));
  // Opened on RUTAORDEN because findKey below is given just the stop key to search for.
  auto temp3 = data::openTable(bases, data::kTavTerminal, QStringLiteral("TempAPa3"),
                               QStringLiteral("RUTAORDEN"), data::Access::Writable);
  auto temp4 = data::openTable(bases, data::kTavTerminal, QStringLiteral("TempAPa4"),
                               QStringLiteral("TNCGAAN"), data::Access::Writable);
  auto paradas = data::openTable(bases, data::kTavDatos, QStringLiteral("PARADAS"),
                                 QStringLiteral("RUTAORDEN"));
  const CamposViaje campos = CamposDeViaje(turno, viaje);
  auto alumnos = AlumnosDelViaje(bases, ruta, nullptr, turno, viaje);
  for (; !alumnos->eof() && !alumnos->isEmpty(); alumnos->next()) {
    const QString k = alumnos->field(campos.parada)->asString().trimmed();
    // Keeps one row per stop: pupils at 002005, 002001 and 002005 again leave two rows here and
    // three in TempAPa4.
    if (!temp3->findKey(k)) {
      const QVariant nombre = paradas->lookup(QStringLiteral("RUTAORDEN"), k, QStringLiteral("PARADA"));
      temp3->append();
      temp3->field(QStringLiteral("RUTAORDEN"))->setValue(k);
      temp3->field(QStringLiteral("PARADA"))->setValue(nombre.isNull() ? kSinParada : nombre.toString());
      if (!nombre.isNull())
        for (const char* h : {"HORA_IDA", "HORA_VUELT"})
          temp3->field(core::u(h))
              ->setValue(paradas->lookup(QStringLiteral("RUTAORDEN"), k, core::u(h)).toString());
      temp3->post();
    }
    temp4->append();
    CopiaAlumno(*alumnos, *temp4);
    // The searched route and stop go into all four pairs, whichever trip was asked for, so any of
    // the four RUTAORD indexes groups the pupils by this stop. The PARADA names stay unset here;
    // TempAPa3 holds the name under the same key.
    for (int i = 0; i < 4; ++i) {
      temp4->field(core::u(kRutas[i]))->setValue(ruta);
      temp4->field(core::u(kClaves[i]))->setValue(k);
    }
    temp4->post();
  }
}

}  // namespace tav::services
