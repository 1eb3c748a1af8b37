// The report card's grade grid as it prints: cells, lines, the first row's colours and the
// evaluation titles of a grades grid written whole over its first row.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include "BuildFolders.h"
#include "InformeTestSupport.h"
#include "UiTestSupport.h"
#include "designer/TQRDesignGridBolet.h"
#include "report/Layout.h"
#include "report/Renderer.h"
#include "report/TextMeasure.h"

using namespace tav::designer;
namespace report = tav::report;

namespace {

// The box is in millimetres and starts away from the origin, so each expected position below has
// to add kCaja.left() or kCaja.top() to the grid's own measure.
const QRectF kCaja(10, 10, 120, 40);

// Lays the grid out in one box and hands back the primitives in the order they were emitted. Tests
// rely on that order: some index the lines directly, and the designer test looks at the last item.
std::vector<report::Primitive> imprimir(const TQRDesignGridBolet& g, const QRectF& caja = kCaja,
                                        bool diseno = false) {
  static report::TextMeasure medida;
  report::PluginContext ctx{medida, {}, 0};
  std::vector<report::Primitive> out;
  if (diseno)
    g.layoutDesign(ctx, caja, out);
  else
    g.layout(ctx, caja, out);
  return out;
}

// Keeps the order of the items and copies them, so the result stays valid when the argument is a
// temporary, as in deTipo<report::LineItem>(imprimir(g)).
template <class T>
std::vector<T> deTipo(const std::vector<report::Primitive>& items) {
  std::vector<T> v;
  for (const auto& p : items)
    if (const T* t = std::get_if<T>(&p)) v.push_back(*t);
  return v;
}

// At 96 dots per inch one grid pixel is one image pixel. The 600 x 300 image covers about 158 x 79
// mm, enough for kCaja, which ends at 130 x 50 mm.
QImage pintar(const std::vector<report::Primitive>& items) {
  report::Page pagina;
  pagina.items = items;
  QImage img(600, 300, QImage::Format_RGB32);
  // QImage takes dots per metre: 96 / 0.0254 rounds to 3780. It is set before the painter opens on
  // the image, so painting works at that resolution.
  img.setDotsPerMeterX(qRound(96 / 0.0254));
  img.setDotsPerMeterY(qRound(96 / 0.0254));
  // A new QImage holds undefined pixels. Without this fill, two pictures of the same grid could
  // differ and the comparisons would mean nothing.
  img.fill(Qt::white);
  QPainter p(&img);
  report::paintPage(p, pagina);
  return img;
}

// A grades grid of three evaluations as the report card leaves it: 4 rows, 7 columns.
TQRDesignGridBolet rejillaNotas(int tag = kRejillaNotas) {
  TQRDesignGridBolet g;
  g.valoresDeInsercion();
  g.Tag = tag;
  g.FuenteTitulos.bold = true;
  // Sized before filling, with the last two columns wide: 150 + 4 * 30 + 2 * 90 = 450 pixels,
  // about 119 mm, which just fits the 120 mm of kCaja.
  DimensionarRejilla(g, 4, 7, 2);
  // The arguments after the grid are column, style, text and row. Each evaluation title goes in
  // the first of its two columns: 1, 3 and 5.
  PonerCelda(g, 0, 0, QStringLiteral("EVALUACIONES"), 0);
  PonerCelda(g, 1, 0, QStringLiteral("1ª Ev"), 0);
  PonerCelda(g, 3, 0, QStringLiteral("2ª Ev"), 0);
  PonerCelda(g, 5, 0, QStringLiteral("Evaluación final ordinaria"), 0);
  PonerCelda(g, 0, 0, QStringLiteral("ASIGNATURAS"), 1);
  PonerCelda(g, 1, 0, QStringLiteral("N1"), 1);
  PonerCelda(g, 0, 1, QStringLiteral("Lengua"), 2);
  PonerCelda(g, 1, 0, QStringLiteral("SB"), 2);
  PonerCelda(g, 0, 2, QStringLiteral("Gramática"), 3);
  PonerCelda(g, 6, 0, QStringLiteral("Notable"), 3);
  return g;
}

// The grid is filled first and then loses its columns or its rows, for a kind with the header pass
// and one without it. Not even the frame may be left.
TEST(RejillaBoletinImpresion, SinColumnasOSinFilasNoImprimeNada) {
  for (int tag : {1, 2}) {
    for (auto [columnas, filas] : {std::pair{0, 3}, std::pair{3, 0}}) {
      TQRDesignGridBolet g = rejillaNotas(tag);
      g.resize(columnas, filas);
      EXPECT_TRUE(imprimir(g).empty()) << tag << " " << columnas << "x" << filas;
    }
  }
}

TEST(RejillaBoletinImpresion, LosTiposDistintosDeNotasImprimenComoLaRejillaBase) {
  // The same grid, filled as a subject-observations grid, told apart only by its kind.
  TQRDesignGridBolet g = rejillaNotas(kRejillaObservaciones);
  // Cells took their fonts, colours and alignment when they were filled, and changing Tag does not
  // fill them again. Any difference in the picture therefore comes from what the layout does with
  // the kind.
  g.Tag = 0;
  const QImage base = pintar(imprimir(g));
  for (int tag : {2, 3, 4}) {
    g.Tag = tag;
    EXPECT_EQ(pintar(imprimir(g)), base) << tag;
  }
  g.Tag = kRejillaNotas;
  // The grades kind must differ, because its header pass joins the first row and writes the titles
  // over it. This also shows that the equalities above are not the result of blank pictures.
  EXPECT_NE(pintar(imprimir(g)), base);
}

TEST(RejillaBoletinImpresion, UnTituloLargoSeEscribeEnteroSobreLasColumnasSiguientes) {
  const TQRDesignGridBolet g = rejillaNotas();
  const auto items = imprimir(g);
  report::TextMeasure medida;
  const QString titulo = QStringLiteral("Evaluación final ordinaria");
  // It starts in column 5, after the subjects' column and four short grade columns.
  const double antes = tav::report::pixelsToMm(150 + 4 * 30),
               columna5 = tav::report::pixelsToMm(90);
  int vistos = 0;
  for (const report::TextItem& t : deTipo<report::TextItem>(items)) {
    // Only an item whose single line is the whole title counts. If the title were wrapped or
    // shortened, nothing would match and the count after the loop would be 0.
    if (t.lines != QStringList{titulo}) continue;
    ++vistos;
    EXPECT_FALSE(t.clip);
    EXPECT_GE(t.rect.width(), medida.widthMm(t.font, titulo));
    EXPECT_GT(t.rect.width(), columna5);  // it runs over the next column
    EXPECT_GT(t.rect.left(), kCaja.left() + antes);
    // The text may be inset a little from the column's edge, but by less than 1 mm.
    EXPECT_LT(t.rect.left(), kCaja.left() + antes + 1);
    EXPECT_LT(t.rect.top(), kCaja.top() + 1);
    EXPECT_EQ(t.font, g.FuenteTitulos);
  }
  EXPECT_EQ(vistos, 1);  // written once, by the header pass, not also cut in its cell

  // The texts of the other rows stay in their cells.
  for (const report::TextItem& t : deTipo<report::TextItem>(items))
    if (t.lines == QStringList{QStringLiteral("Notable")}) {
      EXPECT_TRUE(t.clip);
    }

  // The first row is joined: no column line crosses it.
  const double fila1 = kCaja.top() + tav::report::pixelsToMm(g.RowSizes[0].toInt());
  int verticales = 0;
  for (const report::LineItem& l : deTipo<report::LineItem>(items)) {
    if (l.from.x() != l.to.x()) continue;
    // The frame's two sides do run past the first row, so they are set apart by their position:
    // the box's left edge, and that edge plus the grid's total width.
    const bool borde = qAbs(l.from.x() - kCaja.left()) < 1e-9 ||
                       qAbs(l.from.x() - (kCaja.left() + tav::report::pixelsToMm(g.Width))) < 1e-9;
    if (borde) continue;
    ++verticales;
    EXPECT_GE(qMin(l.from.y(), l.to.y()), fila1 - 1e-9);
  }
  // Seven columns have six boundaries between them. The exact count also proves that the loop's
  // check ran on each one.
  EXPECT_EQ(verticales, 6);
}

// With a single column there are no titles to write, yet the header still fills what is left of
// the first row, from the column's right edge to that of the box.
TEST(RejillaBoletinImpresion, ConUnaColumnaLaCabeceraRellenaLaPrimeraFilaSinTexto) {
  TQRDesignGridBolet g;
  g.Tag = kRejillaNotas;
  g.FirstRowColor = QColor(0xC0, 0xC0, 0xC0);
  g.resize(1, 2);
  g.ColumnSizes = {QStringLiteral("100")};
  g.RowSizes = {QStringLiteral("20"), QStringLiteral("20")};
  const auto items = imprimir(g);
  EXPECT_TRUE(deTipo<report::TextItem>(items).empty());
  bool cabecera = false;
  // Column 0 ends at 10 + 26.46 mm and the first row at 10 + 5.29 mm. The rectangle looked for
  // begins beyond that column, reaches within 1 mm of the box's right side and does not go below
  // the row.
  for (const report::RectItem& r : deTipo<report::RectItem>(items))
    if (r.fill == g.FirstRowColor && r.rect.left() > kCaja.left() + tav::report::pixelsToMm(100) &&
        r.rect.right() > kCaja.right() - 1 &&
        r.rect.bottom() <= kCaja.top() + tav::report::pixelsToMm(20) + 1e-9)
      cabecera = true;
  EXPECT_TRUE(cabecera);
}

// Four different colours show which rule painted each cell. The first cell's colour wins over
// those of its row and column, and the brush colour fills only the cell that none of the three
// claims.
TEST(RejillaBoletinImpresion, ColoresDeLaPrimeraFilaColumnaYCelda) {
  TQRDesignGridBolet g;
  g.Tag = kRejillaObservaciones;
  g.resize(2, 2);
  g.ColumnSizes = {QStringLiteral("100"), QStringLiteral("100")};
  g.RowSizes = {QStringLiteral("20"), QStringLiteral("20")};
  g.FirstCellColor = Qt::red;
  g.FirstRowColor = Qt::blue;
  g.FirstColumnColor = Qt::green;
  g.BrushColor = Qt::yellow;
  struct Caso {
    bool transparente;
    QColor esperados[4];  // (0,0), (1,0), (0,1), (1,1)
  };
  // Being transparent takes away the brush colour alone; the first row, column and cell keep
  // theirs. The invalid QColor() marks a cell where the white paper has to show through.
  const Caso casos[] = {{false, {Qt::red, Qt::blue, Qt::green, Qt::yellow}},
                        {true, {Qt::red, Qt::blue, Qt::green, QColor()}}};
  for (const Caso& k : casos) {
    g.Transparent = k.transparente;
    const QImage img = pintar(imprimir(g));
    const int dentro = 10;  // pixels inside each cell, clear of the lines
    const QPoint puntos[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
      // The box's corner goes from millimetres to device pixels, then whole cells of 100 x 20 are
      // added. For cell (1,1) that is some 38 + 100 + 10 = 148 across and 38 + 20 + 10 = 68 down.
      const QPoint p(report::DeviceMap(96).px(kCaja.left()) + puntos[i].x() * 100 + dentro,
                     report::DeviceMap(96).px(kCaja.top()) + puntos[i].y() * 20 + dentro);
      const QColor esperado = k.esperados[i].isValid() ? k.esperados[i] : QColor(Qt::white);
      EXPECT_EQ(img.pixelColor(p), esperado) << k.transparente << " celda " << i;
    }
  }
}

// One grid goes through the pen styles in turn, so each step starts from what the one before left
// set.
TEST(RejillaBoletinImpresion, EstiloYAnchoDeLaPluma) {
  TQRDesignGridBolet g;
  g.resize(2, 2);
  g.ColumnSizes = {QStringLiteral("200"), QStringLiteral("200")};
  g.RowSizes = {QStringLiteral("40"), QStringLiteral("40")};
  g.PenWidth = 3;
  g.PenColor = Qt::darkRed;
  const auto solida = deTipo<report::LineItem>(imprimir(g));
  EXPECT_EQ(solida.size(), 6u);  // four sides, one column line, one row line
  for (const auto& l : solida) {
    // The pen's width is kept in pixels and printed in millimetres: 3 pixels are about 0.79 mm.
    EXPECT_DOUBLE_EQ(l.width, tav::report::pixelsToMm(3));
    EXPECT_EQ(l.color, QColor(Qt::darkRed));
  }
  g.PenStyle = 1;  // dashes
  const auto rayas = deTipo<report::LineItem>(imprimir(g));
  // Each dash is an item of its own, so there are more than the six solid lines. None may be
  // longer than 18 pen widths, here 54 pixels.
  EXPECT_GT(rayas.size(), 6u);
  for (const auto& l : rayas)
    EXPECT_LE(QLineF(l.from, l.to).length(), tav::report::pixelsToMm(18 * 3) + 1e-9);
  g.PenStyle = 5;  // invisible
  EXPECT_TRUE(deTipo<report::LineItem>(imprimir(g)).empty());
  g.PenStyle = 0;
  // An empty Frame has no side on, whereas a new grid has all four. What remains is one column
  // line and one row line.
  g.Frame = {};
  EXPECT_EQ(deTipo<report::LineItem>(imprimir(g)).size(), 2u);
}

// Joining shortens a line rather than removing it: the count stays at three, and what changes is
// whether each line starts at the box's edge or after the first row or column.
TEST(RejillaBoletinImpresion, LaPrimeraFilaYLaPrimeraColumnaUnidasNoLlevanLineasPorDentro) {
  struct Caso {
    bool filaUnida, columnaUnida, lineaPrimeraFila;
    bool columnaCruzaFila0, fila1CruzaColumna0, fila2CruzaColumna0;
  };
  const Caso casos[] = {
      {false, false, false, true, true, true},
      {true, false, false, false, true, true},
      {false, true, false, true, false, false},
      {false, true, true, true, true, false},  // the line under the first row is kept
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(testing::Message() << k.filaUnida << k.columnaUnida << k.lineaPrimeraFila);
    TQRDesignGridBolet g;
    // A kind other than grades, whose first row is joined only when FirstRowJoined says so.
    g.Tag = kRejillaComGenerales;
    g.Frame = {};
    g.resize(2, 3);
    g.ColumnSizes = {QStringLiteral("100"), QStringLiteral("100")};
    g.RowSizes = {QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("20")};
    g.FirstRowJoined = k.filaUnida;
    g.FirstColumnJoined = k.columnaUnida;
    g.DrawFirstRowLine = k.lineaPrimeraFila;
    const auto lineas = deTipo<report::LineItem>(imprimir(g));
    // The checks below index by position: the column line comes first, then the line under row 0,
    // then the one under row 1. A different count has to stop the test before that.
    ASSERT_EQ(lineas.size(), 3u);  // one column line, two row lines
    const double x0 = kCaja.left(), y0 = kCaja.top();
    // A line that crosses the first row or column starts exactly on the box's edge, so plain
    // equality is enough.
    EXPECT_EQ(lineas[0].from.y() == y0, k.columnaCruzaFila0);
    EXPECT_EQ(lineas[1].from.x() == x0, k.fila1CruzaColumna0);
    EXPECT_EQ(lineas[2].from.x() == x0, k.fila2CruzaColumna0);
  }
}

TEST(RejillaBoletinImpresion, EnElDisenadorLlevaLaPalabraDeSuTipo) {
  TQRDesignGridBolet g = rejillaNotas(kRejillaObsGenerales);
  // Changed after filling: the cells have copies of the earlier font, so this one serves to
  // recognise the word.
  g.FuenteTitulos = report::FontSpec{QStringLiteral("Arial"), 14, true};
  const auto impresa = imprimir(g);
  const auto disenada = imprimir(g, kCaja, true);
  // The designer adds one item after the printed ones. The size is asserted first because the next
  // line reads back().
  ASSERT_EQ(disenada.size(), impresa.size() + 1);
  const auto* palabra = std::get_if<report::TextItem>(&disenada.back());
  ASSERT_NE(palabra, nullptr);
  EXPECT_EQ(palabra->lines, QStringList{QStringLiteral("Observaciones Generales")});
  EXPECT_EQ(palabra->font, g.FuenteTitulos);
  EXPECT_EQ(palabra->rect.topLeft(), kCaja.topLeft());
  // A kind with no word of its own adds nothing, not even an empty text.
  g.Tag = 9;
  EXPECT_EQ(imprimir(g, kCaja, true).size(), impresa.size());
}

// A filled grades grid through the report engine, as a report card prints it: the PDF keeps each
// title whole, and its picture is left under the build folder to be looked at.
TEST(RejillaBoletinImpresion, UnBoletinConSuRejillaDeNotasEnPdf) {
  auto g = std::make_shared<TQRDesignGridBolet>(rejillaNotas());
  g->FirstColumnColor = QColor(0xE8, 0xE8, 0xFF);
  // Growing from 4 to 6 rows keeps the cells already filled. It has to come before the new cells,
  // and before tamanoMm() below, so that the element gets the full height.
  DimensionarRejilla(*g, 6, 7, 2);
  PonerCelda(*g, 0, 1, QStringLiteral("Matemáticas"), 4);  // an area: emphasised
  PonerCelda(*g, 0, 2, QStringLiteral("Álgebra"), 5);
  PonerCelda(*g, 1, 0, QStringLiteral("IN"), 5);
  PonerCelda(*g, 6, 0, QStringLiteral("Insuficiente"), 5);
  report::Report informe;
  informe.title = report::Band(report::BandKind::Title, 60);
  informe.title->add(
      report::Element::label(QStringLiteral("Boletín de notas"), QRectF(0, 0, 80, 8)));
  // The label takes the top 8 mm and the grid starts at 12, so the two do not overlap.
  informe.title->add(report::Element::custom(g, QRectF(QPointF(0, 12), g->tamanoMm())));
  const report::Document doc = report::layoutReport(informe, {});
  const QString texto = informetest::textoPdf(doc);
  EXPECT_TRUE(informetest::enOrden(texto, {QStringLiteral("1ª Ev"), QStringLiteral("2ª Ev"),
                                           QStringLiteral("Evaluación final ordinaria")}));
  // Style 2 puts a dash before the text, which is how a subject inside an area is told from the
  // area itself.
  EXPECT_TRUE(texto.contains(QStringLiteral("-Álgebra")));

  const QString carpeta = tavtest::binaryDir() + "/screenshots";
  QDir().mkpath(carpeta);
  const QString pdf = carpeta + QStringLiteral("/rejilla_notas.pdf");
  ASSERT_TRUE(report::exportPdf(doc, pdf));
  // Draws the PDF as PNG at 60 dots per inch. The result is not checked, so a machine without
  // pdftoppm still passes the test.
  QProcess::execute(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                     carpeta + QStringLiteral("/rejilla_notas")});
}

}  // namespace
