// The demonstration school's whole year of grades, counted again here from the tables: what the
// evaluation statistics need to find in it.
#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include "BuildFolders.h"
#include "DemoAnosAnteriores.h"
#include "EscuelaDemo.h"
#include "Instalacion.h"

using tavtest::rowsOf;

namespace {

// One installation serves the whole suite, and the tests only read its tables, so they can run in
// any order. Each test loads the tables it needs through filas and works out the expected figures
// from the raw rows.
class DemoAnoCompleto : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    tav::demo::OpcionesDemo opciones;
    opciones.programa = tavtest::binaryDir() + "/programa";
    datos_ = tavtest::instalarDemo(tav::core::InstallRoot(dir_->path()), opciones).carpetaDatos;
  }
  // Deleting the QTemporaryDir also removes the folder from disk, so datos_ names nothing usable
  // after this point.
  static void TearDownTestSuite() { delete dir_; }

  // Takes the bare table name and adds the extension itself: "NOTAS" reads NOTAS.DBF in the data
  // folder.
  static QList<QVariantMap> filas(const char* tabla) {
    return rowsOf(QDir(datos_).filePath(QString::fromLatin1(tabla) + QStringLiteral(".DBF")));
  }

  static inline QTemporaryDir* dir_ = nullptr;
  static inline QString datos_;
};

struct Alumno {
  QString nivel, curso;
  bool baja = false, repite = false;
};

// Indexes the pupils by record number; a repeated EXPED would replace the earlier row. Whatever
// text BAJA holds marks the pupil as having left, and only an empty field counts as attending.
QHash<QString, Alumno> alumnos(const QList<QVariantMap>& filas) {
  QHash<QString, Alumno> r;
  for (const QVariantMap& f : filas)
    r[f["EXPED"].toString()] = {f["NIVEL"].toString(), f["CURSO"].toString(),
                                !f["BAJA"].toString().isEmpty(), f["REPITE"].toBool()};
  return r;
}

// The level's failing codes of type 1, from NOTAS.
QHash<QString, QSet<QString>> suspensas(const QList<QVariantMap>& notas) {
  // Kept by level because a grade is judged with the codes of the pupil's own level. A level
  // without failing codes yields an empty set, so nothing counts as failed there.
  QHash<QString, QSet<QString>> r;
  for (const QVariantMap& n : notas)
    if (n["TIPO"].toString() == "1" && !n["APROBADA"].toBool())
      r[n["NIVEL"].toString()] << n["CLAVE"].toString();
  return r;
}

// EXPEDEVAL is the record number padded to six, then the evaluation.
QString expedDe(const QVariantMap& f) { return f["EXPEDEVAL"].toString().left(6).trimmed(); }
// A key such as "123   F" splits into "123" and "F". The trimming lets the first part match EXPED
// in ALUMNOS.
QString evalDe(const QVariantMap& f) { return f["EXPEDEVAL"].toString().mid(6).trimmed(); }

