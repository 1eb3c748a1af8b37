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
