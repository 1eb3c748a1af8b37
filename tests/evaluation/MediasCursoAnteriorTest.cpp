// The previous-course averages over three years of the centre, each pupil's figure worked out by
// hand in the table below.
#include <gtest/gtest.h>

#include "EscuelaMedias.h"
#include "evaluation/MediasCursoAnterior.h"

namespace {

using namespace tav::evaluation;
using mediastest::EscuelaMedias;

class MediasCursoAnterior : public EscuelaMedias {
 protected:
  void SetUp() override {
    EscuelaMedias::SetUp();
    // 0001: everything passed in June 2024. FIL does not score, EF is exempt, RE scores.
    //   (7 + 6 + 9 + 5) / 4 = 6.75; religion 5.
    alumno(2024, "0001", "1", "ALBA");
    fila(2024, "ALUMASG", {{"EXPED", "0001"}, {"ASIG", "EF"}, {"EXENTA", "E"}});
    notas(2024, "0001", {"MAT=7", "LEN=6", "HIS=9", "RE=5", "FIL=9", "EF=9"});
    alumno(kActual, "0001", "2", "ALBA", {{"NUM6", 1}});
    // 0002: MAT failed in June, passed in September: (6 + 7 + 5) / 3 = 6.
    alumno(2024, "0002", "1", "BRAVO");
    notas(2024, "0002", {"MAT=I/6", "LEN=7", "HIS=5"});
    alumno(kActual, "0002", "2", "BRAVO");
    // 0003: MAT failed in both calls of 2024, passed as pending in 2025: (9 + 5 + 6) / 3 = 6.67.
    alumno(2024, "0003", "1", "CANO");
    notas(2024, "0003", {"MAT=I/I", "LEN=5", "HIS=6"});
    alumno(kActual, "0003", "2", "CANO");
    fila(kActual, "ALUMASGP", {{"EXPED", "0003"}, {"ASIG", "MAT"}, {"CURSO", "1"}});
    fila(kActual, "ALUMNOTP",
         {{"EXPEDEVAL", "0003  F"}, {"EXPED", "0003"}, {"ASIG", "MAT"}, {"CURSO", "1"},
          {"NOT1", "9"}});
    // 0004: failed course 1 in 2023 (HIS 9 then), repeated it in 2024: only the repetition
    //   counts, (5 + 6 + 7) / 3 = 6.
    alumno(2023, "0004", "1", "DÍAZ");
    notas(2023, "0004", {"MAT=I/I", "LEN=I/I", "HIS=9"});
    alumno(2024, "0004", "1", "DÍAZ", {{"REPITE", true}});
    notas(2024, "0004", {"MAT=5", "LEN=6", "HIS=7"});
    alumno(kActual, "0004", "2", "DÍAZ");
    // 0005: course 1 taken at another school in 2024 (MAT failed then passed in the
    //   extraordinary call), and a failure of 2019, a year the centre does not have:
    //   (7 + 9 + 5) / 3 = 7.
    alumno(kActual, "0005", "2", "ESTÉVEZ");
    fila(kActual, "NOT_OUT", {{"EXPED", "0005"}, {"ANNO", 2024}, {"NIVEL", "BACH"},
                              {"CURSO", "1"}, {"EANC", "00052024BACH1"}});
    for (auto [asig, ord, ext] :
         {std::tuple{"MAT", "I", "7"}, {"LEN", "9", ""}, {"HIS", "5", ""}, {"FIL", "I", ""}})
      fila(kActual, "NOT_OUT2", {{"EXPED", "0005"}, {"EANC", "00052024BACH1"}, {"ASIG", asig},
                                 {"NOT_ORD", ord}, {"NOT_EXT", ext}});
    fila(kActual, "NOT_OUT", {{"EXPED", "0005"}, {"ANNO", 2019}, {"NIVEL", "BACH"},
                              {"CURSO", "1"}, {"EANC", "00052019BACH1"}});
    fila(kActual, "NOT_OUT2",
         {{"EXPED", "0005"}, {"EANC", "00052019BACH1"}, {"ASIG", "LEN"}, {"NOT_ORD", "I"}});
    // 0006: MAT still failed, its pending row annulled although graded: no average.
    alumno(2024, "0006", "1", "FUENTES");
    notas(2024, "0006", {"MAT=I/I", "LEN=9"});
    alumno(kActual, "0006", "2", "FUENTES", {{"NUM6", 9}, {"NUM7", 1}, {"NUM8", 0}});
    fila(kActual, "ALUMASGP",
         {{"EXPED", "0006"}, {"ASIG", "MAT"}, {"CURSO", "1"}, {"ANULADA", true}});
    fila(kActual, "ALUMNOTP",
         {{"EXPEDEVAL", "0006  F"}, {"EXPED", "0006"}, {"ASIG", "MAT"}, {"CURSO", "1"},
          {"NOT1", "9"}});
    // 0007: in course 1 now: another course, left as it is.
    alumno(kActual, "0007", "1", "GIL", {{"NUM6", 5}});
    // 0010: in course 10, which as text sorts before 2: another course all the same.
    alumno(kActual, "0010", "10", "LUNA", {{"NUM6", 3}, {"NUM7", 2}});
    // 0008: a code the scale lacks is neither counted nor failed and is noted:
    //   (7 + 9) / 2 = 8.
    alumno(2024, "0008", "1", "HERRERO");
    notas(2024, "0008", {"MAT=X", "LEN=7", "HIS=9"});
    alumno(kActual, "0008", "2", "HERRERO");
    // 0009: another level: not processed.
    fila(kActual, "ALUMNOS", {{"EXPED", "0009"}, {"NIVEL", "ESO"}, {"CURSO", "2"},
                              {"NUM6", 4}});
  }

