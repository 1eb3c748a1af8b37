#include "services/Tarifas.h"

#include <gtest/gtest.h>

#include <memory>

#include "Instalacion.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/TableDataset.h"

using tav::data::TableDataset;
using namespace tav::services;

namespace {

std::array<bool, kMeses> mesesSepJun() {
  std::array<bool, kMeses> m{};
  AplicaMeses(m, MesesDeTarifa::Lectivos);
  return m;
}

TEST(Tarifas, FacturacionYTotalDelAno) {
  struct Caso {
    double importe;
    int iva;
    Centimos facturacion, total;  // total over September to June
  };
  const Caso casos[] = {
      {10.00, 21, 1210, 12100},
      {10.00, 0, 1000, 10000},
      {10.005, 0, 1001, 10010},    // rounded to cents, half away from zero (10.005 is stored above)
      {12.345, 0, 1235, 12350},    // stored just above the half
      {0.50, 21, 61, 605},         // 0.605 a month (stored below the half) rounds up
      {5.00, 21, 605, 6050},       // 6.05 a month, stored below the half as well
      {33.33, 21, 4033, 40329},    // rounded per month 40.33 x 10 = 403.30, yearly 403.293
      {19.99, 10, 2199, 21989},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(FacturacionDeTarifa(c.importe, c.iva), c.facturacion) << c.importe << " " << c.iva;
    EXPECT_EQ(TotalAnualTarifa(c.importe, c.iva, mesesSepJun()), c.total)
        << c.importe << " " << c.iva;
  }
}

TEST(Tarifas, MenuDeMeses) {
  std::array<bool, kMeses> m{};
  AplicaMeses(m, MesesDeTarifa::Todos);
  AplicaMeses(m, MesesDeTarifa::SinVerano);
  EXPECT_EQ(m, mesesSepJun());
  m = {};
  m[0] = true;  // only January: leaving summer out adds nothing
  AplicaMeses(m, MesesDeTarifa::SinVerano);
  EXPECT_EQ(std::count(m.begin(), m.end(), true), 1);
  AplicaMeses(m, MesesDeTarifa::Ninguno);
  EXPECT_EQ(std::count(m.begin(), m.end(), true), 0);
}

class TarifasTabla : public tavtest::Instalacion {};

TEST_F(TarifasTabla, CodigosDeTarifa) {
  create(QStringLiteral("TARIFAS"));
  row(QStringLiteral("TARIFAS"), {{"CONCEPTO", 3}, {"CODIGO", "M1"}, {"CC", "3M1"}});
  std::unique_ptr<TableDataset> t(TableDataset::openOn(&p.Bases, nullptr, tav::data::kTavDatos,
                                                       QStringLiteral("TARIFAS"),
                                                       QStringLiteral("CC")));
  auto error = [&](int concepto, const char* codigo) -> QString {
    try {
      CompruebaCodigoTarifa(*t, concepto, QString::fromUtf8(codigo));
    } catch (const tav::data::ValidationError& e) {
      return e.message();
    }
    return {};
  };
  // On the saved fare itself, being edited: its own code does not clash with itself.
  t->edit();
  EXPECT_EQ(error(3, "M1"), QString());
  t->cancel();
  t->append();
  EXPECT_EQ(error(3, "M1"), QStringLiteral("YA EXISTE OTRA TARIFA CON IGUAL CÓDIGO"));
  EXPECT_EQ(error(3, " M1 "), QStringLiteral("YA EXISTE OTRA TARIFA CON IGUAL CÓDIGO"));
  EXPECT_EQ(error(2, "M1"), QString());  // another concept: another CC
  EXPECT_EQ(error(3, "M2"), QString());
  EXPECT_EQ(error(3, "a1"), QStringLiteral("CARÁCTER NO VÁLIDO EN EL CÓDIGO   (a)"));
  EXPECT_EQ(error(3, "AÑ"), QStringLiteral("CARÁCTER NO VÁLIDO EN EL CÓDIGO   (Ñ)"));
  EXPECT_EQ(error(3, "A_"), QStringLiteral("CARÁCTER NO VÁLIDO EN EL CÓDIGO   (_)"));
  EXPECT_EQ(ClaveTarifa(3, QStringLiteral(" M1 ")), QStringLiteral("3M1"));
}

}  // namespace
