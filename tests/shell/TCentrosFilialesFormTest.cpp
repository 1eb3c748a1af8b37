// The centres list of the installation: one-letter codes that another stored row may not have.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>

#include "Instalacion.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "shell/TCentrosFilialesForm.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"

using namespace tav::shell;

namespace {

class CentrosFiliales : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    create("CENTROS", FolderKind::Program);
    row("CENTROS", {{"ID_CENTRO", "A"}, {"NOMBRE", "IES UNO"}}, FolderKind::Program);
    row("CENTROS", {{"ID_CENTRO", "B"}, {"NOMBRE", QString::fromUtf8("IES DOS ÑANDÚ")}},
        FolderKind::Program);
  }
};

TEST_F(CentrosFiliales, ShowsTheCentresInCodeOrder) {
  TCentrosFilialesForm f(p);
  f.show();
  uitest::waitFor([] { return false; }, 200);
  EXPECT_EQ(f.windowTitle(), "Centros Filiales");
  const auto* modelo = f.Rejilla->model();
  ASSERT_EQ(modelo->rowCount(), 2);
  const int nombre = f.Rejilla->columnOf("NOMBRE");
  EXPECT_EQ(modelo->index(0, f.Rejilla->columnOf("ID_CENTRO")).data().toString(), "A");
  EXPECT_EQ(modelo->index(1, nombre).data().toString().trimmed(),
            QString::fromUtf8("IES DOS ÑANDÚ"));
  EXPECT_TRUE(f.BotonGuardar->isVisible());
  uitest::saveScreenshot(&f, QStringLiteral("TCentrosFilialesForm"));
}

TEST_F(CentrosFiliales, ACodeAlreadyStoredIsRefused) {
  TCentrosFilialesForm f(p);
  ASSERT_EQ(f.Centros->recordCount(), 2);
  f.Centros->append();
  try {
    f.Centros->field(QStringLiteral("ID_CENTRO"))->setValue(QStringLiteral("B"));
    ADD_FAILURE() << "a second centre B was taken";
  } catch (const tav::data::ValidationError& e) {
    EXPECT_EQ(e.message(), QString::fromUtf8("YA EXISTE OTRO CENTRO FILIAL CON IGUAL CÓDIGO"));
  }
  f.Centros->field(QStringLiteral("ID_CENTRO"))->setValue(QStringLiteral("b"));  // compared exactly
  f.Centros->field(QStringLiteral("ID_CENTRO"))->setValue(QStringLiteral("C"));
  f.Centros->field(QStringLiteral("NOMBRE"))->setValue(QStringLiteral("IES TRES"));
  f.GuardarClick();
  EXPECT_EQ(f.Centros->recordCount(), 3);
}

// Opened from a form the user may only read ("Datos del Centro" under a read-only code), the list
// is read-only too: its save button is off and its table refuses to write.
TEST_F(CentrosFiliales, OpenedFromAReadOnlyFormItWritesNothing) {
  QDialog datosDelCentro;
  tav::ui::makeReadOnly(&datosDelCentro);
  auto* f = new TCentrosFilialesForm(p, &datosDelCentro);
  bool guardarApagado = false, escribe = true;
  QTimer::singleShot(0, f, [&] {
    guardarApagado = !f->BotonGuardar->isEnabled();
    escribe = f->Centros->canModify();
    f->accept();
  });
  tav::ui::execAndDelete(f);
  EXPECT_TRUE(guardarApagado);
  EXPECT_FALSE(escribe);
}

}  // namespace
