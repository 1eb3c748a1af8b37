// The end-of-ESO labels over the centre's school years, read back from their PDF.
#include <gtest/gtest.h>

#include "EscuelaFinalEso.h"
#include "FormasEtiquetas.h"
#include "labels/TEtiqFEso.h"
#include "labels/TEtiqFEso2.h"

using namespace tav::labels;
using informetest::enOrden;

namespace {

// Prints end-of-ESO labels that gather one pupil's marks from several school years, and checks
// them line by line from the PDF text. SetUp() adds the texts, centre, grade scale and subject
// names to what the base fixture provides. Each test then picks a kind with seleccion(), prepares
// the form, and checks its messages and the subject lines that linea() extracts.
class EtiquetasFinalEsoTest : public etiquetastest::EscuelaFinalEso {
 protected:
  void SetUp() override {
    // The base goes first: the steps below need its folders and parameters in p.
    EscuelaFinalEso::SetUp();
    for (const char* t : {"NOTAS", "ASIGNOM", "ASIGCUR", "MODAL", "CENTRO"})
      create(QString::fromLatin1(t));
    // QFile::copy does not overwrite, so an existing target fails here, and a fatal failure in
    // SetUp() keeps the test body from running.
    ASSERT_TRUE(
        QFile::copy(tavtest::kProgramaConstruido + "/TEXTOS.INI", p.PathPrograma + "TEXTOS.INI"));
    row("CENTRO",
        {{"NOMBRE", "IES Cervantes"}, {"DIRECTOR", "Luis Díaz"}, {"SECRETARIO", "Rosa Luna"}});
    // The scale is keyed by level, type and mark run together: mark 5 is stored under ESO15 and
    // prints as Suf.
    for (auto [clave, desc] :
         {std::pair{"1", "Insuf"}, {"5", "Suf"}, {"7", "Notab"}, {"9", "Sobres"}})
      row("NOTAS", {{"NIVTIPCLAV", QString("ESO1") + clave}, {"DESCRIPCIO", desc}});
    for (auto [cod, nombre] : {std::pair{"LEN", "Lengua"},
                               {"MAT", "Matemáticas"},
                               {"MUS", "Música"},
                               {"REL", "Religión"}})
      row("ASIGNOM", {{"COD", cod}, {"ASIGNATURA", nombre}});
  }
  SeleccionEtiquetas seleccion(int tipo) const {
    SeleccionEtiquetas s;
    s.Tipo = tipo;
    s.Turno = "D";
    s.Nivel = "ESO";
    s.Curso = "4";
    s.Grupo = "A";
    s.Curso2 = "2";
    s.Curso3 = "3";
    s.EvalJunio = "F";
    // Kind 25 is the one that compares two sittings; the others leave the second evaluation empty.
    s.EvalSept = tipo == 25 ? "X" : "";
    return s;
  }
  // The line of a subject on the page, its blanks run together.
  static QString linea(const QString& pagina, const QString& asignatura) {
    // Takes the first line that starts with the name, or an empty string if there is none. An
    // empty column leaves no trace after simplified(), so the result shows the order of the marks,
    // not their columns.
    for (const QString& l : pagina.split('\n'))
      if (l.trimmed().startsWith(asignatura)) return l.simplified();
    return {};
  }
};

TEST_F(EtiquetasFinalEsoTest, TresCursosEnSusColumnasYUnAnoSinCarpetaAvisado) {
  const SeleccionEtiquetas s = seleccion(5);
  auto f = etiquetastest::Prepara<TEtiqFEso>(p, s);
  ASSERT_TRUE(f->HayInforme());
  // A missing earlier year gives one warning and the labels still print, unlike a missing current
  // year.
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("Curso 2021-2022")) << messages()[0].toStdString();
  const QStringList paginas = etiquetastest::Paginas(*f, "final-eso");
  ASSERT_EQ(paginas.size(), 2);
  EXPECT_TRUE(enOrden(paginas[0], {"EDUCACIÓN SECUNDARIA OBLIGATORIA", "D./D.ª Rosa Luna",
                                   "Centro: IES Cervantes", "CERTIFICA que el alumno/a Alumno 0001",
                                   "MATERIAS", "2.º curso", "3.º curso", "4.º curso"}));
  // A subject without a mark in any of the three columns still takes its line.
  EXPECT_EQ(linea(paginas[0], "Música"), "Música");
  EXPECT_EQ(linea(paginas[0], "Lengua"), "Lengua Suf Notab Sobres");
  EXPECT_EQ(linea(paginas[0], "Matemáticas"), "Matemáticas Insuf Suf");
  EXPECT_FALSE(paginas[0].contains("GEO"));
  // 0002's "3D" year writes no mark: the third course's column keeps 2023's.
  EXPECT_EQ(linea(paginas[1], "Lengua"), "Lengua Suf Sobres");
}

TEST_F(EtiquetasFinalEsoTest, OrdinariaYExtraordinaria) {
  const SeleccionEtiquetas s = seleccion(25);
  auto f = etiquetastest::Prepara<TEtiqFEso2>(p, s);
  const QStringList paginas = etiquetastest::Paginas(*f, "final-eso-extraordinaria");
  ASSERT_EQ(paginas.size(), 2);
  // Here the two marks are sittings, not courses: failed in the ordinary one, Notab in the
  // extraordinary.
  EXPECT_EQ(linea(paginas[0], "Matemáticas"), "Matemáticas Insuf Notab");
  EXPECT_EQ(linea(paginas[0], "Religión"), "Religión Suf");
}

TEST_F(EtiquetasFinalEsoTest, SinElCursoActualEnLaListaNoSeImprimeNada) {
  // No school year of the fixture matches 2030, so the form stops with this single error and has
  // no report.
  p.Ano = 2030;
  const SeleccionEtiquetas s = seleccion(5);
  auto f = etiquetastest::Prepara<TEtiqFEso>(p, s);
  EXPECT_FALSE(f->HayInforme());
  EXPECT_EQ(messages(), QStringList({"ERROR: No encuentro curso actual"}));
}

}  // namespace