  PeticionMedias Peticion(int decimales = 2) const {
    PeticionMedias q;
    q.Nivel = "BACH";
    q.CursoActual = "2";
    q.CursoAnterior = "1";
    q.Decimales = decimales;
    return q;
  }
};

TEST_F(MediasCursoAnterior, StoredAveragesMatchTheHandComputation) {
  QList<QPair<int, int>> preguntas;
  const ResultadoMedias r =
      CalcularYGuardarMedias(p, Peticion(), {}, [&](int cambian, int conValor) {
        preguntas << qMakePair(cambian, conValor);
        return true;
      });
  ASSERT_EQ(r.Alumnos.size(), 7);
  // Every pupil of course 2 changes; 0001 and 0006 held figures already, and were asked about.
  EXPECT_EQ(preguntas, (QList<QPair<int, int>>{{7, 2}}));
  EXPECT_EQ(r.Cambiadas, 7);

  struct Esperado {
    const char* exped;
    QVariant num6, num7, num8;  // null: emptied
  };
  const Esperado esperados[] = {
      {"0001", 6.75, 4, 5.0}, {"0002", 6.0, 3, 0.0},  {"0003", 6.67, 3, 0.0},
      {"0004", 6.0, 3, 0.0},  {"0005", 7.0, 3, 0.0},  {"0006", {}, {}, {}},
      {"0007", 5.0, {}, {}},  {"0008", 8.0, 2, 0.0},  {"0009", 4.0, {}, {}},
      {"0010", 3.0, 2, {}},
  };
  QMap<QString, QVariantMap> filas;
  for (const auto& f : rows("ALUMNOS")) filas[f.value("EXPED").toString()] = f;
  for (const Esperado& e : esperados) {
    const QVariantMap& f = filas[e.exped];
    for (auto [campo, valor] :
         {std::pair{"NUM6", e.num6}, {"NUM7", e.num7}, {"NUM8", e.num8}}) {
      if (valor.isNull()) {
        EXPECT_TRUE(f.value(campo).isNull()) << e.exped << " " << campo << " "
                                             << f.value(campo).toString().toStdString();
      } else {
        EXPECT_DOUBLE_EQ(f.value(campo).toDouble(), valor.toDouble()) << e.exped << " " << campo;
      }
    }
  }

  // The unknown code is the one row of the error table.
  const auto errores = rows("TemNMErr", FolderKind::Workstation);
  ASSERT_EQ(errores.size(), 1);
  EXPECT_EQ(errores[0].value("EXPEDEVAL").toString(), "0008  F");
  EXPECT_EQ(errores[0].value("ASIG").toString(), "MAT");
  EXPECT_EQ(errores[0].value("NOTA").toString(), "X");
  EXPECT_EQ(errores[0].value("ANNO").toString(), "2024");
}

TEST_F(MediasCursoAnterior, RoundingReligionOutOfTheAverageAndPupilsOfALowerCourse) {
  // One decimal: 20/3 is 6.7.
  ResultadoMedias r = CalcularMediasCursoAnterior(p, Peticion(1), {"0003"});
  ASSERT_EQ(r.Alumnos.size(), 1);
  EXPECT_DOUBLE_EQ(r.Alumnos[0].Media, 6.7);

  // Religion defined as not scoring, as the form asks: it leaves the average and NUM8 is 0.
  for (int ano : {2023, 2024, kActual}) {
    auto t = tav::dbf::Table::open(QDir(carpetas.value(ano)).filePath("ASIGCUR.DBF"),
                                   {tav::dbf::OpenMode::Exclusive});
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
      auto f = t->read(n);
      if (f.value("CODASIG").toString().trimmed() != "RE") continue;
      f.setValue("PUNTUA", false);
      t->update(f);
    }
  }
  r = CalcularMediasCursoAnterior(p, Peticion(2), {"0001"});
  EXPECT_TRUE(r.Alumnos[0].Calculada);
  EXPECT_DOUBLE_EQ(r.Alumnos[0].Media, 7.33);
  EXPECT_EQ(r.Alumnos[0].Asignaturas, 3);
  EXPECT_DOUBLE_EQ(r.Alumnos[0].Religion, 0);

