#include "services/Tarifas.h"

#include <cmath>
#include <cstdint>

#include "data/Errors.h"
#include "data/TableDataset.h"

namespace tav::services {

namespace {

// An amount as stored, in ten-thousandths of a euro: the decimals a person typed, free of the
// binary approximation of the stored real (0.605 is stored a hair below its half).
std::int64_t DiezMilesimas(double euros) { return std::llround(euros * 10000.0); }

// n / d rounded to the nearest whole number, halves away from zero (d > 0).
std::int64_t DivideRedondeando(std::int64_t n, std::int64_t d) {
  const std::int64_t a = (n < 0 ? -n : n) + d / 2;
  return n < 0 ? -(a / d) : a / d;
}

}  // namespace

// Both rules are worked in whole numbers on the decimal amount, so that a VAT landing on an
// exact half cent (0,50 at 21 % is 0,605) rounds up as on paper, not down as its binary
// approximation would.
Centimos FacturacionDeTarifa(double importe, int iva) {
  return DivideRedondeando(DiezMilesimas(importe) * (100 + iva), 10000);
}

Centimos TotalAnualTarifa(double importe, int iva, const std::array<bool, kMeses>& meses) {
  const Centimos mes = DivideRedondeando(DiezMilesimas(importe), 100);
  Centimos total = 0;
  for (bool m : meses)
    if (m) total += mes;
  if (iva >= 1) total = DivideRedondeando(total * (100 + iva), 100);
  return total;
}

QString ClaveTarifa(int concepto, const QString& codigo) {
  return QString::number(concepto) + codigo.trimmed();
}

void CompruebaCodigoTarifa(const data::TableDataset& tarifas, int concepto,
                           const QString& codigo) {
  static const QString validos = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890");
  const QString c = codigo.trimmed();
  for (QChar ch : c)
    if (!validos.contains(ch))
      throw data::ValidationError(QString::fromUtf8("CARÁCTER NO VÁLIDO EN EL CÓDIGO   (") + ch +
                                  u')');
  if (c.isEmpty()) return;
  if (tarifas.valueStoredInOtherRow(QStringLiteral("CC"), ClaveTarifa(concepto, c),
                                    data::CurrentRow::Skipped))
    throw data::ValidationError(QStringLiteral("YA EXISTE OTRA TARIFA CON IGUAL CÓDIGO"));
}

void AplicaMeses(std::array<bool, kMeses>& meses, MesesDeTarifa cambio) {
  for (int mes = 1; mes <= kMeses; ++mes) {
    bool& m = meses[mes - 1];
    const bool verano = mes == 7 || mes == 8;
    switch (cambio) {
      case MesesDeTarifa::Todos:
        m = true;
        break;
      case MesesDeTarifa::Lectivos:
        m = !verano;
        break;
      case MesesDeTarifa::Ninguno:
        m = false;
        break;
      case MesesDeTarifa::SinVerano:
        if (verano) m = false;
        break;
    }
  }
}

}  // namespace tav::services
