// The designer window's shape and system-value lists, and a model made with them: saved, read
// back and previewed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "BuildFolders.h"
#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "design/ReportDesigner.h"
#include "designer/EjecucionInforme.h"
#include "designer/TQRInform.h"
#include "report/DataSource.h"
#include "report/Layout.h"
#include "report/Renderer.h"
#include "report/TemplateXml.h"
#include "ui/MessageBox.h"

namespace tav::designer {
namespace {

using design::ElementRef;
using report::ElementKind;

// Lays the model out over three pupils and keeps what it laid out.
class TresAlumnos : public ProveedorInforme {
 public:
  // The preview calls Preparar on this object, so what was laid out can be examined here
  // afterwards, with no need to read the preview window.
  report::Document ultimo;
  // Answers as if the user had accepted, so no dialog opens.
  bool PedirSeleccion(QWidget*) override { return true; }
  report::Document Preparar(const report::Report& modelo) override {
    report::MemoryDataSource filas({"NOMBRE"});
    for (const char* n : {"Ana", "Blas", "Carmen"}) filas.addRow({QString::fromLatin1(n)});
    // The rows are bound to whatever source name the model carries. filas is local, so the pointer
    // to it is good just for this call.
    ultimo = report::layoutReport(modelo, {{modelo.source, &filas}});
    return ultimo;
  }
  QStringList Avisos() const override { return {}; }
  QStringList Campos() const override { return {QStringLiteral("NOMBRE")}; }
};

// Builds the designer window with its prompts for a name and a file answered in advance. soltar
// places an element and elegir picks from the panel's list, so a test drives the window as a user
// does.
class DisenadorFormasYDatosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt widgets need an application object before the first of them is created.
    uitest::ensureApplication();
    principal = std::make_unique<common::ContextoPrincipal>(core::InstallRoot(raiz.path()));
    principal->PathPrograma = raiz.path() + QLatin1Char('/');
    v = std::make_unique<TQRInform>(*principal, 2, proveedor);
    v->PropiedadesAlInsertar = false;
    // Also the model's title, which REPORTTITLE prints on each label.
    v->PedirNombreModelo = [] { return QStringLiteral("Etiquetas con hora"); };
    v->PedirNombreFichero = [this](bool) { return raiz.filePath(QStringLiteral("INF5.TEA")); };
    lista = v->findChild<QComboBox*>(QStringLiteral("AllComboBox"));
  }
  // Clicks the tool button, then the canvas at the given millimetres of the detail band. Placing
  // an element selects it, so the selection identifies the new one; with nothing selected value(0)
  // is a default ElementRef.
  ElementRef soltar(const QString& boton, const QPointF& mm) {
    v->BotonElemento(boton)->click();
    auto* d = v->Disenador();
    QTest::mouseClick(d->canvas(), Qt::LeftButton, {},
                      d->canvasPoint(d->bandIndex(report::BandKind::Detail), mm));
    return d->selection().value(0);
  }
  QStringList elementos() const {
    QStringList out;
    for (int i = 0; i < lista->count(); ++i) out << lista->itemText(i);
    return out;
  }
  // Chooses an item of the panel's list by its caption, as the user would.
  void elegir(const QString& texto) {
    const int i = lista->findText(texto);
    // A fatal assertion returns from this helper alone; the test that called it goes on.
    ASSERT_GE(i, 0) << texto.toStdString();
    lista->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so it
    // is emitted by hand.
    emit lista->activated(i);
  }

  QTemporaryDir raiz;
  std::unique_ptr<common::ContextoPrincipal> principal;
  TresAlumnos proveedor;
  ui::MessageSink sink;
  // Declared after principal and proveedor, so it is destroyed before them; the window works with
  // both.
  std::unique_ptr<TQRInform> v;
  QComboBox* lista = nullptr;
};

