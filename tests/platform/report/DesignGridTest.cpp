// The designer's grid: stored in templates without the program's help, laid out as cells with
// their texts and lines, and printed to a PDF.
#include <QProcess>

#include "ReportTestUtil.h"
#include "report/DesignGrid.h"
#include "report/TemplateXml.h"

namespace tav::report {
namespace {

using testing::pdfText;

// A grid of 3 columns × 2 rows: a first column of 100 pixels, a third of 60, the second sharing
// what is left of the element's box.
std::shared_ptr<DesignGrid> notas() {
  auto g = std::make_shared<DesignGrid>();
  g->insertionValues();
  g->resize(3, 2);
  g->ColumnSizes = QStringList{QStringLiteral("100"), QString(), QStringLiteral("60")};
  g->RowSizes = QStringList{QStringLiteral("30"), QStringLiteral("30")};
  const char* textos[] = {"Alumno", "Nota", "Faltas", "Ana Pérez", "Notable", "2"};
  for (int i = 0; i < 6; ++i) g->cell(i % 3, i / 3).text = QString::fromUtf8(textos[i]);
  g->PenWidth = 2;
  g->Font.family = QStringLiteral("DejaVu Sans");
  g->Font.size = 11;
  return g;
}

// A report whose title band holds the grid in a box of 100 × 30 mm at (10, 5).
Report conRejilla(std::shared_ptr<DesignGrid> g) {
  Report r;
  r.page.paper = PaperSize::A4;
  r.title = Band(BandKind::Title, 40);
  r.title->add(Element::custom(std::move(g), QRectF(10, 5, 100, 30)).named(QStringLiteral("R")));
  return r;
}

std::vector<LineItem> lineas(const Document& doc) {
  std::vector<LineItem> out;
  for (const Primitive& p : doc.pages.at(0).items)
    if (auto* l = std::get_if<LineItem>(&p)) out.push_back(*l);
  return out;
}

// A template read back without any program factory finds the grid with everything the user set;
// written again it is the same text.
TEST(DesignGrid, IsReadWithoutTheProgramsFactoryWithEveryProperty) {
  auto g = notas();
  g->FirstRowJoined = g->FirstColumnJoined = g->DrawFirstRowLine = true;
  g->FirstColumnColor = QColor(0x11, 0x22, 0x33);
  g->FirstCellColor = QColor(0x44, 0x55, 0x66);
  g->BrushColor = QColor(0xee, 0xee, 0xaa);
  g->BrushStyle = 3;
  g->PenColor = Qt::blue;
  g->PenStyle = 2;
  g->Frame = FrameLines{true, false, true, false};
  g->CellHorizAlignment = 2;
  g->CellVertAlignment = 3;
  g->cell(1, 1).text = QStringLiteral("Notable; \"alto\"\nsegunda línea");
  const QByteArray xml = templateXml(conRejilla(g));
  QString error;
  const std::optional<Report> leido = readTemplateXml(xml, &error);
  ASSERT_TRUE(leido) << qPrintable(error);
  const Element& e = leido->title->elements.at(0);
  ASSERT_EQ(e.kind, ElementKind::Plugin);
  auto* r = dynamic_cast<const DesignGrid*>(e.plugin.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->properties(), g->properties());
  EXPECT_EQ(r->cell(1, 1)->text, g->cell(1, 1).text);
  EXPECT_EQ(r->ColumnSizes, g->ColumnSizes);
  EXPECT_EQ(templateXml(*leido), xml);
}

TEST(DesignGrid, LaysOutItsCellsTextsWhereItsSizesPutThem) {
  DataSources none;
  const Document doc = layoutReport(conRejilla(notas()), none);
  const double margen = Report().page.margins.left, top = Report().page.margins.top;
  // The first column 100 px wide, the third 60, the second the rest of the 100 mm box.
  const double x1 = 10 + pixelsToMm(100), x2 = 110 - pixelsToMm(60), y1 = 5 + pixelsToMm(30);
  std::map<QString, QRectF> donde;
  for (const Primitive& p : doc.pages.at(0).items)
    if (auto* t = std::get_if<TextItem>(&p)) donde[t->lines.join(QLatin1Char('|'))] = t->rect;
  struct Caso {
    const char* texto;
    double izquierda, arriba;  // mm inside the band
  };
  for (const Caso& c : {Caso{"Alumno", 10, 5}, Caso{"Nota", x1, 5}, Caso{"Faltas", x2, 5},
                        Caso{"Ana Pérez", 10, y1}, Caso{"Notable", x1, y1}, Caso{"2", x2, y1}}) {
    const QString texto = QString::fromUtf8(c.texto);
    ASSERT_TRUE(donde.count(texto)) << qPrintable(texto);
    EXPECT_NEAR(donde[texto].left(), margen + c.izquierda, 0.6) << qPrintable(texto);
    EXPECT_NEAR(donde[texto].top(), top + c.arriba, 0.4) << qPrintable(texto);
  }
}

// Which lines the grid draws: its frame, a line between columns and rows, none through a joined
// first row or column (but the first row's line when asked), none at all with an invisible pen
// or without rows.
TEST(DesignGrid, DrawsTheLinesItsJoinedRowsAndColumnsAndPenAllow) {
  struct Caso {
    const char* nombre;
    std::function<void(DesignGrid&)> cambio;
    int verticalesInteriores;    // lines between columns, each cut or whole
    double altoVerticales;       // how far down the inner column lines start (mm from the top)
    int horizontalesInteriores;  // lines between rows
    double izquierdaHorizontal;  // where the inner row line starts (mm from the grid's left)
    int marco;
  };
  const double fila = pixelsToMm(30), columna = pixelsToMm(100);
  const Caso casos[] = {
      {"plain", [](DesignGrid&) {}, 2, 0, 1, 0, 4},
      {"first row joined", [](DesignGrid& g) { g.FirstRowJoined = true; }, 2, fila, 1, 0, 4},
      {"first column joined", [](DesignGrid& g) { g.FirstColumnJoined = true; }, 2, 0, 1, columna,
       4},
      {"first column joined, first row line",
       [](DesignGrid& g) { g.FirstColumnJoined = g.DrawFirstRowLine = true; }, 2, 0, 1, 0, 4},
      {"frame top only",
       [](DesignGrid& g) {
         g.Frame = FrameLines{true, false, false, false};
       },
       2, 0, 1, 0, 1},
      {"invisible pen", [](DesignGrid& g) { g.PenStyle = 5; }, 0, 0, 0, 0, 0},
      {"no rows", [](DesignGrid& g) { g.resize(3, 0); }, 0, 0, 0, 0, 0},
  };
  for (const Caso& c : casos) {
    auto g = notas();
    c.cambio(*g);
    DataSources none;
    const Document doc = layoutReport(conRejilla(g), none);
    const PageSetup page;
    const QRectF caja(page.margins.left + 10, page.margins.top + 5, 100, 30);
    int verticales = 0, horizontales = 0, marco = 0;
    for (const LineItem& l : lineas(doc)) {
      const bool vertical = l.from.x() == l.to.x();
      const bool borde = vertical ? (qAbs(l.from.x() - caja.left()) < 1e-6 ||
                                     qAbs(l.from.x() - caja.right()) < 1e-6)
                                  : (qAbs(l.from.y() - caja.top()) < 1e-6 ||
                                     qAbs(l.from.y() - (caja.top() + 2 * fila)) < 1e-6);
      if (borde) {
        ++marco;
      } else if (vertical) {
        ++verticales;
        EXPECT_NEAR(l.from.y() - caja.top(), c.altoVerticales, 1e-6) << c.nombre;
      } else {
        ++horizontales;
        EXPECT_NEAR(l.from.x() - caja.left(), c.izquierdaHorizontal, 1e-6) << c.nombre;
      }
      EXPECT_DOUBLE_EQ(l.width, pixelsToMm(2)) << c.nombre;
    }
    EXPECT_EQ(verticales, c.verticalesInteriores) << c.nombre;
    EXPECT_EQ(horizontales, c.horizontalesInteriores) << c.nombre;
    EXPECT_EQ(marco, c.marco) << c.nombre;
  }
}

// In the PDF the rows read in order, and the page of the PDF shows the silver first row, white
// cells and dark lines where the grid puts them. The page is kept in the build folder to be
// looked at.
TEST(DesignGrid, PrintsToPdfWithItsTextsLinesAndColours) {
  DataSources none;
  const Document doc = layoutReport(conRejilla(notas()), none);
  const QString texto = pdfText(doc);
  EXPECT_TRUE(testing::inOrder(
      texto, {QStringLiteral("Alumno"), QStringLiteral("Nota"), QStringLiteral("Faltas"),
              QStringLiteral("Ana Pérez"), QStringLiteral("Notable"), QStringLiteral("2")}));
  const QString dir = QStringLiteral(TAV_BINARY_DIR) + QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  const QString pdf = dir + QStringLiteral("/rejilla-disenador.pdf");
  ASSERT_TRUE(exportPdf(doc, pdf));
  QProcess p;
  p.start(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
           QStringLiteral("-singlefile"), pdf, dir + QStringLiteral("/rejilla-disenador-pdf")});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QImage pagina(dir + QStringLiteral("/rejilla-disenador-pdf.png"));
  ASSERT_FALSE(pagina.isNull());
  const PageSetup page;
  auto punto = [&](double xMm, double yMm) {
    return QPoint(int((page.margins.left + xMm) / 25.4 * 100),
                  int((page.margins.top + yMm) / 25.4 * 100));
  };
  auto pixel = [&](double xMm, double yMm) { return QColor(pagina.pixel(punto(xMm, yMm))); };
  // A line two pixels wide at 96 per inch: the darkest pixel of those round the point.
  auto oscuro = [&](double xMm, double yMm) {
    int menor = 255;
    const QPoint c = punto(xMm, yMm);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        menor = std::min(menor, QColor(pagina.pixel(c + QPoint(dx, dy))).lightness());
    return menor < 80;
  };
  const double fila = pixelsToMm(30);
  // Inside the first row, away from its text: silver; inside the second row: white.
  EXPECT_EQ(pixel(60, 5 + fila - 1.5).name(), QStringLiteral("#c0c0c0"));
  EXPECT_EQ(pixel(60, 5 + 2 * fila - 1.5).name(), QStringLiteral("#ffffff"));
  // On the line between the first two columns, the one under the first row and the frame.
  EXPECT_TRUE(oscuro(10 + pixelsToMm(100), 5 + fila + 3));
  EXPECT_TRUE(oscuro(90, 5 + fila));
  EXPECT_TRUE(oscuro(10, 5 + fila / 2));
  EXPECT_FALSE(oscuro(60, 5 + fila + 5));  // inside a cell, away from its text
  // Below the grid, the page is blank.
  EXPECT_EQ(pixel(60, 5 + 2 * fila + 5).name(), QStringLiteral("#ffffff"));
}

}  // namespace
}  // namespace tav::report
