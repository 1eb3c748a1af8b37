#pragma once
// Billing lines (FACTURAC): one line per pupil and fare, with the amount due in each calendar
// month of the school year, the payer of each month and whether each month has been paid. Every
// form that writes or reads lines goes through this one library, so that the rules are kept in
// one place. Money is held as whole cents inside the program; the tables keep euros as reals,
// which are read and written here, rounded half away from zero.
#include <QString>
#include <array>
#include <cstdint>

namespace tav::data {
class Field;
class TableDataset;
}

namespace tav::services {

using Centimos = std::int64_t;

// Euros as stored (a real) to cents, half away from zero; cents back to euros for storing.
Centimos ACentimos(double euros);
double AEuros(Centimos c);
// "1.234,56": the Spanish form of an amount, whatever the machine's locale.
QString TextoImporte(Centimos c);

// Months by calendar number 1..12 and their field abbreviations ("ENE" .. "DIC").
inline constexpr int kMeses = 12;
QString AbreviaturaMes(int mes);
// The months in school-year order (9, 10, 11, 12, 1, ... 8), as grids show them.
const std::array<int, kMeses>& MesesCurso();

// One fare of TARIFAS, as far as lines need it.
struct Tarifa {
  int Concepto = 0;
  QString Codigo, CC, Descripcion;
  Centimos Facturacion = 0;          // FACTURACIO: billed per month, VAT included
  std::array<bool, kMeses> Meses{};  // index mes − 1: billed in that calendar month
};
Tarifa LeerTarifa(const data::TableDataset& tarifas);  // the current row

// One line of FACTURAC. Arrays are indexed by calendar month − 1.
struct LineaFacturacion {
  QString Exped;
  int Concepto = 0;
  QString Codigo, CC, Descripcion;
  std::array<Centimos, kMeses> Importe{};
  std::array<QString, kMeses> Pagador;  // PAG_ as stored (the payer's NUM in decimal, or blank)
  std::array<bool, kMeses> Pagado{};    // P_

  QString ExpedCC() const;   // EXPED and CC, each without trailing blanks
  Centimos Total() const;    // the sum of the twelve months
  // Not paid and not 0.
  bool Pendiente(int mes) const;
  // Whether month `mes` is the payer's: the line is the pupil's and PAG_ names the payer's
  // number. `exacto`: compare PAG_ as stored (a leading blank then names no payer), as cash
  // receipts always have; otherwise without surrounding blanks, as the remittance does.
  bool DelPagador(int mes, const QString& exped, int num, bool exacto = false) const;
};

// The line a fare gives a pupil: the fare's months at its amount, each paid by `pagador` (a
// payer's NUM, or empty for none); the other months 0 and blank.
LineaFacturacion LineaDeTarifa(const QString& exped, const Tarifa& tarifa, const QString& pagador);

// The current row of FACTURAC as a line, and a line written into the current row (which the
// caller has put in insert or edit mode and posts). TOTAL is written as the sum of the months.
LineaFacturacion LeerLinea(const data::TableDataset& facturac);
// The same for a walk over many rows: the fields of the dataset are looked up once, not for
// every row read. Valid while the dataset stays open with the same fields.
class LectorLineas {
 public:
  explicit LectorLineas(const data::TableDataset& facturac);
  LineaFacturacion Leer() const;  // the dataset's current row

 private:
  data::Field *exped_, *concepto_, *codigo_, *cc_, *descripcion_;
  std::array<data::Field*, kMeses> importe_{}, pagador_{}, pagado_{};
};
void EscribirLinea(data::TableDataset& facturac, const LineaFacturacion& linea);

}  // namespace tav::services
