// What a folder keeps for itself in the shared context: one object of each type, per context.
#include <gtest/gtest.h>

#include "Instalacion.h"
#include "common/ContextoPrincipal.h"

namespace {

struct Uno {
  int n = 0;
  QString texto;
};
struct Dos {
  int n = 0;
};

using EstadoContexto = tavtest::Instalacion;

TEST_F(EstadoContexto, EachTypeKeepsOneObjectPerContextEmptyUntilWritten) {
  EXPECT_EQ(p.Estado<Uno>().n, 0);
  p.Estado<Uno>() = {7, "siete"};
  EXPECT_EQ(&p.Estado<Uno>(), &p.Estado<Uno>());
  EXPECT_EQ(p.Estado<Uno>().n, 7);
  EXPECT_EQ(p.Estado<Uno>().texto, "siete");
  EXPECT_EQ(p.Estado<Dos>().n, 0);  // another type, another object

  tav::common::ContextoPrincipal otro(p.Raiz);
  EXPECT_EQ(otro.Estado<Uno>().n, 0);  // another context starts empty
  otro.Estado<Uno>().n = 1;
  EXPECT_EQ(p.Estado<Uno>().n, 7);
}

}  // namespace

namespace {

using AnoSostenido = tavtest::Instalacion;

// Every context working on a year holds it shared; a job that replaces the year's tables gets it
// alone only when no other context holds it, and gives it back when it ends.
TEST_F(AnoSostenido, ExclusiveOnlyWhenNoOtherContextHoldsTheYear) {
  auto otro = std::make_unique<tav::common::ContextoPrincipal>(p.Raiz);
  apuntar(*otro);
  EXPECT_EQ(p.TomarAnoEnExclusiva(), nullptr);  // the other context holds the year

  otro.reset();
  {
    auto solo = p.TomarAnoEnExclusiva();
    ASSERT_NE(solo, nullptr);
    tav::common::ContextoPrincipal tercero(p.Raiz);
    // Nobody works on a year without its hold: nor does a context start on it meanwhile.
    EXPECT_THROW(apuntar(tercero), tav::core::UserError);
    EXPECT_EQ(tercero.TomarAnoEnExclusiva(), nullptr);
  }
  // The job ended: this context holds the year shared again, so another cannot take it.
  tav::common::ContextoPrincipal cuarto(p.Raiz);
  apuntar(cuarto);
  EXPECT_EQ(cuarto.TomarAnoEnExclusiva(), nullptr);
}

}  // namespace
