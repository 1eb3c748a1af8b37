// The steps through the groups of a count screen stop at either end.
#include <gtest/gtest.h>

#include "absences/PantallaRecuento.h"

namespace {

// Paso changes the position through its first argument, so each row checks both its return value
// and the position it leaves behind.
TEST(PantallaRecuento, AStepMovesWithinTheEntriesAndStopsAtTheEndItHeadsFor) {
  struct Caso {
    int posicion, cuantas, paso;
    bool mueve;
    int despues;
  };
  // With 3 entries the last position is 2: a step of 1 from there returns false and stays at 2.
  const Caso casos[] = {
      {0, 3, 1, true, 1}, {1, 3, 1, true, 2},   {2, 3, 1, false, 2}, {2, 3, -1, true, 1},
      {0, 3, -1, false, 0}, {0, 0, 1, false, 0}, {0, 1, 1, false, 0},
  };
  for (const Caso& c : casos) {
    int posicion = c.posicion;
    EXPECT_EQ(tav::absences::Paso(posicion, c.cuantas, c.paso), c.mueve)
        << c.posicion << "/" << c.cuantas << " " << c.paso;
    EXPECT_EQ(posicion, c.despues) << c.posicion << "/" << c.cuantas << " " << c.paso;
  }
}

}  // namespace
