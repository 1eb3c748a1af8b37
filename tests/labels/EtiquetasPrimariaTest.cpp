// The primary labels printed over a small school and read back from their PDF.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "EscuelaCiclosPrimaria.h"
#include "FormasEtiquetas.h"
#include "core/IniFile.h"
#include "labels/TEtiqPrimLOCE.h"
#include "labels/TEtiqPrimaria.h"

using namespace tav::labels;
using informetest::enOrden;

namespace {

// Prints primary labels of two families over the fixture school and checks their text, who takes a
// label, and where the label texts are stored. The texts live in two TEXTOS.INI files, one in the
// program folder and one in PathTerminal. The tests change one of them before preparing a form,
// then look at the pages or at the files afterwards. huellaPrograma() serves to show that
// preparing and printing leave the program folder's file alone.
class EtiquetasPrimariaTest : public etiquetastest::EscuelaCiclosPrimaria {
 protected:
  QByteArray huellaPrograma() const {
    QFile f(p.PathPrograma + "TEXTOS.INI");
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }
};

TEST_F(EtiquetasPrimariaTest, AreasConExencionTextosPropiosYElFicheroDelProgramaIntacto) {
  // A program folder whose TEXTOS.INI predates these labels' texts.
  tav::core::IniFile(p.PathPrograma + "TEXTOS.INI")
      .apply({tav::core::IniFile::Change::eraseSection("ETIQPRIMARIA")});
  // Taken after the section is erased; an earlier hash would differ because of the test's own
  // edit.
  const QByteArray antes = huellaPrograma();
  SeleccionEtiquetas s = seleccion(10, "PRI", "2");
  s.Imprimir = 1;  // not read by this kind: Carmen, who failed MAT, prints too
  auto f = etiquetastest::Prepara<TEtiqPrimaria>(p, s);
  const QStringList paginas = etiquetastest::Paginas(*f, "primaria");
  ASSERT_EQ(paginas.size(), 2);
  EXPECT_TRUE(enOrden(
      paginas[0],
      {"RESULTADOS DE LA EVALUACIÓN", "SEGUNDO CICLO DE LA EDUCACIÓN PRIMARIA",
       "El alumno/a Carmen", "Gil Paz", "ha obtenido, en el segundo ciclo de la enseñanza Primaria",
       "ÁREAS", "Módulo LEN", "Suficiente", "Módulo MAT", "Insuficiente", "Exento/a",
       "Fdo.: Luis Díaz", "Fdo.: Rosa Luna", "PROMOCIÓN AL TERCER CICLO",
       "En la sesión de evaluación del grupo A de fecha",
       "se decidió la promoción del alumno/a al tercer ciclo", "V.ºB.º EL/LA TUTOR/A",
       "Fdo.: Marta Gil"}));
  EXPECT_TRUE(enOrden(paginas[1], {"El alumno/a Dani", "Módulo LEN", "Notable"}));

  // The built-in texts went to the installation's copy, with their factory copies; the program
  // folder's file is as it was.
  EXPECT_EQ(huellaPrograma(), antes);
  // Opened after the form has been prepared and printed, so that it sees the keys written by that
  // run.
  const tav::core::IniFile copia(QDir(p.PathTerminal).filePath("TEXTOS.INI"));
  // Keys used by kind 10, the second cycle. Each has a twin with the suffix DEF, such as T1 and
  // T1DEF, holding the factory text.
  for (const char* clave : {"T1", "T3", "T7", "T17", "T22", "T24"}) {
    EXPECT_TRUE(copia.valueExists("ETIQPRIMARIA", clave)) << clave;
    EXPECT_TRUE(copia.valueExists("ETIQPRIMARIA", QString(clave) + "DEF")) << clave;
  }
  // The other cycles' keys wait for their own kinds.
  EXPECT_FALSE(copia.valueExists("ETIQPRIMARIA", "T2"));
  EXPECT_FALSE(copia.valueExists("ETIQPRIMARIA", "T16"));
}

TEST_F(EtiquetasPrimariaTest, UnTextoVaciadoPorElCentroNoSeImprime) {
  // Written before the form is prepared. A key that exists with an empty value counts as the
  // centre's choice and stays blank, while a missing key is filled with the built-in text.
  tav::core::IniFile(QDir(p.PathTerminal).filePath("TEXTOS.INI"))
      .apply({tav::core::IniFile::Change::write("ETIQPRIMARIA", "T1", "")});
  SeleccionEtiquetas s = seleccion(9, "PRI", "2");
  auto f = etiquetastest::Prepara<TEtiqPrimaria>(p, s);
  const QStringList paginas = etiquetastest::Paginas(*f, "primaria-vacio");
  // Guards the paginas[0] accesses below.
  ASSERT_FALSE(paginas.isEmpty());
  EXPECT_FALSE(paginas[0].contains("RESULTADOS DE LA EVALUACIÓN"));
  // The rest of the label still prints, so the missing title comes from the emptied key and not
  // from an empty page.
  EXPECT_TRUE(paginas[0].contains("PRIMER CICLO DE LA EDUCACIÓN PRIMARIA"));
}

TEST_F(EtiquetasPrimariaTest, LoceConElFiltroDeAprobados) {
  struct Caso {
    int imprimir;
    // Carmen failed MAT and Dani passed, so 0 prints both, 1 leaves Dani and 2 leaves Carmen. Kind
    // 13 obeys this choice, which kind 10 ignores.
    QStringList alumnos;
  } casos[] = {{0, {"Carmen", "Dani"}}, {1, {"Dani"}}, {2, {"Carmen"}}};
  for (const Caso& c : casos) {
    SeleccionEtiquetas s = seleccion(13, "PRI", "2");
    s.Imprimir = c.imprimir;
    auto f = etiquetastest::Prepara<TEtiqPrimLOCE>(p, s);
    const QStringList paginas = etiquetastest::Paginas(*f, "primaria-loce");
    // Fatal, since the loop below indexes c.alumnos by page and would run past its end if too many
    // pages came out.
    ASSERT_EQ(paginas.size(), c.alumnos.size()) << c.imprimir;
    for (int i = 0; i < paginas.size(); ++i) {
      // The pupil's name in the sequence ties each page to its place in the expected list, so
      // order is checked as well as number.
      EXPECT_TRUE(enOrden(paginas[i], {"EDUCACIÓN PRIMARIA", "SEGUNDO CICLO de Educación Primaria",
                                       "El alumno/a " + c.alumnos[i],
                                       "ha obtenido en el segundo ciclo las siguientes",
                                       "Módulo LEN", "PROMOCIÓN AL TERCER CICLO",
                                       "En la sesión de evaluación del grupo A de fecha"}))
          << c.imprimir;
    }
  }
}

}  // namespace
