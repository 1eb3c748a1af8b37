// The designer's grid: stored in templates without the program's help, laid out as cells with
// their texts and lines, and printed to a PDF.
#include <QProcess>

#include "BuildFolders.h"
#include "ReportTestUtil.h"
#include "report/DesignGrid.h"
#include "report/TemplateXml.h"
#include "report/TextMeasure.h"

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

// A template read back without any program factory finds the grid with every value the user
// set, each one away from what a new grid has, so that a property the writer left out shows;
// written again it is the same text.
TEST(DesignGrid, IsReadWithoutTheProgramsFactoryWithEveryProperty) {
  auto g = notas();
  g->FirstRowJoined = g->FirstColumnJoined = g->DrawFirstRowLine = true;
  g->FirstColumnColor = QColor(0x11, 0x22, 0x33);
  g->FirstCellColor = QColor(0x44, 0x55, 0x66);
  g->Transparent = true;
  g->BrushColor = QColor(0xee, 0xee, 0xaa);
  g->BrushStyle = 3;
  g->PenColor = Qt::blue;
  g->PenMode = 4;
  g->PenStyle = 2;
  g->Frame = FrameLines{true, false, true, false};
  g->Font.bold = g->Font.underline = true;
  g->CellHorizAlignment = 2;
  g->CellVertAlignment = 3;
  GridCell& celda = g->cell(1, 1);
  celda.text = QStringLiteral("Notable; \"alto\"\nsegunda línea");
  celda.font = FontSpec{QStringLiteral("Courier New"), 9, false, true};
  celda.useGridFont = false;
  celda.background = QColor(0x12, 0x34, 0x56);
  celda.alignHoriz = 3;
  celda.alignVert = 2;
  const QByteArray xml = templateXml(conRejilla(g));
  QString error;
  const std::optional<Report> leido = readTemplateXml(xml, &error);
  ASSERT_TRUE(leido) << qPrintable(error);
  const Element& e = leido->title->elements.at(0);
  ASSERT_EQ(e.kind, ElementKind::Plugin);
  auto* r = dynamic_cast<const DesignGrid*>(e.plugin.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Columns, 3);
  EXPECT_EQ(r->Rows, 2);
  EXPECT_EQ(r->ColumnSizes, QStringList({QStringLiteral("100"), QString(), QStringLiteral("60")}));
  EXPECT_EQ(r->RowSizes, QStringList({QStringLiteral("30"), QStringLiteral("30")}));
  EXPECT_TRUE(r->FirstRowJoined);
  EXPECT_TRUE(r->FirstColumnJoined);
  EXPECT_TRUE(r->DrawFirstRowLine);
  EXPECT_EQ(r->FirstRowColor, QColor(0xc0, 0xc0, 0xc0));
  EXPECT_EQ(r->FirstColumnColor, QColor(0x11, 0x22, 0x33));
  EXPECT_EQ(r->FirstCellColor, QColor(0x44, 0x55, 0x66));
  EXPECT_TRUE(r->Transparent);
  EXPECT_EQ(r->BrushColor, QColor(0xee, 0xee, 0xaa));
  EXPECT_EQ(r->BrushStyle, 3);
  EXPECT_EQ(r->PenColor, QColor(Qt::blue));
  EXPECT_EQ(r->PenMode, 4);
  EXPECT_EQ(r->PenStyle, 2);
  EXPECT_EQ(r->PenWidth, 2);
  EXPECT_TRUE(r->Frame.top);
  EXPECT_FALSE(r->Frame.bottom);
  EXPECT_TRUE(r->Frame.left);
  EXPECT_FALSE(r->Frame.right);
  EXPECT_EQ(r->Font, (FontSpec{QStringLiteral("DejaVu Sans"), 11, true, false, true}));
  EXPECT_EQ(r->CellHorizAlignment, 2);
  EXPECT_EQ(r->CellVertAlignment, 3);
  const char* textos[] = {"Alumno", "Nota", "Faltas", "Ana Pérez", nullptr, "2"};
  for (int i = 0; i < 6; ++i)
    if (textos[i]) {
      EXPECT_EQ(r->cell(i % 3, i / 3)->text, QString::fromUtf8(textos[i])) << i;
    }
  const GridCell* leida = r->cell(1, 1);
  ASSERT_NE(leida, nullptr);
  EXPECT_EQ(leida->text, QStringLiteral("Notable; \"alto\"\nsegunda línea"));
  EXPECT_EQ(leida->font, (FontSpec{QStringLiteral("Courier New"), 9, false, true}));
  EXPECT_FALSE(leida->useGridFont);
  EXPECT_EQ(leida->background, QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(leida->alignHoriz, 3);
  EXPECT_EQ(leida->alignVert, 2);
  EXPECT_TRUE(r->cell(0, 0)->useGridFont);  // a cell left as it was stays so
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
  const QString dir = tavtest::binaryDir() + QStringLiteral("/screenshots");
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

// A joined first row is one cell: its text is laid over the row, up to the next text the row
// holds or to the grid's edge, in print and in the designer alike, instead of being cut by the
// first column's lines that the joined row no longer draws.
TEST(DesignGrid, AJoinedFirstRowLaysItsTextAcrossTheRow) {
  const QString titulo = QStringLiteral("Resumen de la evaluación");
  struct Caso {
    const char* nombre;
    bool unida;
    const char* otra;  // text of cell (2, 0)
    double derecha;    // where the title's room ends, mm from the grid's left
  };
  const double columna = pixelsToMm(100), tercera = 100 - pixelsToMm(60);
  const Caso casos[] = {{"joined, alone in its row", true, "", 100},
                        {"joined, a text further on", true, "Faltas", tercera},
                        {"not joined", false, "", columna}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    auto g = notas();
    g->FirstRowJoined = c.unida;
    g->cell(0, 0).text = titulo;
    g->cell(0, 0).alignHoriz = 2;
    g->cell(1, 0).text.clear();
    g->cell(2, 0).text = QString::fromUtf8(c.otra);
    TextMeasure medida;
    const PluginContext ctx{medida, {}, 0};
    const QRectF caja(10, 5, 100, 30);
    for (const bool disenador : {false, true}) {
      SCOPED_TRACE(disenador ? "designer" : "print");
      std::vector<Primitive> out;
      if (disenador)
        g->layoutDesign(ctx, caja, out);
      else
        g->layout(ctx, caja, out);
      const TextItem* t = nullptr;
      for (const Primitive& p : out)
        if (auto* x = std::get_if<TextItem>(&p); x && x->lines.join(QString()) == titulo) t = x;
      ASSERT_NE(t, nullptr);
      EXPECT_NEAR(t->rect.left(), caja.left() + kFrameInset, 1e-6);
      EXPECT_NEAR(t->rect.right(), caja.left() + c.derecha - kFrameInset, 1e-6);
      if (c.unida) {
        EXPECT_GE(t->rect.width(), medida.widthMm(t->font, titulo));
      }
    }
  }

  // In the PDF the whole title is inked, centred over the row: ink on both sides of where the
  // first column ends. The page is kept in the build folder to be looked at.
  auto g = notas();
  g->FirstRowJoined = true;
  g->cell(0, 0).text = titulo;
  g->cell(0, 0).alignHoriz = 2;
  g->cell(1, 0).text.clear();
  g->cell(2, 0).text.clear();
  DataSources none;
  const Document doc = layoutReport(conRejilla(g), none);
  EXPECT_TRUE(pdfText(doc).contains(titulo));
  const QString dir = tavtest::binaryDir() + QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  const QString pdf = dir + QStringLiteral("/rejilla-fila-unida.pdf");
  ASSERT_TRUE(exportPdf(doc, pdf));
  QProcess p;
  p.start(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
           QStringLiteral("-singlefile"), pdf, dir + QStringLiteral("/rejilla-fila-unida")});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QImage pagina(dir + QStringLiteral("/rejilla-fila-unida.png"));
  ASSERT_FALSE(pagina.isNull());
  const PageSetup page;
  // Dark pixels of the first row between two distances from the grid's left edge (mm).
  auto tinta = [&](double desde, double hasta) {
    int n = 0;
    const double arriba = page.margins.top + 5 + 0.6,
                 abajo = page.margins.top + 5 + pixelsToMm(30) - 0.6;
    for (double x = page.margins.left + 10 + desde; x < page.margins.left + 10 + hasta; x += 0.1)
      for (double y = arriba; y < abajo; y += 0.1)
        n += QColor(pagina.pixel(QPoint(int(x / 25.4 * 150), int(y / 25.4 * 150)))).lightness() <
             100;
    return n;
  };
  const double columnaMm = pixelsToMm(100);
  EXPECT_GT(tinta(1, columnaMm - 1), 0);
  EXPECT_GT(tinta(columnaMm + 1, 99), 0);
}

}  // namespace
}  // namespace tav::report
