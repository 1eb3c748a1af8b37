/*
 * Gives the data folder its billing by working straight on the tables. EscribirFacturacionDemo
 * goes in a fixed order, fares, payers and then billing lines, because each line is made from a
 * fare read back from TARIFAS and a payer looked up in PAGADOR. What varies between pupils (who
 * has a payer, direct debit or cash, which canteen fare) comes from remainders of the pupil's
 * number and not from chance, so the same pupils get the same choices.
 */
#include "DemoFacturacion.h"

#include <memory>

#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/AsignacionServicios.h"
#include "services/CuentasBancarias.h"
#include "services/LineasFacturacion.h"
#include "services/Tarifas.h"

namespace tav::demo {

using data::TableDataset;

namespace {

// Without `tag` an empty index name goes to openOn; the tables searched by key further down are
// opened with one. The caller owns the dataset.
std::unique_ptr<TableDataset> abrir(const QString& carpeta, const char* tabla,
                                    const char* tag = nullptr) {
  return std::unique_ptr<TableDataset>(TableDataset::openOn(
      nullptr, nullptr, carpeta, QString::fromLatin1(tabla),
      tag ? QString::fromLatin1(tag) : QString()));
}

// Trimmed at both ends, so that a field holding only blanks counts as empty and codes compare
// equal whatever their padding.
QString texto(const TableDataset& t, const char* campo) {
  return t.field(QString::fromLatin1(campo))->asString().trimmed();
}

struct FareDemo {
  int concepto;
  const char *codigo, *descripcion;
  double importe;
  int iva;
  services::MesesDeTarifa meses;
};

// Concept and code are spelt together again as the keys "2T1", "3M5" and "3M3" in
// EscribirFacturacionDemo: a change here needs the same change there.
const FareDemo kTarifas[] = {
    {2, "T1", "TRANSPORTE ESCOLAR", 30.00, 10, services::MesesDeTarifa::Lectivos},
    {3, "M5", "COMEDOR CINCO DÍAS", 95.00, 10, services::MesesDeTarifa::Lectivos},
    {3, "M3", "COMEDOR TRES DÍAS", 60.00, 10, services::MesesDeTarifa::Lectivos},
};

// Net amounts of the activities already written with the listings (their months: October to May).
const std::pair<const char*, double> kActividades[] = {{"AJE", 15.00}, {"TEA", 20.00}};

// CC and FACTURACIO are derived from other values of the same row (concept and code, amount and
// VAT), so they have to be rewritten whenever one of those changes.
void escribirTarifa(TableDataset& t, const FareDemo& f) {
  t.append();
  t.field(QStringLiteral("CONCEPTO"))->setValue(f.concepto);
  t.field(QStringLiteral("CODIGO"))->setValue(QString::fromLatin1(f.codigo));
  t.field(QStringLiteral("CC"))->setValue(services::ClaveTarifa(f.concepto, QString::fromLatin1(f.codigo)));
  t.field(QStringLiteral("DESCRIPCIO"))->setValue(QString::fromUtf8(f.descripcion));
  t.field(QStringLiteral("FACTURABLE"))->setValue(true);
  t.field(QStringLiteral("PLECTIVO"))->setValue(true);
  t.field(QStringLiteral("IMPORTE"))->setValue(f.importe);
  t.field(QStringLiteral("IVA"))->setValue(f.iva);
  t.field(QStringLiteral("FACTURACIO"))
      ->setValue(services::AEuros(services::FacturacionDeTarifa(f.importe, f.iva)));
  std::array<bool, services::kMeses> meses{};
  services::AplicaMeses(meses, f.meses);
  // Months count from 1 in the field names and from 0 in the array: January is mes 1 and meses[0].
  // False is written too.
  for (int mes = 1; mes <= services::kMeses; ++mes)
    t.field(services::AbreviaturaMes(mes))->setValue(meses[mes - 1]);
  t.post();
}

// A sound account of the demo: a real entity code, an office and an account number drawn from
// the pupil's number, and the control digits they call for.
services::CuentaBancaria cuentaDe(int exped) {
  // For pupil 123: 123 % 6 = 3 picks the fourth entity, the office is 1000 + 4551 % 9000 = 5551
  // and the account 2000000000 + 974037 = 2000974037. `exped` must not be negative, since its
  // remainder indexes this array.
  static const char* const entidades[] = {"2100", "0049", "0182", "2038", "0081", "2085"};
  const QString entidad = QString::fromLatin1(entidades[exped % 6]);
  const QString oficina = QStringLiteral("%1").arg(1000 + (exped * 37) % 9000, 4, 10, QLatin1Char('0'));
  const QString cuenta =
      QStringLiteral("%1").arg(qint64(2000000000) + qint64(exped) * 7919, 10, 10, QLatin1Char('0'));
  return {entidad, oficina, services::DigitosControl(entidad, oficina, cuenta), cuenta};
}

}  // namespace

int EscribirFacturacionDemo(const QString& carpeta) {
  auto tarifas = abrir(carpeta, "TARIFAS");
  for (const FareDemo& f : kTarifas) escribirTarifa(*tarifas, f);
  // These fares exist already, so they are edited in place; an activity missing from TARIFAS is
  // passed over and not created.
  for (bool hay = tarifas->first(); hay; hay = tarifas->next())
    for (const auto& [codigo, importe] : kActividades)
      if (tarifas->field(QStringLiteral("CONCEPTO"))->asInteger() == 6 &&
          texto(*tarifas, "CODIGO") == QLatin1String(codigo)) {
        tarifas->edit();
        tarifas->field(QStringLiteral("IMPORTE"))->setValue(importe);
        tarifas->field(QStringLiteral("IVA"))->setValue(21);
        tarifas->field(QStringLiteral("FACTURACIO"))
            ->setValue(services::AEuros(services::FacturacionDeTarifa(importe, 21)));
        // Only these eight months are switched on; the other four keep what the row had.
        for (int mes : {10, 11, 12, 1, 2, 3, 4, 5})
          tarifas->field(services::AbreviaturaMes(mes))->setValue(true);
        tarifas->post();
      }

  // Payers: the father (the mother when there is no father) of nine pupils in ten; one of those
  // in eight pays in cash. A pupil in ten has no payer.
  auto alumnos = abrir(carpeta, "ALUMNOS", "EXPED");
  auto pagador = abrir(carpeta, "PAGADOR");
  for (bool hay = alumnos->first(); hay; hay = alumnos->next()) {
    if (!texto(*alumnos, "BAJA").isEmpty()) continue;
    const int exped = texto(*alumnos, "EXPED").toInt();
    // A number that does not read as an integer becomes 0 and is left out here as well.
    if (exped % 10 == 0) continue;
    // NOMPADRE alone decides the parent, and the same flag then picks name, sex, DNI and
    // telephone, so that all of them belong to one person.
    const bool padre = !texto(*alumnos, "NOMPADRE").isEmpty();
    const QString nombre = padre ? texto(*alumnos, "NOMPADRE") + u' ' + texto(*alumnos, "APELLPADRE")
                                 : texto(*alumnos, "NOMMADRE") + u' ' + texto(*alumnos, "APELLMADRE");
    // The joined name has a blank in the middle even when both halves are empty, hence the trim
    // before the test.
    if (nombre.trimmed().isEmpty()) continue;
    pagador->append();
    auto pon = [&](const char* campo, const QVariant& v) {
      data::Field* f = pagador->field(QString::fromLatin1(campo));
      // Text is cut to the size of its field, as a first name and surname joined may not fit;
      // numbers and booleans pass unchanged.
      f->setValue(v.typeId() == QMetaType::QString ? QVariant(v.toString().left(f->size())) : v);
    };
    pon("NUM", 1);
    pon("EXPED", texto(*alumnos, "EXPED"));
    pon("NOMBRE", nombre);
    pon("SEXO", padre ? QStringLiteral("H") : QStringLiteral("M"));
    pon("DNI", texto(*alumnos, padre ? "DNIPADRE" : "DNIMADRE"));
    pon("TELEFONO", texto(*alumnos, padre ? "TFNOPADRE" : "TFNOMADRE"));
    pon("DIRECCION", texto(*alumnos, "DIRECCION"));
    pon("LOCALIDAD", texto(*alumnos, "LOCALIDAD"));
    pon("CP", texto(*alumnos, "CP"));
    pon("PROVINCIA", texto(*alumnos, "PROVINCIA"));
    pon("PERIODO", QStringLiteral("M"));
    // Remainder 3 means cash: pupil 11 (11 % 8 = 3) gets no account and DOMBANCO is not set, while
    // pupil 12 gets both.
    if (exped % 8 != 3) {
      const services::CuentaBancaria c = cuentaDe(exped);
      pon("ENTIDAD", c.Entidad);
      pon("OFICINA", c.Oficina);
      pon("CONTROL", c.Control);
      pon("CUENTA", c.Cuenta);
      pon("DOMBANCO", true);
    }
    pagador->post();
  }

  // The lines: transport and canteen from the pupils' own flags, and the activities' lines
  // written with the listings rewritten from their fares (amounts and payer).
  auto pagadorExped = abrir(carpeta, "PAGADOR", "EXPED");
  auto facturac = abrir(carpeta, "FACTURAC", "EXPEDCC");
  auto tarifasCC = abrir(carpeta, "TARIFAS", "CC");
  // The search moves the one cursor of tarifasCC and LeerTarifa reads the row it stands on, so the
  // two calls belong together.
  auto tarifa = [&](const QString& cc) {
    tarifasCC->findKey(cc);
    return services::LeerTarifa(*tarifasCC);
  };
  const services::Tarifa transporte = tarifa(QStringLiteral("2T1"));
  const services::Tarifa comedor5 = tarifa(QStringLiteral("3M5"));
  const services::Tarifa comedor3 = tarifa(QStringLiteral("3M3"));
  int lineas = 0;
  for (bool hay = alumnos->first(); hay; hay = alumnos->next()) {
    if (!texto(*alumnos, "BAJA").isEmpty()) continue;
    const QString exped = texto(*alumnos, "EXPED");
    // The result is not tested: a pupil left without a payer above still gets his lines.
    const QString paga = services::PagadorUnico(*pagadorExped, exped);
    if (alumnos->field(QStringLiteral("TRANSPORTE"))->asBoolean()) {
      services::AsignaTarifa(*facturac, exped, transporte, paga);
      ++lineas;
    }
    if (alumnos->field(QStringLiteral("COMEDOR"))->asBoolean()) {
      // Multiples of three take the three-day fare: pupil 12 gets "3M3", pupil 13 gets "3M5".
      services::AsignaTarifa(*facturac, exped, exped.toInt() % 3 ? comedor5 : comedor3, paga);
      ++lineas;
    }
  }
  // The pairs are gathered before any line is touched, because the loop after this one removes and
  // adds rows of the same table.
  QList<std::pair<QString, QString>> actividades;
  auto todas = abrir(carpeta, "FACTURAC");
  for (bool hay = todas->first(); hay; hay = todas->next())
    if (todas->field(QStringLiteral("CONCEPTO"))->asInteger() == 6)
      actividades << std::pair{texto(*todas, "EXPED"), texto(*todas, "CC")};
  todas.reset();
  for (const auto& [exped, cc] : actividades) {
    // Keyed anew as EXPED + CC without blanks, as every reader looks lines up.
    auto quitar = abrir(carpeta, "FACTURAC");
    for (bool hay = quitar->first(); hay;) {
      if (texto(*quitar, "EXPED") == exped && texto(*quitar, "CC") == cc) {
        // There is no next() after a removal: the loop counts on the cursor already standing on
        // the following row, and one more step would skip it.
        quitar->remove();
        hay = !quitar->eof();
      } else {
        hay = quitar->next();
      }
    }
    // Closed before the new line is written through `facturac`, the handle that stays open for all
    // the lines.
    quitar.reset();
    services::AsignaTarifa(*facturac, exped, tarifa(cc),
                           services::PagadorUnico(*pagadorExped, exped));
    ++lineas;
  }
  return lineas;
}

}  // namespace tav::demo
