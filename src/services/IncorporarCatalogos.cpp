/*
 * Walks one catalogue in item order and appends a fare for each named item whose key is not yet in
 * TARIFAS. It reads the catalogue and the existing keys through its own read-only tables but
 * writes through the caller's table. The counts and refused items come back in an Incorporacion,
 * which MensajeRechazadas turns into text for the user.
 */
#include "services/IncorporarCatalogos.h"

#include <memory>

#include "common/Clipper.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "services/Tarifas.h"

namespace tav::services {

using data::TableDataset;

namespace {

constexpr qint64 kMayorCodigo = 9999;  // TARIFAS.CODIGO is four characters

}  // namespace

Incorporacion IncorporaCatalogo(const data::Databases& bases, TableDataset& tarifas,
                                int concepto) {
  const bool libros = concepto == 5;
  const QString tabla = libros ? QStringLiteral("LIBROS") : QStringLiteral("MESCOLAR");
  // The material catalogue's tag is spelled MUMERO although its field is NUMERO, as read below;
  // each must be used as it stands.
  const QString tag = libros ? QStringLiteral("NUMERO") : QStringLiteral("MUMERO");
  const QString campoNombre = libros ? QStringLiteral("TITULONUE") : QStringLiteral("MATERIAL");
  std::unique_ptr<TableDataset> cat(
      TableDataset::openOn(&bases, nullptr, data::kTavDatos, tabla, tag, {.readOnly = true}));
  // The existing keys over every fare, whatever the form's filter shows.
  std::unique_ptr<TableDataset> claves(TableDataset::openOn(
      &bases, nullptr, data::kTavDatos, QStringLiteral("TARIFAS"), QStringLiteral("CC"),
      {.readOnly = true}));

  Incorporacion r;
  tarifas.checkBrowseMode();
  for (cat->first(); !cat->eof(); cat->next()) {
    const QString nombre = data::text(*cat, campoNombre).trimmed();
    if (nombre.isEmpty()) continue;
    const qint64 numero = cat->field(QStringLiteral("NUMERO"))->asFloat();
    const QString codigo = QString::number(numero);
    // Checked before the range, so an item that already has its fare is passed over and not
    // reported as refused.
    if (claves->findKey(ClaveTarifa(concepto, codigo))) continue;
    // 9999 is accepted and 10000 refused; a negative number is refused too.
    if (numero > kMayorCodigo || numero < 0) {
      r.rechazadas << codigo + QLatin1Char(' ') + nombre;
      continue;
    }
    // A textbook titled "Lengua" with NIVCUR "3P" becomes "Lengua (3P)"; material keeps its own
    // text. Both are cut to 40 characters below.
    const QString descripcion = libros ? nombre + QStringLiteral(" (") +
                                             data::text(*cat, QStringLiteral("NIVCUR")).trimmed() +
                                             QLatin1Char(')')
                                       : cat->field(campoNombre)->asString();
    tarifas.append();
    tarifas.field(QStringLiteral("CONCEPTO"))->setValue(concepto);
    tarifas.field(QStringLiteral("CODIGO"))->setValue(codigo);
    tarifas.field(QStringLiteral("CC"))->setValue(ClaveTarifa(concepto, codigo));
    tarifas.field(QStringLiteral("DESCRIPCIO"))->setValue(descripcion.left(40));
    tarifas.field(QStringLiteral("IMPORTE"))
        ->setValue(common::Clipper::Redondea2(cat->field(QStringLiteral("IMPORTE"))->asFloat()));
    tarifas.field(QStringLiteral("IVA"))->setValue(cat->field(QStringLiteral("IVA"))->asInteger());
    tarifas.post();
    // Lets claves see the fare just posted, so a number repeated in the catalogue is not added
    // twice.
    claves->refresh();
    ++r.anadidas;
  }
  return r;
}

QString MensajeRechazadas(const Incorporacion& r) {
  if (r.rechazadas.isEmpty()) return {};
  return QString::fromUtf8("No se han incorporado, porque su número tiene más de cuatro cifras "
                           "y no cabe en el código de la tarifa:\n") +
         r.rechazadas.join(QLatin1Char('\n'));
}

}  // namespace tav::services