  // The pupils worked on: the level's in the current course only, in record order.
  EXPECT_EQ(AlumnosDeMedia(p, "BACH", "2"),
            QStringList({"0001", "0002", "0003", "0004", "0005", "0006", "0008"}));
  EXPECT_EQ(AlumnosDeMedia(p, "BACH", "1"), QStringList({"0007"}));
  EXPECT_EQ(AlumnosDeMedia(p, "BACH", "10 "), QStringList({"0010"}));
}

TEST_F(MediasCursoAnterior, FiguresAlreadyStoredAreOverwrittenOnlyWhenTheUserSaysSo) {
  const auto figuras = [this] {
    QMap<QString, QString> out;
    for (const auto& f : rows("ALUMNOS"))
      out[f.value("EXPED").toString()] = f.value("NUM6").toString() + "/" +
                                         f.value("NUM7").toString() + "/" +
                                         f.value("NUM8").toString();
    return out;
  };
  const auto antes = figuras();
  int preguntas = 0;
  ResultadoMedias r = CalcularYGuardarMedias(p, Peticion(), {}, [&](int, int) {
    ++preguntas;
    return false;
  });
  EXPECT_EQ(preguntas, 1);
  EXPECT_TRUE(r.Cancelada);
  EXPECT_EQ(r.Cambiadas, 0);
  EXPECT_EQ(figuras(), antes);

  r = CalcularYGuardarMedias(p, Peticion(), {}, [](int, int) { return true; });
  EXPECT_EQ(r.Cambiadas, 7);
  // Run again: nothing changes, so nothing is asked and nothing is written.
  r = CalcularYGuardarMedias(p, Peticion(), {}, [&](int, int) {
    ++preguntas;
    return false;
  });
  EXPECT_EQ(preguntas, 1);
  EXPECT_FALSE(r.Cancelada);
  EXPECT_EQ(r.Cambiadas, 0);
}

}  // namespace
