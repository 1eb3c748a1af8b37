// The new-year dialog: the folder the list stands on, as a stored path.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "Instalacion.h"
#include "shell/SelectorCarpetas.h"
#include "shell/TNuevoCurso.h"

using namespace tav::shell;

namespace {

using NuevoCurso = tavtest::Instalacion;

TEST_F(NuevoCurso, TakesTheFolderTheListStandsOn) {
  cursoConAlumnos(2026, "A", {});
  TNuevoCurso n(p);
  n.show();
  n.ListaDirectorios->irA(QStringLiteral("C:\\TAV\\A2026"));
  uitest::waitFor([] { return false; }, 400);
  EXPECT_EQ(n.windowTitle(), "Nuevo Curso");
  EXPECT_EQ(n.carpeta(), "C:\\TAV\\A2026");
  EXPECT_EQ(n.EditCarpeta->text(), "C:\\TAV\\A2026");
  // A folder that does not exist yet may be typed.
  n.EditCarpeta->setText(QStringLiteral("C:\\TAV\\A2027 "));
  EXPECT_EQ(n.carpeta(), "C:\\TAV\\A2027");
  EXPECT_EQ(n.BotonCrear->text(), "&OK");
  EXPECT_EQ(n.BotonCerrar->text(), "&Cancelar");
  n.EditCarpeta->setText(QStringLiteral("C:\\TAV\\A2026"));
  uitest::saveScreenshot(&n, QStringLiteral("TNuevoCurso"));
}

}  // namespace
