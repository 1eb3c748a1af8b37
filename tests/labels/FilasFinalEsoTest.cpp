// The end-of-ESO grade table over the school years of the centre.
#include <gtest/gtest.h>

#include "EscuelaFinalEso.h"
#include "labels/CursosFinalEso.h"
#include "labels/FilasFinalEso.h"

using namespace tav::labels;

namespace {

class FilasFinalEsoTest : public etiquetastest::EscuelaFinalEso {
 protected:
  EleccionFinalEso eleccion(bool extraordinaria) const {
    EleccionFinalEso e;
    e.Nivel = "ESO";
    e.Curso2 = "2";
    e.Curso3 = "3";
    e.EvalJunio = "F";
    e.EvalSept = extraordinaria ? "X" : "";
    e.Extraordinaria = extraordinaria;
    e.NombreAsignatura = [](const QString& a) { return a; };
    e.DescripcionNota = [](const QString& n) { return "n" + n; };
    return e;
  }
  // The pupil's rows as "SUBJECT: second | third | current".
  static std::string texto(const FilasFinalEso& f) {
    QStringList out;
    for (const auto& c : f.Celdas)
      if (c[0] != " ") out << QString("%1: %2 | %3 | %4").arg(c[0].trimmed(), c[1], c[2], c[3]);
    return out.join("\n").toStdString();
  }
  static std::string lineas(const QStringList& l) { return l.join("\n").toStdString(); }
};

TEST_F(FilasFinalEsoTest, AnosDelCentroDelMasRecienteAlMasAntiguoSinElQueFalta) {
  CursosFinalEso cursos(p, true);
  ASSERT_TRUE(cursos.Encontrado());
  QList<int> anos;
  for (const auto& c : cursos.Cursos()) anos << c->Ano;
  EXPECT_EQ(anos, QList<int>({2025, 2024, 2023, 2022}));
  ASSERT_EQ(cursos.Avisos().size(), 1);
  EXPECT_TRUE(cursos.Avisos()[0].startsWith("Curso 2021-2022")) << cursos.Avisos()[0].toStdString();
  EXPECT_TRUE(cursos.Avisos()[0].contains("no existe la carpeta"));

  // At most ten years, the most recent ones.
  CursosFinalEso dos(p, false, 2);
  ASSERT_EQ(dos.Cursos().size(), 2u);
  EXPECT_EQ(dos.Cursos()[1]->Ano, 2024);
}

TEST_F(FilasFinalEsoTest, LaListaDeCursosEsLaDeLaCarpetaDelPuestoConfigurada) {
  const QString otra = p.Raiz.hostPath("D:\\PUESTO", tav::core::InstallRoot::Parents::Create);
  ASSERT_TRUE(QDir().mkpath(otra));
  ASSERT_TRUE(QFile::rename(path("CONFIGUR", FolderKind::Workstation), otra + "/CONFIGUR.DBF"));
  QFile::rename(QDir(p.PathTerminal).filePath("CONFIGUR.MDX"), otra + "/CONFIGUR.MDX");
  p.PathTerminal = otra;
  CursosFinalEso cursos(p, false);
  ASSERT_TRUE(cursos.Encontrado());
  EXPECT_EQ(cursos.Cursos().size(), 4u);
}

TEST_F(FilasFinalEsoTest, SinElCursoActualEnLaListaNoHayEtiquetas) {
  p.Ano = 2026;
  EXPECT_FALSE(CursosFinalEso(p, false).Encontrado());
}

TEST_F(FilasFinalEsoTest, CadaAnoEnSuColumnaConSuPropiaEvaluacion) {
  CursosFinalEso cursos(p, false);
  FilasFinalEso f;
  RellenaFinalEso(cursos, eleccion(false), "0001", f);
  // MUS of the first course listed without marks; 2023's LEN under its own ordinary evaluation
  // "O3", not under the "F" that names another one that year; centre B's GEO never appears.
  EXPECT_EQ(texto(f),
            lineas(QStringList({"MUS:   |   |  ", "LEN: n5 | n7 | n9", "MAT: n1 | n5 |  "})));
}

TEST_F(FilasFinalEsoTest, UnCursoQueNoEsDeNingunaColumnaNoEscribeEnLaDelAnoAnterior) {
  CursosFinalEso cursos(p, false);
  FilasFinalEso f;
  RellenaFinalEso(cursos, eleccion(false), "0002", f);
  EXPECT_EQ(texto(f), lineas(QStringList({"LEN:   | n5 | n9"})));
}

TEST_F(FilasFinalEsoTest, OrdinariaYExtraordinariaConPendientes) {
  CursosFinalEso cursos(p, true);
  FilasFinalEso f;
  RellenaFinalEso(cursos, eleccion(true), "0001", f);
  // MAT's extraordinary mark of 2024 ("X", that year's) replaces the ordinary one; REL, pending
  // of the second course, passed this year, in the second course's column.
  EXPECT_EQ(texto(f), lineas(QStringList({"MUS:   |   |  ", "LEN: n5 | n7 | n9", "MAT: n1 | n7 |  ",
                                          "REL: n5 |   |  "})));
}

TEST_F(FilasFinalEsoTest, VeinteAsignaturasComoMucho) {
  FilasFinalEso f;
  for (int i = 0; i < FilasFinalEso::kFilas; ++i) EXPECT_EQ(f.Fila(QString("A%1").arg(i)), i);
  EXPECT_EQ(f.Fila("A3"), 3);
  EXPECT_EQ(f.Fila("OTRA"), -1);
  EXPECT_EQ(f.Fila("A12345"), -1);  // kept by its first five characters: "A1234" is new, no room
}

}  // namespace
