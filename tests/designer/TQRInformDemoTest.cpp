#include <QDir>
#include <QTest>

#include "EscuelaDemo.h"
#include "design/ReportDesigner.h"
#include "designer/EjecucionInforme.h"
#include "designer/TQRInform.h"
#include "report/Renderer.h"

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
  // A shipped model has no name of its own: it is known by its file's name, not its place.
  EXPECT_EQ(v.windowTitle(), QStringLiteral("Configurador de etiquetas - CarnetE.TEA"));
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

// A pupil label drawn in the designer prints over the school's pupils, and prints the same once
// saved and opened again.
TEST_F(TQRInformDemoTest, ALabelDrawnAndSavedPrintsTheSameOverTheYearsPupils) {
  EjecucionInforme ejecucion(p(), kEtiquetaAlumnos);
  TQRInform v(p(), kEtiquetaAlumnos, ejecucion);
  v.PonerRejilla(OperacionesRejillaPrograma());
  auto* d = v.Disenador();
  const int detalle = d->bandIndex(report::BandKind::Detail);
  d->insertElement(detalle,
                   report::Element::field(QStringLiteral("NOMBRE"), {{4, 4}, QSizeF(60, 5)}));
  d->insertElement(
      detalle, report::Element::field(QStringLiteral("NOMBRE_CENTRO"), {{4, 12}, QSizeF(80, 5)}));
  d->insertElement(detalle,
                   report::Element::label(QStringLiteral("Alumno"), {{4, 20}, QSizeF(20, 5)}));
  d->setSelection({{detalle, 2}});
  d->align(design::Alignment::CentreInBandHorizontally);
  const report::Document antes = ejecucion.Preparar(d->report());
  ASSERT_GT(antes.pageCount(), 1);
  const QString primero =
      tabla(QStringLiteral("ALUMNOS")).front().value(QStringLiteral("NOMBRE")).toString().trimmed();
  bool hayNombre = false;
  for (int i = 0; i < antes.pageCount(); ++i) hayNombre |= antes.page(i).texts().contains(primero);
  EXPECT_TRUE(hayNombre) << primero.toStdString();

  QTemporaryDir dir;
  const QString copia = dir.filePath(QStringLiteral("PRUEBA.TEA"));
  v.PedirNombreFichero = [&](bool) { return copia; };
  v.PedirNombreModelo = [] { return QStringLiteral("Etiqueta de prueba"); };
  ASSERT_TRUE(v.SaveSpeedButtonClick());
  TQRInform otra(p(), kEtiquetaAlumnos, ejecucion);
  ASSERT_TRUE(otra.CargarFichero(copia));
  const report::Document despues = ejecucion.Preparar(otra.Disenador()->report());
  ASSERT_EQ(despues.pageCount(), antes.pageCount());
  for (int i = 0; i < antes.pageCount(); ++i) {
    EXPECT_EQ(despues.page(i).texts(), antes.page(i).texts()) << "page " << i + 1;
    EXPECT_TRUE(report::renderPageImage(despues, i, 40) == report::renderPageImage(antes, i, 40))
        << "page " << i + 1;
  }
}

}  // namespace
}  // namespace tav::designer
