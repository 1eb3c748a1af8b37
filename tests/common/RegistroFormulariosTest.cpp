// The form registry of the shared context: forms keyed by their class's own name, and the one way
// every form opens another (created, the level applied, modal, freed).
#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include "Instalacion.h"
#include "common/RegistroFormularios.h"
#include "common/TListadosForm.h"
#include "common/TWaitForm.h"
#include "data/TableDataset.h"

using namespace tav::common;

namespace {

TEST(RegistroFormularios, AClassIsKnownByItsOwnNameWithoutTheNamespace) {
  EXPECT_EQ(NombreClase<TListadosForm>(), "TListadosForm");
  EXPECT_EQ(NombreClase<TWaitForm>(), "TWaitForm");
  RegistroFormularios registro;
  registro.formulario<TListadosForm>();
  registro.formulario<TWaitForm>(
      [](ContextoPrincipal&, QWidget* d) -> QDialog* { return new TWaitForm(d); });
  EXPECT_TRUE(registro.hayFormulario("TListadosForm"));
  EXPECT_TRUE(registro.hayFormulario("TWaitForm"));
  EXPECT_FALSE(registro.hayFormulario("tav::common::TListadosForm"));
  EXPECT_FALSE(registro.hayRutina("TListadosForm"));
}

// A form with one table of the data folder that records how it was shown and closes at once.
class FormaPrueba : public QDialog {
 public:
  FormaPrueba(ContextoPrincipal& p, QWidget* propietario, bool& soloLectura)
      : QDialog(propietario), visto_(soloLectura) {
    tabla_ = tav::data::TableDataset::openOn(&p.Bases, this, tav::data::kTavDatos,
                                             QStringLiteral("PAISES"));
  }

 protected:
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    visto_ = tabla_->isReadOnly();
    QTimer::singleShot(0, this, &QDialog::accept);
  }

 private:
  bool& visto_;
  tav::data::TableDataset* tabla_;
};

using Abrir = tavtest::Instalacion;

TEST_F(Abrir, AFormOpensOwnedByItsCallerWithTheLevelAndIsFreed) {
  create("PAISES");
  QWidget propietario;
  bool soloLectura = false;
  QPointer<QDialog> creada;
  p.Formularios.formulario("FormaPrueba", [&](ContextoPrincipal& c, QWidget* d) -> QDialog* {
    EXPECT_EQ(&c, &p);
    EXPECT_EQ(d, &propietario);
    creada = new FormaPrueba(c, d, soloLectura);
    return creada;
  });
  for (const auto& [nivel, esperado] : {std::pair{0, false}, std::pair{2, true}}) {
    SCOPED_TRACE(nivel);
    EXPECT_TRUE(p.AbrirFormulario("FormaPrueba", &propietario, nivel));
    EXPECT_EQ(soloLectura, esperado);
    EXPECT_TRUE(creada.isNull());  // freed when it closed
  }

  // A name nobody registered, or a factory that refused, shows nothing.
  EXPECT_FALSE(p.AbrirFormulario("TNadie", &propietario));
  p.Formularios.formulario("TRechazada",
                           [](ContextoPrincipal&, QWidget*) -> QDialog* { return nullptr; });
  EXPECT_FALSE(p.AbrirFormulario("TRechazada", &propietario));
}

}  // namespace
