// The demonstration's designed models: each listed in INFORMES under its kind, and each file a
// template that reads, with what its kind expects of it.
#include <QFileInfo>
#include <QRegularExpression>
#include <map>

#include "DemoInformes.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/Listados.h"
#include "designer/TQRDesignGridBolet.h"
#include "report/TemplateXml.h"

namespace {

// Reads the grade grids' properties as stored, whatever the grid makes of them.
class RejillaLeida : public tav::report::ElementPlugin {
 public:
  QString typeName() const override { return tav::designer::TQRDesignGridBolet::kTipo; }
  // Keeps the stored names and values untouched, so the test can see the Tag as the file holds it.
  void setProperties(const QMap<QString, QString>& p) override { propiedades = p; }
  void layout(const tav::report::PluginContext&, const QRectF&,
              std::vector<tav::report::Primitive>&) const override {}
  QMap<QString, QString> propiedades;
};

// Each test creates the tables it needs before EscribirInformesDemo, which writes the model files
// under PathPrograma and lists them in INFORMES.
class DemoInformesTest : public tavtest::Instalacion {};

TEST_F(DemoInformesTest, TheModelsAreListedUnderTheirKindsAndReadAsTemplates) {
  create(QStringLiteral("INFORMES"));
  tav::demo::EscribirInformesDemo(p.PathPrograma, p.PathDatos);
  const auto filas = rows(QStringLiteral("INFORMES"));
  ASSERT_EQ(filas.size(), 3);

  std::map<QString, tav::report::Report> modelos;
  for (const auto& f : filas) {
    const QString archivo = f.value("ARCHIVO").toString();
    SCOPED_TRACE(archivo.toStdString());
    EXPECT_FALSE(f.value("TITULO").toString().isEmpty());
    EXPECT_EQ(QFileInfo(archivo).suffix(), f.value("TIPO").toString());
    QString error;
    // The reader asks this function for an object for a plugin type it meets: the grid's type gets
    // a RejillaLeida, and null is the answer for another type.
    auto r = tav::report::readTemplate(p.PathPrograma + archivo, &error, [](const QString& tipo) {
      return tipo == tav::designer::TQRDesignGridBolet::kTipo ? std::make_shared<RejillaLeida>()
                                                              : nullptr;
    });
    ASSERT_TRUE(r) << error.toStdString();
    ASSERT_TRUE(r->detail);
    // r is moved from and not used again. emplace ignores a repeated key, so two rows of one kind
    // would leave another kind missing, and at() would throw for it.
    modelos.emplace(f.value("TIPO").toString(), std::move(*r));
  }

  // The report card: the four kinds of grid once each, and the chart.
  QList<int> tipos;
  int graficos = 0;
  for (const auto& e : modelos.at("TBN").detail->elements) {
    if (e.kind == tav::report::ElementKind::BarChart) ++graficos;
    if (e.kind != tav::report::ElementKind::Plugin) continue;
    // The cast holds because the function given to readTemplate makes nothing but RejillaLeida for
    // plugins.
    tipos << static_cast<const RejillaLeida&>(*e.plugin).propiedades.value("Tag").toInt();
  }
  // Compares order too: the grids stand in the detail band in the order of their tags.
  EXPECT_EQ(tipos, QList<int>({1, 2, 3, 4}));
  EXPECT_EQ(graficos, 1);
  // The labels: two columns on a sheet without margins.
  for (const char* tipo : {"TEA", "TEP"}) {
    EXPECT_EQ(modelos.at(tipo).detail->columns.count, 2) << tipo;
    EXPECT_EQ(modelos.at(tipo).page.margins.left, 0) << tipo;
  }
}

TEST_F(DemoInformesTest, TheTeacherLabelsPrintEachTeacherInNameOrderWithTheSchool) {
  create(QStringLiteral("INFORMES"));
  create(QStringLiteral("CENTRO"));
  create(QStringLiteral("PROFESOR"));
  row(QStringLiteral("CENTRO"), {{"NOMBRE", "IES Miguel de Cervantes"}});
  // Added before GOMEZ so that printing in insertion order would fail the check.
  row(QStringLiteral("PROFESOR"), {{"CLAVE", "2"},
                                   {"NOMBRE", "RUIZ PEREZ, ANA"},
                                   {"DIRECCIO1", "C/ Mayor"},
                                   {"NUM_VIA1", "3"},
                                   {"DPOSTAL1", "28013"},
                                   {"LOCALIDAD1", "Madrid"}});
  // No address at all, the case the last check is about.
  row(QStringLiteral("PROFESOR"), {{"CLAVE", "1"}, {"NOMBRE", "GOMEZ SOTO, LUIS"}});
  tav::demo::EscribirInformesDemo(p.PathPrograma, p.PathDatos);
  const QString texto = informetest::textoPdf(
      tav::common::GeneraInforme(p, p.PathPrograma + QStringLiteral("INF1003.TEP")));
  // Street and number are joined by a comma, postcode and town by a space.
  EXPECT_TRUE(informetest::enOrden(
      texto, {"GOMEZ SOTO, LUIS", "RUIZ PEREZ, ANA", "C/ Mayor, 3", "28013 Madrid"}))
      << texto.toStdString();
  EXPECT_TRUE(texto.contains("IES Miguel de Cervantes"));
  // With the multiline option ^ matches at the start of each line, so a line beginning with a
  // comma is found anywhere in the text.
  EXPECT_FALSE(texto.contains(QRegularExpression("^\\s*,", QRegularExpression::MultilineOption)))
      << "an empty address leaves no comma";
}

}  // namespace
