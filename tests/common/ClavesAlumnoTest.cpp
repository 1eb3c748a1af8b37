// The stored keys of a pupil row and the stand-in document number, as every writer of ALUMNOS
// computes them.
#include <gtest/gtest.h>

#include "Instalacion.h"
#include "common/ClavesAlumno.h"
#include "data/Field.h"
#include "data/TableDataset.h"

using namespace tav::common;

namespace {

TEST(ClavesAlumno, JoinsTheValuesAsReadAndCutsThemAtTheColumnWidths) {
  const struct {
    ValoresAlumno v;
    const char* tncg;
    const char* aan;
    const char* tncgaan;
  } casos[] = {
      {{"M", "ESO", "1", "A", "Pérez", "Gómez", "Ana"},
       "MESO1A",
       "Pérez Gómez Ana",
       "MESO1APérezGómezAna"},
      // The padding of character fields is not part of the values.
      {{"M    ", "ESO  ", "1  ", "A ", "Núñez     ", "Ibáñez   ", "Íñigo  "},
       "MESO1A",
       "Núñez Ibáñez Íñigo",
       "MESO1ANúñezIbáñezÍñigo"},
      // Without a second surname the blanks around it stay.
      {{"T", "BACH", "2", "C", "García", "", "Luis"},
       "TBACH2C",
       "García  Luis",
       "TBACH2CGarcíaLuis"},
      {{"", "", "", "", "", "", ""}, "", "  ", ""},
      // Long values: TNCG at 11, AAN at 50, TNCGAAN at 61 characters.
      {{"M", "CFGS1", "2", "B1", "Fernández de la Concepción", "Rodríguez-Valdemoro",
        "María Ángeles"},
       "MCFGS12B1",
       "Fernández de la Concepción Rodríguez-Valdemoro Mar",
       "MCFGS12B1Fernández de la ConcepciónRodríguez-ValdemoroMaría Á"},
      {{"N", "ESPAD", "123", "AB", "X", "Y", "Z"}, "NESPAD123AB", "X Y Z", "NESPAD123ABXYZ"},
      {{"N", "ESPAD", "123", "ABC", "X", "Y", "Z"}, "NESPAD123AB", "X Y Z", "NESPAD123ABCXYZ"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.aan);
    const ClavesAlumno k = ClavesAlumno::De(c.v);
    EXPECT_EQ(k.TNCG, QString::fromUtf8(c.tncg));
    EXPECT_EQ(k.AAN, QString::fromUtf8(c.aan));
    EXPECT_EQ(k.TNCGAAN, QString::fromUtf8(c.tncgaan));
  }
}

TEST(ClavesAlumno, StandInDocumentNumberIsNumberCourseLevelGroupCutAtTen) {
  EXPECT_EQ(DniProvisional("1234", "1", "ESO", "A"), "12341ESOA");
  EXPECT_EQ(DniProvisional("123456", "1  ", "ESO  ", "A "), "1234561ESO");
  EXPECT_EQ(DniProvisional("77", "", "", ""), "77");
}

// Both kinds of writer (a form's dataset, a row appended straight to the table) store the same.
class EscribeClaves : public tavtest::Instalacion {};

TEST_F(EscribeClaves, DatasetAndRowImageStoreTheSameKeys) {
  create("ALUMNOS");
  const QVariantMap valores{{"EXPED", " 321 "},    {"TURNO", "M"},      {"NIVEL", "ESO"},
                            {"CURSO", "3"},        {"GRUPO", "B"},      {"APELLIDO1", "Muñoz"},
                            {"APELLIDO2", "Peña"}, {"NOMBRE", "Begoña"}};
  {
    tav::data::TableDataset ds(&p.Bases);
    ds.setDatabaseName("TavDatos");
    ds.setTableName("ALUMNOS");
    ds.open();
    ds.append();
    for (auto it = valores.begin(); it != valores.end(); ++it)
      ds.field(it.key())->setValue(it.value());
    EscribeClavesAlumno(ds);
    ds.post();
  }
  {
    auto t = tav::dbf::Table::open(path("ALUMNOS"));
    auto r = t->blank();
    for (auto it = valores.begin(); it != valores.end(); ++it) r.setValue(it.key(), it.value());
    r.setValue("DNI", "X1234567");  // a document number typed stays
    EscribeClavesAlumno(r);
    t->append(r);
  }
  const auto filas = rows("ALUMNOS");
  ASSERT_EQ(filas.size(), 2);
  for (const auto& f : filas) {
    EXPECT_EQ(f["EXPED"], "321");
    EXPECT_EQ(f["TNCG"], "MESO3B");
    EXPECT_EQ(f["AAN"], "Muñoz Peña Begoña");
    EXPECT_EQ(f["TNCGAAN"], "MESO3BMuñozPeñaBegoña");
  }
  EXPECT_EQ(filas[0]["DNI"], "3213ESOB");
  EXPECT_EQ(filas[1]["DNI"], "X1234567");
}

}  // namespace
