// The demonstration school's canteen: its week's menu, as the menus form prints it.
#include <gtest/gtest.h>

#include "EscuelaDemo.h"
#include "InformeTestSupport.h"
#include "ServiciosGrabados.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "services/TMenusComedorForm.h"

namespace {

class ComedorDemo : public tavtest::EscuelaDemoTest {};

TEST_F(ComedorDemo, ElMenuDeLaSemanaSeImprimeConLosPlatosYLasCaloriasDeCadaDia) {
  auto c = contexto();
  // Report requests made by the form end up in servicios.informes, so the click below can be
  // checked by the template name it asked for.
  auto& servicios = tavtest::ServiciosGrabados::en(*c);
  tav::services::TMenusComedorForm form(*c);
  ASSERT_FALSE(form.Menus->isEmpty());
  form.ImprimirClick();
  EXPECT_EQ(servicios.informes, QStringList{QStringLiteral("Menu1.TLD")});
  // Rendered only after the print click, because that click fills the work table with the week to
  // be printed.
  const auto doc = tav::common::GeneraInforme(*c, c->PathPrograma + QStringLiteral("Menu1.TLD"));
  const QString texto = informetest::textoPdf(doc);
  // The order ties values to days: 860 has to come after Lunes and before Martes to count as
  // Monday's calories.
  EXPECT_TRUE(informetest::enOrden(
      texto, {"PRIMERA SEMANA DE OCTUBRE", "Lunes", "LENTEJAS ESTOFADAS", "860", "POLLO ASADO",
              "FRUTA DEL TIEMPO", "Martes", QString::fromUtf8("CREMA DE CALABACÍN"), "610",
              QString::fromUtf8("Miércoles"), "Jueves", "Viernes", "ARROZ A LA CUBANA", "950"}));
}

}  // namespace
