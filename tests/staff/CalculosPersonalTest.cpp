// The staff reports' arithmetic: the grouped days of a month, the school year's month order, the
// whole hours of an absence by kind, the weekday's planned hours, full dedication and the key
// lines of the category-by-department printout.
#include <gtest/gtest.h>

#include "staff/CalculosPersonal.h"

namespace {

using namespace tav::staff;

TEST(CalculosPersonal, AgrupaNumerosJoinsRunsAndKeepsSingleDays) {
  const struct {
    const char* entrada;
    const char* salida;
  } casos[] = {
      {"", ""},
      {"   ", ""},
      {"7", "7"},
      {"3,4,5,10,12,13", "3-5,10,12-13"},
      {"13,3", "3,13"},                // sorted by value, not as typed
      {"16,9,2,3,4", "2-4,9,16"},      // a run written first to last
      {" 1,2 ", "1-2"},                // blanks around the list
      {"3,3,4", "3,3-4"},              // a day of two rows is written twice
      {"30,31,1", "1,30-31"},          // two-digit numbers sort by value
      {"1,2,3,4,5,6,7,8,9,10,11", "1-11"},
      {"5,7,9", "5,7,9"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(AgrupaNumeros(QString::fromLatin1(c.entrada)), QString::fromLatin1(c.salida))
        << c.entrada;
}

TEST(CalculosPersonal, MonthsRunFromSeptemberToAugust) {
  for (int orden = 1; orden <= 12; ++orden) {
    const int mes = MesDeOrden(orden);
    EXPECT_EQ(MesEscolar(mes), orden) << mes;
  }
  EXPECT_EQ(MesDeOrden(1), 9);
  EXPECT_EQ(MesDeOrden(4), 12);
  EXPECT_EQ(MesDeOrden(5), 1);
  EXPECT_EQ(MesDeOrden(12), 8);
}

TEST(CalculosPersonal, HoursOfAnAbsenceRoundEachFieldHalvesToEven) {
  const struct {
    TipoHoras tipo;
    double lectivas, cargos, complementarias;
    int horas;
  } casos[] = {
      {TipoHoras::LectivasCargos, 2.5, 1.5, 9, 4},  // 2 + 2, the complementary ones aside
      {TipoHoras::Lectivas, 0.5, 3, 3, 0},
      {TipoHoras::Lectivas, 3.5, 0, 0, 4},
      {TipoHoras::Lectivas, 12.5, 0, 0, 12},
      {TipoHoras::Complementarias, 1, 1, 1.6, 2},
      {TipoHoras::Todas, 2.5, 0.5, 1.5, 4},  // 2 + 0 + 2, not round(4.5)
      {TipoHoras::Todas, 0, 0, 0, 0},
  };
  for (const auto& c : casos)
    EXPECT_EQ(HorasDeFalta(c.tipo, c.lectivas, c.cargos, c.complementarias), c.horas)
        << int(c.tipo) << " " << c.lectivas << " " << c.cargos << " " << c.complementarias;
}

TEST(CalculosPersonal, PlannedHoursOfAWeekdayAndFullDedication) {
  const std::array<double, 6> semana{1, 2, 3, 4, 5, 6};
  for (int dia = 1; dia <= 6; ++dia) EXPECT_EQ(HorasLectivasDia(dia, semana), dia);
  EXPECT_EQ(HorasLectivasDia(7, semana), 0);  // a Sunday has no planned hours
  EXPECT_TRUE(DedicacionCompleta(15));
  EXPECT_FALSE(DedicacionCompleta(14.5));
}

TEST(CalculosPersonal, KeyLinesCloseOnceALinePasses230Characters) {
  EXPECT_EQ(LineasClaves({}, {}), (QStringList{"CLAVES:", ""}));
  EXPECT_EQ(LineasClaves({"MAT  ", "LEN"}, {"Matemáticas", "Lengua"}),
            (QStringList{"CLAVES:", "MAT: Matemáticas, LEN: Lengua, "}));
  // Pieces of 50 characters: the fifth makes 250 > 230 and closes the line; the sixth starts
  // the next one.
  QStringList codigos, nombres;
  for (int i = 0; i < 6; ++i) {
    codigos << QStringLiteral("D%1").arg(i);
    nombres << QString(44, QChar('a' + i));
  }
  const QStringList lineas = LineasClaves(codigos, nombres);
  ASSERT_EQ(lineas.size(), 3);
  EXPECT_EQ(lineas[1].size(), 250);
  EXPECT_TRUE(lineas[1].startsWith("D0: aaaa"));
  EXPECT_EQ(lineas[2], "D5: " + QString(44, 'f') + ", ");
  // A last piece that closes its line leaves an empty last line.
  codigos.removeLast();
  nombres.removeLast();
  EXPECT_EQ(LineasClaves(codigos, nombres).last(), "");
}

}  // namespace
