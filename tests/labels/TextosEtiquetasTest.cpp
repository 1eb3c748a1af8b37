// The texts the program ships in its TEXTOS.INI against what the label forms ask for: every kind
// with a form, built on the small school with the shipped file alone, must find each text it
// reads there with its factory value ("DEF"). A text missing from the shipped file prints as a
// blank title or caption on every label.
#include <gtest/gtest.h>

#include <QFile>

#include "EscuelaEtiquetas.h"
#include "common/AjustesPrograma.h"
#include "core/IniFile.h"
#include "labels/TEtiqBase.h"

namespace etiquetastest {
namespace {

class TextosEtiquetas : public EscuelaEtiquetas {
 protected:
  void SetUp() override {
    EscuelaEtiquetas::SetUp();
    // The tutor of the primary labels and the current year of the end-of-ESO labels.
    create(QStringLiteral("PROFESOR"));
    registrarCurso(2025, "A", kRutaDatos, true);
    const QString programa = p.PathPrograma + tav::common::kTextosIni;
    QFile::remove(programa);
    ASSERT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/TEXTOS.INI", programa));
  }
};

TEST_F(TextosEtiquetas, EveryKindFindsEachTextItPrintsInTheShippedFile) {
  tav::core::IniFile enviado(tavtest::kProgramaConstruido + "/TEXTOS.INI");
  const auto& formularios = tav::labels::FormulariosEtiqueta();
  ASSERT_FALSE(formularios.isEmpty());
  for (auto it = formularios.cbegin(); it != formularios.cend(); ++it) {
    // Labels of a group with pupils, so that the per-pupil texts are asked for too.
    SeleccionEtiquetas s = seleccion(it.key(), "BACH", "2");
    s.EvalSept = "X  ";
    s.IncluirPendientes = true;
    auto e = etiquetas(s, 2, "FIL");
    ASSERT_FALSE(e->Alumnos().isEmpty()) << it.key();
    e->Paginas();
    EXPECT_FALSE(e->ClavesPedidas().isEmpty()) << it.key();
    for (const QString& pedida : e->ClavesPedidas()) {
      const QString seccion = pedida.section('/', 0, 0), clave = pedida.section('/', 1);
      EXPECT_FALSE(enviado.readString(seccion, clave).isEmpty())
          << "tipo " << it.key() << ": " << pedida.toStdString();
      EXPECT_TRUE(enviado.valueExists(seccion, clave + "DEF"))
          << "tipo " << it.key() << ": " << pedida.toStdString() << "DEF";
    }
  }
}

}  // namespace
}  // namespace etiquetastest