TEST_F(DemoAnoCompleto, EveryEvaluationOfEveryLevelIsGraded) {
  const auto todos = alumnos(filas("ALUMNOS"));
  QHash<QString, QSet<QString>> evaluaciones;  // level: its evaluation keys
  for (const QVariantMap& e : filas("EVALUACI"))
    evaluaciones[e["NIVEL"].toString()] << e["CLAVE"].toString();
  // The sets are compared whole, so an evaluation too many fails as well as a missing one. Only
  // BACH has the extraordinary "E".
  ASSERT_EQ(evaluaciones["ESO"], QSet<QString>({"1", "2", "F"}));
  ASSERT_EQ(evaluaciones["BACH"], QSet<QString>({"1", "2", "F", "E"}));

  // Pupils graded in each evaluation (a grade in NOT1), by level; pending grades likewise.
  QHash<QString, QSet<QString>> calificados, pendientes;
  // The key joins level and evaluation, so "ESO1" here means the first evaluation of ESO, not its
  // first course. Sets of record numbers count a pupil once however many subjects were graded. A
  // pupil missing from ALUMNOS gets an empty level and falls under a key that no level uses.
  for (const QVariantMap& n : filas("ALUMNOT"))
    if (!n["NOT1"].toString().isEmpty())
      calificados[todos.value(expedDe(n)).nivel + evalDe(n)] << expedDe(n);
  for (const QVariantMap& n : filas("ALUMNOTP"))
    if (!n["NOT1"].toString().isEmpty())
      pendientes[todos.value(expedDe(n)).nivel + evalDe(n)] << expedDe(n);
  int enCurso = 0;
  for (const Alumno& a : todos) enCurso += a.baja ? 0 : 1;
  const QString historial = tav::demo::AlumnoHistorial(datos_);
  ASSERT_FALSE(historial.isEmpty());
  // The pupil of AlumnoHistorial may have grades in this table only under keys ending in 1; one in
  // "ESO2" or "BACHF" would fail.
  for (const QString& k : calificados.keys())
    EXPECT_FALSE(calificados[k].contains(historial) && !k.endsWith('1')) << k.toStdString();
  for (const QString& nivel : evaluaciones.keys())
    for (const QString& eval : evaluaciones[nivel]) {
      const QString k = nivel + eval;
      // Checked before the "E" exception below, so the extraordinary evaluation needs pending
      // grades too.
      EXPECT_FALSE(pendientes[k].isEmpty()) << k.toStdString();
      if (eval == "E") continue;  // only the pupils who failed in the final one
      int delNivel = 0;
      for (auto it = todos.begin(); it != todos.end(); ++it)
        delNivel += (it->nivel == nivel && !it->baja && it.key() != historial) ? 1 : 0;
      // Every pupil still attending but the one with the hand-told story (those who left later
      // were graded too).
      EXPECT_GE(calificados[k].size(), delNivel) << k.toStdString();
    }
  // With no pupils attending, delNivel would be 0 and the size comparison above would hold even
  // for empty sets; this floor rules that out.
  EXPECT_GT(enCurso, 350);
}

// The first pass over ALUMNOT gathers the final failures and sets the extraordinary rows aside.
// They are checked only afterwards, because an "E" row may come before the "F" row it depends on.
TEST_F(DemoAnoCompleto, FinalResultsVaryAndTheExtraordinaryGradesOnlyWhatFailed) {
  const auto todos = alumnos(filas("ALUMNOS"));
  const auto suspende = suspensas(filas("NOTAS"));
  QHash<QString, int> fallosFinal;  // pupil: subjects failed in F
  QSet<QString> falladasFinal;      // pupil + subject failed in F
  QList<QVariantMap> extraordinarias;
  for (const QVariantMap& n : filas("ALUMNOT")) {
    const QString exped = expedDe(n), asig = n["ASIG"].toString(), nota = n["NOT1"].toString();
    if (evalDe(n) == "F") {
      // Adding 0 creates the entry, so a pupil who fails nothing is counted with 0. Without it the
      // value 0 could never appear in cuantos.
      fallosFinal[exped] += 0;
      if (suspende[todos.value(exped).nivel].contains(nota)) {
        ++fallosFinal[exped];
        // The slash keeps the pairs apart: "12" with "3" and "1" with "23" would otherwise give
        // the same text.
        falladasFinal << exped + "/" + asig;
      }
    } else if (evalDe(n) == "E" && !nota.isEmpty()) {
      extraordinarias << n;
    }
  }
  // Some pupils fail 0, 1, 2, 3, and 5 or more subjects.
  QSet<int> cuantos;
  // Seven failures and five both become 5, so the six expected values stand for 0 to 4 and "5 or
  // more"; each must occur at least once.
  for (int n : fallosFinal) cuantos << std::min(n, 5);
  EXPECT_EQ(cuantos, QSet<int>({0, 1, 2, 3, 4, 5}));

  ASSERT_FALSE(extraordinarias.isEmpty());
  int aprobadas = 0;
  for (const QVariantMap& n : extraordinarias) {
    const QString exped = expedDe(n);
    EXPECT_EQ(todos.value(exped).nivel, "BACH");
    EXPECT_TRUE(falladasFinal.contains(exped + "/" + n["ASIG"].toString()))
        << exped.toStdString() << " " << n["ASIG"].toString().toStdString();
    // Counts the grades that are not failing codes. The two limits below then require at least one
    // pass and at least one fail among the extraordinary grades.
    aprobadas += suspende["BACH"].contains(n["NOT1"].toString()) ? 0 : 1;
  }
  EXPECT_GT(aprobadas, 0);
  EXPECT_LT(aprobadas, extraordinarias.size());
}

