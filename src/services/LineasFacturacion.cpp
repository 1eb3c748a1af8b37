/*
 * Moves billing rows between table fields and a `LineaFacturacion` held in whole cents, and
 * answers questions about one line: its total, whether a month is still owed, whose month it is.
 * `LeerTarifa` reads a fare and `LineaDeTarifa` turns it into a new line; a stored row comes in
 * through `LectorLineas` and goes back through `EscribirLinea`, which fills the current row and
 * leaves the post to the caller. Reals appear only at the edges, through `ACentimos` and `AEuros`.
 */
#include "services/LineasFacturacion.h"

#include <cmath>

#include "core/Text.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"

namespace tav::services {

namespace {

const std::array<QString, kMeses>& abreviaturas() {
  static const std::array<QString, kMeses> a{
      QStringLiteral("ENE"), QStringLiteral("FEB"), QStringLiteral("MAR"), QStringLiteral("ABR"),
      QStringLiteral("MAY"), QStringLiteral("JUN"), QStringLiteral("JUL"), QStringLiteral("AGO"),
      QStringLiteral("SEP"), QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DIC")};
  return a;
}

}  // namespace

Centimos ACentimos(double euros) {
  // On the stored binary value in extended precision, as Redondea2 rounds: 2.675 is stored a
  // hair below the half and stays at 267, while an exact half such as 0.125 goes away from zero.
  const long double x = euros;
  // Rounding works on the absolute value and the sign is put back afterwards, so negatives mirror
  // positives: -0.125 gives 12.5 + 0.5 = 13, then -13.
  const long double c = std::trunc(std::fabs(x) * 100.0L + 0.5L);
  return x < 0 ? -Centimos(c) : Centimos(c);
}

double AEuros(Centimos c) { return double(c) / 100.0; }

QString TextoImporte(Centimos c) {
  // The sign is taken off first, because -5 / 100 is 0 and would lose it: -5 gives "-0,05".
  const Centimos a = c < 0 ? -c : c;
  QString enteros = QString::number(a / 100);
  // Points go in from the right, so an insertion never shifts the positions still to come:
  // "1234567" becomes "1234.567" at 4, then "1.234.567" at 1; "123" starts at 0 and gets none.
  for (int i = enteros.size() - 3; i > 0; i -= 3) enteros.insert(i, QLatin1Char('.'));
  return (c < 0 ? QStringLiteral("-") : QString()) + enteros + QLatin1Char(',') +
         QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString AbreviaturaMes(int mes) {
  return mes >= 1 && mes <= kMeses ? abreviaturas()[mes - 1] : QString();
}

const std::array<int, kMeses>& MesesCurso() {
  static const std::array<int, kMeses> m{9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8};
  return m;
}

Tarifa LeerTarifa(const data::TableDataset& tarifas) {
  Tarifa t;
  t.Concepto = tarifas.field(QStringLiteral("CONCEPTO"))->asInteger();
  t.Codigo = data::text(tarifas, QStringLiteral("CODIGO"));
  t.CC = data::text(tarifas, QStringLiteral("CC"));
  t.Descripcion = data::text(tarifas, QStringLiteral("DESCRIPCIO"));
  t.Facturacion = ACentimos(tarifas.field(QStringLiteral("FACTURACIO"))->asFloat());
  // The month fields are yes/no marks here, while the billing table holds amounts under the same
  // names.
  for (int mes = 1; mes <= kMeses; ++mes)
    t.Meses[mes - 1] = tarifas.field(AbreviaturaMes(mes))->asBoolean();
  return t;
}

QString LineaFacturacion::ExpedCC() const { return core::trimRight(Exped) + core::trimRight(CC); }

Centimos LineaFacturacion::Total() const {
  Centimos s = 0;
  for (Centimos c : Importe) s += c;
  return s;
}

// A negative amount counts as pending too. `mes` must be 1 to 12, as the index is not checked.
bool LineaFacturacion::Pendiente(int mes) const {
  return !Pagado[mes - 1] && Importe[mes - 1] != 0;
}

bool LineaFacturacion::DelPagador(int mes, const QString& exped, int num, bool exacto) const {
  if (Exped.trimmed() != exped.trimmed()) return false;
  const QString& pag = Pagador[mes - 1];
  // Trailing blanks never count: a character field is stored padded with them.
  const QString valor = exacto ? core::trimRight(pag) : pag.trimmed();
  // Compared as text, not as numbers: for payer 12, " 12" matches only when `exacto` is false, and
  // "012" never matches.
  return valor == QString::number(num);
}

LineaFacturacion LineaDeTarifa(const QString& exped, const Tarifa& tarifa,
                               const QString& pagador) {
  LineaFacturacion l;
  l.Exped = core::trimRight(exped);
  l.Concepto = tarifa.Concepto;
  l.Codigo = tarifa.Codigo;
  l.CC = tarifa.CC;
  l.Descripcion = tarifa.Descripcion;
  for (int i = 0; i < kMeses; ++i) {
    // Skipped months keep their defaults, 0 and blank, so `Pendiente` is false for them.
    if (!tarifa.Meses[i]) continue;
    l.Importe[i] = tarifa.Facturacion;
    l.Pagador[i] = pagador.trimmed();
  }
  return l;
}

// Keeps pointers to the dataset's own fields, so `Leer` follows the current row without searching
// by name again.
LectorLineas::LectorLineas(const data::TableDataset& facturac)
    : exped_(facturac.field(QStringLiteral("EXPED"))),
      concepto_(facturac.field(QStringLiteral("CONCEPTO"))),
      codigo_(facturac.field(QStringLiteral("CODIGO"))),
      cc_(facturac.field(QStringLiteral("CC"))),
      descripcion_(facturac.field(QStringLiteral("DESCRIPCIO"))) {
  for (int mes = 1; mes <= kMeses; ++mes) {
    const QString m = AbreviaturaMes(mes);
    importe_[mes - 1] = facturac.field(m);
    pagador_[mes - 1] = facturac.field(QStringLiteral("PAG_") + m);
    pagado_[mes - 1] = facturac.field(QStringLiteral("P_") + m);
  }
}

LineaFacturacion LectorLineas::Leer() const {
  const auto texto = [](const data::Field* f) { return core::trimRight(f->asString()); };
  LineaFacturacion l;
  l.Exped = texto(exped_);
  l.Concepto = concepto_->asInteger();
  l.Codigo = texto(codigo_);
  l.CC = texto(cc_);
  l.Descripcion = texto(descripcion_);
  for (int i = 0; i < kMeses; ++i) {
    l.Importe[i] = ACentimos(importe_[i]->asFloat());
    // Kept as stored but for the padding: a leading blank matters to the cash receipts.
    l.Pagador[i] = texto(pagador_[i]);
    l.Pagado[i] = pagado_[i]->asBoolean();
  }
  return l;
}

LineaFacturacion LeerLinea(const data::TableDataset& facturac) {
  return LectorLineas(facturac).Leer();
}

void EscribirLinea(data::TableDataset& facturac, const LineaFacturacion& linea) {
  facturac.field(QStringLiteral("EXPED"))->setValue(linea.Exped);
  facturac.field(QStringLiteral("CONCEPTO"))->setValue(linea.Concepto);
  facturac.field(QStringLiteral("CODIGO"))->setValue(linea.Codigo);
  facturac.field(QStringLiteral("CC"))->setValue(linea.CC);
  // EXPEDCC and TOTAL are worked out from the line at each write, so they agree with the parts
  // stored beside them.
  facturac.field(QStringLiteral("EXPEDCC"))->setValue(linea.ExpedCC());
  facturac.field(QStringLiteral("DESCRIPCIO"))->setValue(linea.Descripcion);
  for (int mes = 1; mes <= kMeses; ++mes) {
    const QString m = AbreviaturaMes(mes);
    facturac.field(m)->setValue(AEuros(linea.Importe[mes - 1]));
    facturac.field(QStringLiteral("PAG_") + m)->setValue(linea.Pagador[mes - 1]);
    facturac.field(QStringLiteral("P_") + m)->setValue(linea.Pagado[mes - 1]);
  }
  facturac.field(QStringLiteral("TOTAL"))->setValue(AEuros(linea.Total()));
}

}  // namespace tav::services
