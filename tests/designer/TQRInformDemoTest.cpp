#include <QDir>
#include <QTest>

#include "EscuelaDemo.h"
#include "design/ReportDesigner.h"
#include "designer/EjecucionInforme.h"
#include "designer/TQRInform.h"

namespace tav::designer {
namespace {

class ProveedorVacio : public ProveedorInforme {
 public:
  bool PedirSeleccion(QWidget*) override { return true; }
  report::Document Preparar(const report::Report&) override { return {}; }
  QStringList Avisos() const override { return {}; }
  QStringList Campos() const override { return {}; }
};

class TQRInformDemoTest : public tavtest::EscuelaDemoTest {};

// The window on the demonstration school: a shipped label model opens, and a model's data sets
// may only name the tables of the year's two named databases.
TEST_F(TQRInformDemoTest, OpensAShippedModelAndOffersOnlyTheYearsTables) {
  ProveedorVacio proveedor;
  TQRInform v(p(), kEtiquetaAlumnos, proveedor);
  const QString modelo = p().PathPrograma + QStringLiteral("CarnetE.TEA");
  ASSERT_TRUE(v.CargarFichero(modelo))
      << (sink.messages.isEmpty() ? std::string() : sink.messages[0].text.toStdString());
  EXPECT_EQ(v.windowTitle(), modelo);
  EXPECT_FALSE(v.Disenador()->report().detail->elements.empty());
  EXPECT_TRUE(v.TablasDe(QStringLiteral("TavDatos")).contains(QStringLiteral("ALUMNOS")));
  EXPECT_FALSE(v.TablasDe(QStringLiteral("TavTerminal")).contains(QStringLiteral("ALUMNOS")));
  EXPECT_TRUE(v.TablasDe(QStringLiteral("TavServidor")).isEmpty());
  EXPECT_TRUE(v.TablasDe(QStringLiteral("C:\\TAV")).isEmpty());
  v.resize(1100, 800);
  v.show();
  uitest::saveScreenshot(&v, QStringLiteral("disenador-demo-carnet"));
  // A missing file says so and leaves the empty model.
  TQRInform otra(p(), kBoletin, proveedor);
  EXPECT_FALSE(otra.CargarFichero(p().PathPrograma + QStringLiteral("NOEXISTE.TBN")));
  ASSERT_FALSE(sink.messages.isEmpty());
  EXPECT_TRUE(sink.messages.back().text.startsWith(QStringLiteral("Archivo de informe ")));
  EXPECT_TRUE(otra.Disenador()->report().detail->elements.empty());
}

}  // namespace
}  // namespace tav::designer