TEST_F(DemoAnoCompleto, EsoPromotionFollowsTheFinalGrades) {
  const auto todos = alumnos(filas("ALUMNOS"));
  const auto suspende = suspensas(filas("NOTAS"));
  QSet<QString> codigos;
  for (const QVariantMap& c : filas("PROMO")) codigos << c["CODIGO"].toString();
  QHash<QString, int> fallos;
  // Adding 0 or 1 per final grade gives each ESO pupil a total of failed subjects.
  for (const QVariantMap& n : filas("ALUMNOT"))
    if (evalDe(n) == "F" && todos.value(expedDe(n)).nivel == "ESO")
      fallos[expedDe(n)] += suspende["ESO"].contains(n["NOT1"].toString()) ? 1 : 0;

  QSet<QString> usados;
  int sinDecision = 0;
  for (const QVariantMap& f : filas("ALUMOBS")) {
    const QString exped = expedDe(f), promo = f["PROMO"].toString();
    const Alumno a = todos.value(exped);
    // A decision belongs only to the final evaluation of an ESO pupil; in any other row PROMO must
    // be empty.
    if (evalDe(f) != "F" || a.nivel != "ESO") {
      EXPECT_TRUE(promo.isEmpty()) << f["EXPEDEVAL"].toString().toStdString();
      continue;
    }
    if (promo.isEmpty()) {
      ++sinDecision;
      continue;
    }
    usados << promo;
    const int n = fallos.value(exped);
    // With nothing failed the decision is fixed: "G" in course 4, "S" in the others.
    if (n == 0) {
      EXPECT_EQ(promo, a.curso == "4" ? "G" : "S") << exped.toStdString();
    }
    // These rules run one way: "N" and "L" need three failures or more, but three failures do not
    // force either. A pupil with 3 failures who is not repeating may have "N" but not "L".
    if (promo == "N" || promo == "L") {
      EXPECT_GE(n, 3) << exped.toStdString();
    }
    if (promo == "L") {
      EXPECT_TRUE(a.repite) << exped.toStdString();
    }
  }
  EXPECT_EQ(usados, codigos);  // every decision of the table occurs
  EXPECT_GT(sinDecision, 0);
}

TEST_F(DemoAnoCompleto, PreviousCourseAveragesAreStored) {
  QHash<QString, int> conMedia;
  for (const QVariantMap& a : filas("ALUMNOS")) {
    const double media = a["NUM6"].toDouble();
    const int cuantas = a["NUM7"].toInt();
    // NUM7 at 0 means there is no average to check, so NUM6 is not looked at.
    if (cuantas == 0) continue;
    EXPECT_GE(media, 5.0);  // the mean of passing grades
    EXPECT_LE(media, 10.0);
    EXPECT_NE(a["CURSO"].toString(), "1") << a["EXPED"].toString().toStdString();
    ++conMedia[a["NIVEL"].toString() + a["CURSO"].toString()];
  }
  // The key is level plus course, as in "ESO2". A course with no stored average is absent from
  // conMedia, reads as 0 and fails.
  for (const char* curso : {"ESO2", "ESO3", "ESO4", "BACH2"})
    EXPECT_GT(conMedia.value(curso), 0) << curso;
}

}  // namespace