TEST_F(DisenadorFormasYDatosTest, ListsHoldTheShapesAndSystemValuesAndAModelWithThemRuns) {
  auto* d = v->Disenador();
  const ElementRef forma = soltar(QStringLiteral("ShapeSpeedButton"), {50, 2});
  EXPECT_EQ(v->TextoTipo(), QStringLiteral("Forma"));
  EXPECT_EQ(elementos(), QStringList({"Círculo", "línea horizontal", "Rectángulo",
                                      "líneas a la derecha y a la izquierda",
                                      "líneas arriba y abajo", "línea vertical"}));
  EXPECT_EQ(lista->currentText(), QStringLiteral("Rectángulo"));
  elegir(QStringLiteral("Círculo"));
  EXPECT_EQ(d->element(forma)->kind, ElementKind::Ellipse);
  EXPECT_EQ(lista->currentText(), QStringLiteral("Círculo"));

  // One system value of each new kind, placed one under the other.
  const QStringList valores = {"Hora", "Fecha/Hora", "Contador Detalle", "Título"};
  const QStringList expresiones = {"TIME", "DATETIME", "DETAILCOUNT", "REPORTTITLE"};
  for (int i = 0; i < valores.size(); ++i) {
    const ElementRef ref = soltar(QStringLiteral("SysdataSpeedButton"), {2, 2.0 + 6 * i});
    EXPECT_EQ(v->TextoTipo(), QStringLiteral("Dato del sistema"));
    if (i == 0) {
      EXPECT_EQ(elementos(), QStringList({"Fecha", "Hora", "Fecha/Hora", "Contador Detalle",
                                          "Nº Detalle", "Nº Página", "Título", "Nº de páginas"}));
    }
    elegir(valores[i]);
    // The caption is for the user; what the element keeps is the expression name, paired with it
    // by position in the two lists.
    EXPECT_EQ(d->element(ref)->text, expresiones[i]);
    EXPECT_EQ(lista->currentText(), valores[i]);
  }
  v->resize(1100, 700);
  uitest::saveScreenshot(v.get(), QStringLiteral("disenador-circulo-y-datos"));

  ASSERT_TRUE(v->SaveSpeedButtonClick());
  QString error;
  const auto leido = report::readTemplate(raiz.filePath(QStringLiteral("INF5.TEA")), &error);
  ASSERT_TRUE(leido) << error.toStdString();
  QStringList guardado;
  for (const report::Element& e : leido->detail->elements)
    guardado << (e.kind == ElementKind::Ellipse ? QStringLiteral("elipse") : e.text);
  EXPECT_EQ(guardado, QStringList({"elipse", "TIME", "DATETIME", "DETAILCOUNT", "REPORTTITLE"}));

  // Queued before the preview opens because its modal window blocks the call below; the timer
  // fires inside that window's own event loop and closes it.
  QTimer::singleShot(0, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  v->PreviewSpeedButtonClick();
  ASSERT_EQ(proveedor.ultimo.pageCount(), 1);
  const QStringList textos = proveedor.ultimo.page(0).texts();
  // Three labels of four texts each; the circle adds no text.
  ASSERT_EQ(textos.size(), 12) << textos.join(QLatin1Char('|')).toStdString();
  const QRegularExpression hora(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
  const QRegularExpression fechaHora(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
  // Texts come label by label, so label 2 has its four at 8 to 11.
  for (int etiqueta = 0; etiqueta < 3; ++etiqueta) {
    EXPECT_TRUE(hora.match(textos[4 * etiqueta]).hasMatch()) << textos[4 * etiqueta].toStdString();
    EXPECT_TRUE(fechaHora.match(textos[4 * etiqueta + 1]).hasMatch());
    EXPECT_EQ(textos[4 * etiqueta + 2], QString::number(etiqueta + 1));
    EXPECT_EQ(textos[4 * etiqueta + 3], QStringLiteral("Etiquetas con hora"));
  }
  const QImage pagina = report::renderPageImage(proveedor.ultimo, 0, 100);
  pagina.save(tavtest::binaryDir() + "/screenshots/etiquetas-vista-previa.png");
}

}  // namespace
}  // namespace tav::designer
