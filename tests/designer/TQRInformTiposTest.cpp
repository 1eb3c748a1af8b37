#include <gtest/gtest.h>

#include "designer/Designer.h"
#include "designer/TQRInform.h"

namespace tav::designer {
namespace {

TEST(TQRInformTipos, EachKindHasItsExtensionFilterAndCaption) {
  struct Caso {
    int tipo;
    const char* extension;
    const char* filtro;
    const char* titulo;
    const char* tituloNuevo;
  };
  const Caso casos[] = {
      {kBoletin, ".TBN", "Boletines (*.tbn)", "Configurador de boletines",
       "Configurador de boletines de notas"},
      {kEtiquetaAlumnos, ".TEA", "Etiquetas (*.tea)", "Configurador de etiquetas",
       "Configurador de etiquetas"},
      {kInformeLibre, ".inf", "Informes (*.inf);;Todos (*.*)", "Configurador de informes",
       "Configurador de informes"},
      {kEtiquetaProfesores, ".TEP", "Informes (*.tep)", "Configurador de etiquetas de profesores",
       "Configurador de etiquetas de profesores"},
      // A kind the window does not know is taken for a report card.
      {0, ".TBN", "Boletines (*.tbn)", "Configurador de boletines",
       "Configurador de boletines de notas"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(TQRInform::Extension(c.tipo), QString::fromUtf8(c.extension)) << c.tipo;
    EXPECT_EQ(TQRInform::Filtro(c.tipo), QString::fromUtf8(c.filtro)) << c.tipo;
    EXPECT_EQ(TQRInform::TituloTipo(c.tipo, false), QString::fromUtf8(c.titulo)) << c.tipo;
    EXPECT_EQ(TQRInform::TituloTipo(c.tipo, true), QString::fromUtf8(c.tituloNuevo)) << c.tipo;
  }
}

}  // namespace
}  // namespace tav::designer
