// The demonstration's grades on a small school: two courses of one level, one withdrawn pupil,
// an exempt subject, no pending subjects until the demonstration adds a few.
#include <gtest/gtest.h>

#include <QDate>
#include <QSet>

#include "DemoNotas.h"
#include "FormTestSupport.h"
#include "evaluation/NucleoNotas.h"

using namespace tav::evaluation;

namespace {

class DemoNotas : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMASG", "ALUMASGP", "ALUMNOT", "ALUMNOTP", "ALUMOBS",
                          "ASIGCUR", "NOTAS", "OBSERVAC", "EVALUACI", "EVALDATE"})
      create(t);
    // Evaluation 1 gets a date and open grading (ABRENOTA) below, while F gets neither, so 1 is
    // the one expected to be graded.
    for (auto [clave, tipo] : {std::pair{"1", ""}, {"F", "O"}})
      fila("EVALUACI", {{"NIVEL", "ESO"},
                        {"CLAVE", clave},
                        {"TIPO", tipo},
                        {"NIVELCLAVE", QStringLiteral("ESO  ") + clave}});
    for (const char* curso : {"1", "2"}) {
      fila("EVALDATE", {{"NIVEVAL", "ESO  1"},
                        {"NIVEVALCUR", QStringLiteral("ESO  1  ") + curso},
                        {"FECHA", kFecha},
                        {"ABRENOTA", true}});
      fila("EVALDATE", {{"NIVEVAL", "ESO  F"}, {"NIVEVALCUR", QStringLiteral("ESO  F  ") + curso}});
    }
    for (auto [clave, aprobada, valor] :
         {std::tuple{"I", false, 3.0}, {"S", true, 5.0}, {"B", true, 6.0}, {"O", true, 9.5}})
      fila("NOTAS", {{"NIVEL", "ESO"},
                     {"TIPO", "1"},
                     {"CLAVE", clave},
                     {"ABREVNOTA", clave},
                     {"APROBADA", aprobada},
                     {"VALOR", valor}});
    // 1001 to 1011 are in course 1 and 1012 to 1022 in course 2. Without the withdrawn 1005, 21
    // pupils remain.
    for (int e = 1001; e <= 1022; ++e) {
      const QString exped = QString::number(e);
      fila("ALUMNOS", {{"EXPED", exped},
                       {"NIVEL", "ESO"},
                       {"CURSO", e <= 1011 ? "1" : "2"},
                       {"BAJA", e == 1005 ? "TRAS" : ""}});
      // EF is exempt when the number divides by 4: 1004, 1008, 1012, 1016 and 1020, five pupils in
      // all.
      for (const char* asig : {"LCL", "MAT", "ING", "GH", "EF"})
        fila("ALUMASG", {{"EXPED", exped},
                         {"ASIG", asig},
                         {"EXENTA", (e % 4 == 0 && QLatin1String(asig) == "EF") ? "E" : ""}});
    }
  }
  void fila(const char* tabla, formtest::Fila valores) {
    formtest::anadeFila(p.Bases, tav::data::kTavDatos, QString::fromLatin1(tabla), valores);
  }
  static inline const QDate kFecha{2026, 12, 18};
};

// Grades the school, checks the stored rows against the scale and the module's own average, then
// runs again to show that nothing is written twice.
TEST_F(DemoNotas, GradesTheFirstEvaluationOfEveryPupilOnce) {
  const int escritas = tav::demo::EscribirNotasDemo(p.PathDatos);

  ListasNotas escalas;
  CreaListasCodigosNotas(p.Bases, "ESO", escalas);
  QSet<QString> codigos;
  int notas = 0;
  for (const auto& r : rows("ALUMNOT")) {
    const QString exped = r.value("EXPED").toString(), asig = r.value("ASIG").toString();
    SCOPED_TRACE((exped + " " + asig).toStdString());
    EXPECT_EQ(r.value("EXPEDEVAL").toString(), ClaveExpedEval(exped, "1"));
    EXPECT_NE(exped, "1005");  // withdrawn
    const QString n1 = r.value("NOT1").toString();
    // An exempt subject still gets its row, but with a blank grade, and is left out of notas.
    if (asig == "EF" && exped.toInt() % 4 == 0) {
      EXPECT_EQ(n1, "");  // exempt
    } else {
      EXPECT_TRUE(escalas.escala(1).contiene(n1));
      codigos << n1;
      ++notas;
    }
  }
  // 21 pupils with five subjects make 105 rows, of which five are exempt and 100 carry a grade.
  EXPECT_EQ(rows("ALUMNOT").size(), 21 * 5);
  EXPECT_TRUE(codigos.contains("I")) << "some failed";
  EXPECT_GE(codigos.size(), 3);

  // The pending subjects the demonstration adds get a grade too.
  ASSERT_EQ(rows("ALUMASGP").size(), 1);
  // 1012 is the first pupil of course 2, and the subject added is pending from course 1.
  EXPECT_EQ(rows("ALUMASGP").value(0).value("EXPED"), "1012");
  ASSERT_EQ(rows("ALUMNOTP").size(), 1);
  EXPECT_EQ(rows("ALUMNOTP").value(0).value("CURSO"), "1");
  EXPECT_TRUE(escalas.escala(1).contiene(rows("ALUMNOTP").value(0).value("NOT1").toString()));
  // The returned number counts grades, not rows: 100 of the year plus the pending one, 101.
  EXPECT_EQ(escritas, notas + 1);

  // Each card carries the date and the pupil's average.
  ASSERT_EQ(rows("ALUMOBS").size(), 21);
  for (const auto& r : rows("ALUMOBS")) {
    // A fresh copy for each pupil, because the next call adds that pupil's enrolled subjects to
    // the lists and they must not mix with another's.
    ListasNotas l = escalas;
    CreaListaAsigMatricula(p.Bases, r.value("EXPED").toString(), "ESO", "1", l);
    EXPECT_EQ(r.value("FECHA").toDate(), kFecha);
    // The stored average has to equal the one CalculaNota works out from the same card, apart from
    // surrounding spaces.
    EXPECT_EQ(r.value("NOTAMEDIA").toString(),
              CalculaNota(p.Bases, r.value("EXPEDEVAL").toString(), l).trimmed());
    EXPECT_NE(r.value("NOTAMEDIA").toString(), "0,00");
  }

  // A second run finds everything graded.
  EXPECT_EQ(tav::demo::EscribirNotasDemo(p.PathDatos), 0);
  EXPECT_EQ(rows("ALUMNOT").size(), 21 * 5);
  EXPECT_EQ(rows("ALUMASGP").size(), 1);
}

}  // namespace
