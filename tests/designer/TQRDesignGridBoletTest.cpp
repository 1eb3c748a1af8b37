// The report card's grade grid as a model keeps it and as the report card sizes and fills it.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "designer/TQRDesignGridBolet.h"
#include "report/TemplateXml.h"

using namespace tav::designer;
using tav::report::FontSpec;

namespace {

// The flags run bold, italic, underlined: fuente("Arial", 9, true, false, true) is bold and
// underlined but not italic.
FontSpec fuente(const char* familia, double puntos, bool negrita = false, bool cursiva = false,
                bool subrayada = false) {
  FontSpec f;
  f.family = QString::fromLatin1(familia);
  f.size = puntos;
  f.bold = negrita;
  f.italic = cursiva;
  f.underline = subrayada;
  return f;
}

// A grid with every property away from what a new one has.
std::shared_ptr<TQRDesignGridBolet> rejillaDisenada() {
  // A property that saving or reading forgot would come back with its default and so differ from
  // the value given here. A property added to the grid needs a value here and a check in
  // esperaIguales, or the round trip will not notice its loss.
  auto g = std::make_shared<TQRDesignGridBolet>();
  g->FuenteTexto = fuente("Times New Roman", 9, false, true);
  g->FuenteTitulos = fuente("Courier New", 12, true, false, true);
  // A semicolon, an empty title and a line break: the texts most likely to be split, dropped or
  // joined when a list is stored.
  g->Titulos = {QStringLiteral("1ª Evaluación; final"), QString(), QStringLiteral("línea\ndos")};
  g->PosTitulos = {QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("7")};
  g->LongNombreAsig = 160;
  g->LongTextoNotas = 95;
  g->LongAbrevNotas = 33;
  g->LongTextoObs = 360;
  g->AltoLinea = 17;
  // A negative offset has to keep its sign through the file.
  g->DespLeft = -12;
  g->DespTop = 345;
  g->AlignVertTitulos = 3;
  g->AlignVertTextos = 2;
  g->AlignHorizTitulos = 2;
  g->AlignHorizTextos = 3;
  g->Tag = kRejillaObservaciones;
  // The cells have to exist before cell() can hand out the references used further down.
  g->resize(3, 2);
  g->ColumnSizes = {QStringLiteral("150"), QStringLiteral("30"), QStringLiteral("90")};
  g->RowSizes = {QStringLiteral("20"), QStringLiteral("18")};
  g->FirstRowJoined = true;
  g->FirstColumnJoined = true;
  g->DrawFirstRowLine = true;
  g->FirstRowColor = QColor(0xC0, 0xC0, 0xC0);
  g->FirstColumnColor = QColor(0x10, 0x20, 0x30);
  g->FirstCellColor = QColor(0xAA, 0xBB, 0xCC);
  g->Transparent = true;
  g->BrushColor = QColor(0xFF, 0xFF, 0xE0);
  g->BrushStyle = 4;
  g->PenColor = QColor(0x80, 0, 0);
  g->PenMode = 3;
  g->PenStyle = 2;
  g->PenWidth = 3;
  // Neighbouring sides differ, so two of them swapped in the file would show.
  g->Frame = {true, false, true, false};
  g->Font = fuente("Verdana", 7);
  g->CellHorizAlignment = 2;
  g->CellVertAlignment = 3;
  CeldaRejilla& a = g->cell(1, 0);
  // Quotes and a semicolon inside a cell's text test its escaping as well.
  a.text = QStringLiteral("Matemáticas; \"II\"");
  a.font = fuente("Arial", 11, true);
  a.useGridFont = false;
  a.background = QColor(0x12, 0x34, 0x56);
  a.alignHoriz = 3;
  a.alignVert = 2;
  // Only the text is set here, so the cell's remaining values are saved and read as a new cell has
  // them.
  g->cell(2, 1).text = QStringLiteral("Bien");
  return g;
}

// Compares property by property, so that a failure names the one that was lost. Width and Height
// are not compared.
void esperaIguales(const TQRDesignGridBolet& a, const TQRDesignGridBolet& b) {
  EXPECT_EQ(a.FuenteTexto, b.FuenteTexto);
  EXPECT_EQ(a.FuenteTitulos, b.FuenteTitulos);
  EXPECT_EQ(a.Titulos, b.Titulos);
  EXPECT_EQ(a.PosTitulos, b.PosTitulos);
  EXPECT_EQ(a.LongNombreAsig, b.LongNombreAsig);
  EXPECT_EQ(a.LongTextoNotas, b.LongTextoNotas);
  EXPECT_EQ(a.LongAbrevNotas, b.LongAbrevNotas);
  EXPECT_EQ(a.LongTextoObs, b.LongTextoObs);
  EXPECT_EQ(a.AltoLinea, b.AltoLinea);
  EXPECT_EQ(a.DespLeft, b.DespLeft);
  EXPECT_EQ(a.DespTop, b.DespTop);
  EXPECT_EQ(a.AlignVertTitulos, b.AlignVertTitulos);
  EXPECT_EQ(a.AlignVertTextos, b.AlignVertTextos);
  EXPECT_EQ(a.AlignHorizTitulos, b.AlignHorizTitulos);
  EXPECT_EQ(a.AlignHorizTextos, b.AlignHorizTextos);
  EXPECT_EQ(a.Tag, b.Tag);
  EXPECT_EQ(a.Columns, b.Columns);
  EXPECT_EQ(a.Rows, b.Rows);
  EXPECT_EQ(a.ColumnSizes, b.ColumnSizes);
  EXPECT_EQ(a.RowSizes, b.RowSizes);
  EXPECT_EQ(a.FirstRowJoined, b.FirstRowJoined);
  EXPECT_EQ(a.FirstColumnJoined, b.FirstColumnJoined);
  EXPECT_EQ(a.DrawFirstRowLine, b.DrawFirstRowLine);
  EXPECT_EQ(a.FirstRowColor, b.FirstRowColor);
  EXPECT_EQ(a.FirstColumnColor, b.FirstColumnColor);
  EXPECT_EQ(a.FirstCellColor, b.FirstCellColor);
  EXPECT_EQ(a.Transparent, b.Transparent);
  EXPECT_EQ(a.BrushColor, b.BrushColor);
  EXPECT_EQ(a.BrushStyle, b.BrushStyle);
  EXPECT_EQ(a.PenColor, b.PenColor);
  EXPECT_EQ(a.PenMode, b.PenMode);
  EXPECT_EQ(a.PenStyle, b.PenStyle);
  EXPECT_EQ(a.PenWidth, b.PenWidth);
  EXPECT_EQ(a.Frame.top, b.Frame.top);
  EXPECT_EQ(a.Frame.bottom, b.Frame.bottom);
  EXPECT_EQ(a.Frame.left, b.Frame.left);
  EXPECT_EQ(a.Frame.right, b.Frame.right);
  EXPECT_EQ(a.Font, b.Font);
  EXPECT_EQ(a.CellHorizAlignment, b.CellHorizAlignment);
  EXPECT_EQ(a.CellVertAlignment, b.CellVertAlignment);
  // The loop indexes both lists with the same i, so a different number of cells must end the
  // function here.
  ASSERT_EQ(a.Cells.size(), b.Cells.size());
  for (size_t i = 0; i < a.Cells.size(); ++i) {
    // Adds the cell's index to the failures inside the loop, which would otherwise look alike for
    // each cell.
    SCOPED_TRACE(i);
    EXPECT_EQ(a.Cells[i].text, b.Cells[i].text);
    EXPECT_EQ(a.Cells[i].font, b.Cells[i].font);
    EXPECT_EQ(a.Cells[i].useGridFont, b.Cells[i].useGridFont);
    EXPECT_EQ(a.Cells[i].background, b.Cells[i].background);
    EXPECT_EQ(a.Cells[i].alignHoriz, b.Cells[i].alignHoriz);
    EXPECT_EQ(a.Cells[i].alignVert, b.Cells[i].alignVert);
  }
}

// The model goes to XML text and back in memory, with no file involved.
TEST(RejillaBoletin, UnModeloGuardadoYLeidoDevuelveLaRejillaComoSeDiseno) {
  tav::report::Report modelo;
  modelo.detail = tav::report::Band(tav::report::BandKind::Detail, 40);
  const auto disenada = rejillaDisenada();
  modelo.detail->add(tav::report::Element::custom(disenada, QRectF(5, 5, 100, 30)));

  QString error;
  // The reader is given FabricaElementos so that it can build the grid again from its class name.
  const auto leido =
      tav::report::readTemplateXml(tav::report::templateXml(modelo), &error, FabricaElementos);
  ASSERT_TRUE(leido) << error.toStdString();
  ASSERT_EQ(leido->detail->elements.size(), 1u);
  // The element holds its plugin by a base type. The cast gives null if something other than this
  // grid was built, and the assertion stops the test before it is used.
  const auto* otra =
      dynamic_cast<const TQRDesignGridBolet*>(leido->detail->elements[0].plugin.get());
  ASSERT_NE(otra, nullptr);
  esperaIguales(*disenada, *otra);
}

// An invalid colour means that none was chosen, and it has to come back invalid. QColor gives an
// invalid colour the name #000000, so storing the name alone would turn "none" into black.
TEST(RejillaBoletin, UnaRejillaNuevaGuardadaYLeidaSigueSinColoresPropios) {
  tav::report::Report modelo;
  modelo.detail = tav::report::Band(tav::report::BandKind::Detail, 40);
  const auto nueva = std::make_shared<TQRDesignGridBolet>();
  modelo.detail->add(tav::report::Element::custom(nueva, QRectF(0, 0, 100, 30)));
  QString error;
  const auto leido =
      tav::report::readTemplateXml(tav::report::templateXml(modelo), &error, FabricaElementos);
  ASSERT_TRUE(leido) << error.toStdString();
  const auto* otra =
      dynamic_cast<const TQRDesignGridBolet*>(leido->detail->elements[0].plugin.get());
  ASSERT_NE(otra, nullptr);
  esperaIguales(*nueva, *otra);
  EXPECT_FALSE(otra->FirstRowColor.isValid());
  EXPECT_TRUE(otra->Frame.top && otra->Frame.bottom && otra->Frame.left && otra->Frame.right);
}

// A name other than the grid's own gives null, even one as close as TQRDesignGrid.
TEST(RejillaBoletin, LaFabricaSoloHaceLaRejilla) {
  EXPECT_NE(FabricaElementos(QStringLiteral("TQRDesignGridBolet")), nullptr);
  EXPECT_EQ(FabricaElementos(QStringLiteral("TQRDesignGrid")), nullptr);
}

TEST(RejillaBoletin, PalabraDeCadaTipo) {
  // The kinds 1 to 4 have a word. The values on either side, 0 and 5, give an empty text and not a
  // neighbour's word.
  const std::pair<int, const char*> casos[] = {{1, "Notas"},
                                               {2, "Observaciones"},
                                               {3, "Observaciones Generales"},
                                               {4, "Comentarios Generales"},
                                               {0, ""},
                                               {5, ""}};
  for (const auto& [tag, palabra] : casos) {
    TQRDesignGridBolet g;
    g.Tag = tag;
    EXPECT_EQ(g.palabraTipo(), QString::fromUtf8(palabra)) << tag;
  }
}

TEST(RejillaBoletin, RedimensionarConservaLasCeldasQueQuedanDentro) {
  TQRDesignGridBolet g;
  g.resize(3, 3);
  g.cell(0, 0).text = QStringLiteral("a");
  g.cell(2, 1).text = QStringLiteral("b");
  g.cell(1, 2).text = QStringLiteral("c");
  // One column more and one row less at once: a cell must be found again by its column and row,
  // although the number of cells in each row has changed.
  g.resize(4, 2);
  EXPECT_EQ(g.cell(0, 0).text, "a");
  EXPECT_EQ(g.cell(2, 1).text, "b");
  EXPECT_EQ(g.cell(3, 1).text, "");
  // The const cell() returns a pointer, null outside the grid, while the other returns a
  // reference. Hence std::as_const when asking for a cell that is gone.
  EXPECT_EQ(std::as_const(g).cell(1, 2), nullptr);
  g.resize(2, 3);
  EXPECT_EQ(g.cell(1, 2).text, "");  // what was cut off does not come back
  EXPECT_EQ(g.Cells.size(), 6u);
}

// A size below its floor is replaced by the usual value, not raised to the floor: LongAbrevNotas
// keeps 5, but 4 becomes 30. The pairs on each side of a limit fix where it lies.
TEST(RejillaBoletin, TamanosBajoSuMinimoSeSustituyen) {
  struct Caso {
    // A pointer to member lets one table go through the five sizes with the same loop.
    int TQRDesignGridBolet::*propiedad;
    int guardado, esperado;
    bool alto;
  };
  const Caso casos[] = {
      {&TQRDesignGridBolet::LongAbrevNotas, 5, 5, true},
      {&TQRDesignGridBolet::LongAbrevNotas, 4, 30, true},
      {&TQRDesignGridBolet::LongNombreAsig, 9, 150, true},
      {&TQRDesignGridBolet::LongNombreAsig, 10, 10, true},
      {&TQRDesignGridBolet::LongTextoNotas, 9, 90, true},
      {&TQRDesignGridBolet::LongTextoNotas, -3, 90, true},
      {&TQRDesignGridBolet::LongTextoObs, 9, 350, true},
      {&TQRDesignGridBolet::LongTextoObs, 11, 11, true},
      {&TQRDesignGridBolet::AltoLinea, 4, 10, true},
      {&TQRDesignGridBolet::AltoLinea, 5, 5, true},
      {&TQRDesignGridBolet::AltoLinea, 4, 4, false},  // the report card leaves it alone
  };
  for (const Caso& c : casos) {
    TQRDesignGridBolet g;
    // The five start at 500, far above their floors, so only the one under test can be replaced.
    g.LongNombreAsig = g.LongTextoNotas = g.LongAbrevNotas = g.LongTextoObs = g.AltoLinea = 500;
    g.*c.propiedad = c.guardado;
    g.sustituirTamanos(c.alto);
    EXPECT_EQ(g.*c.propiedad, c.esperado) << c.guardado;
  }
  // In a new grid the five sizes lie below their floors, so they all take the usual values, the
  // line height included because true is passed.
  TQRDesignGridBolet nueva;
  nueva.sustituirTamanos(true);
  EXPECT_EQ(QList<int>({nueva.LongNombreAsig, nueva.LongTextoNotas, nueva.LongAbrevNotas,
                        nueva.LongTextoObs, nueva.AltoLinea}),
            QList<int>({150, 90, 30, 350, 10}));
}

// ---- writing a cell ----

TQRDesignGridBolet rejillaParaCeldas(int tag) {
  // Titles and texts get different fonts and opposite alignments (2 and 3 against 3 and 2), so a
  // cell that took the wrong set shows it.
  TQRDesignGridBolet g;
  g.Tag = tag;
  g.FuenteTitulos = fuente("Arial", 12, true);
  g.FuenteTexto = fuente("Times New Roman", 9);
  g.FirstCellColor = Qt::red;
  g.FirstColumnColor = Qt::green;
  g.FirstRowColor = Qt::blue;
  g.AlignHorizTitulos = 2;
  g.AlignVertTitulos = 3;
  g.AlignHorizTextos = 3;
  g.AlignVertTextos = 2;
  g.resize(3, 4);
  for (CeldaRejilla& c : g.Cells) c.background = Qt::yellow;  // what a cell held before
  return g;
}

// The place decides the look. A title row gives the titles' font and the first column gives its
// colour below those rows. A cell in neither keeps the background it had, and so stays yellow.
TEST(RejillaBoletin, PonerCeldaTomaFuenteColorYAlineacionDeSuSitio) {
  struct Caso {
    int tag, c, r;
    bool titulo;
    QColor fondo;
    int horiz, vert;
  };
  const QColor antes = Qt::yellow;
  // Compare (1, 0) in both kinds: the grades grid forces alignment 1 there, while the observations
  // grid keeps the 2 of AlignHorizTitulos. Row 1 is still a title in the first and already a text
  // in the second.
  const Caso casos[] = {
      // Grades grid: two title rows; row 0 after column 0 is left aligned for the header pass.
      {1, 0, 0, true, Qt::red, 2, 3},
      {1, 0, 1, true, Qt::red, 2, 3},
      {1, 0, 2, false, Qt::green, 3, 2},
      {1, 1, 0, true, Qt::blue, 1, 3},
      {1, 2, 1, true, Qt::blue, 2, 3},
      {1, 2, 3, false, antes, 3, 2},
      // Other grids: one title row.
      {2, 0, 0, true, Qt::red, 2, 3},
      {2, 0, 1, false, Qt::green, 3, 2},
      {2, 1, 0, true, Qt::blue, 2, 3},
      {2, 1, 1, false, antes, 3, 2},
      {4, 0, 2, false, Qt::green, 3, 2},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(testing::Message() << "Tag " << k.tag << " (" << k.c << ", " << k.r << ")");
    TQRDesignGridBolet g = rejillaParaCeldas(k.tag);
    PonerCelda(g, k.c, 0, QStringLiteral("x"), k.r);
    const CeldaRejilla& celda = g.cell(k.c, k.r);
    // The cell must stop using the grid's font, or the one just given to it would have no effect.
    EXPECT_FALSE(celda.useGridFont);
    EXPECT_EQ(celda.font, k.titulo ? g.FuenteTitulos : g.FuenteTexto);
    EXPECT_EQ(celda.background, k.fondo);
    EXPECT_EQ(celda.alignHoriz, k.horiz);
    EXPECT_EQ(celda.alignVert, k.vert);
    EXPECT_EQ(celda.text, "x");
  }
}

// Style 1 adds the first emphasis the font lacks: bold, then underline, then italic. A text font
// that is already bold still stands out that way. Style 2 leaves the font alone and indents the
// text with a dash.
TEST(RejillaBoletin, PonerCeldaResaltaYSangraSegunElEstilo) {
  struct Caso {
    bool negrita, subrayada;
    int estilo;
    FontSpec esperada;
    const char* texto;
  };
  const Caso casos[] = {
      {false, false, 1, fuente("Arial", 9, true), "Lengua"},
      {true, false, 1, fuente("Arial", 9, true, false, true), "Lengua"},
      {true, true, 1, fuente("Arial", 9, true, true, true), "Lengua"},
      {false, false, 2, fuente("Arial", 9), "  -Lengua"},
      {false, false, 0, fuente("Arial", 9), "Lengua"},
  };
  for (const Caso& k : casos) {
    TQRDesignGridBolet g;
    g.Tag = kRejillaObservaciones;
    g.FuenteTexto = fuente("Arial", 9, k.negrita, false, k.subrayada);
    g.resize(2, 3);
    // Row 2 is below the title row, so the cell starts from FuenteTexto, the font each case sets.
    PonerCelda(g, 0, k.estilo, QStringLiteral("Lengua"), 2);
    EXPECT_EQ(g.cell(0, 2).font, k.esperada) << k.estilo << k.negrita << k.subrayada;
    EXPECT_EQ(g.cell(0, 2).text, QString::fromUtf8(k.texto));
    // The grid's own fonts are not touched: the cell has a copy.
    EXPECT_EQ(g.FuenteTexto, fuente("Arial", 9, k.negrita, false, k.subrayada));
  }
}

TEST(RejillaBoletin, PonerCeldaMasAllaDeLaUltimaFilaLaAnadeYCortaA255) {
  TQRDesignGridBolet g;
  g.Tag = kRejillaNotas;
  g.resize(2, 3);
  g.cell(1, 2).text = QStringLiteral("se queda");
  // Row 3 is one past the last of a grid of three rows, so the grid grows to four. The text of 300
  // characters is cut to 255.
  PonerCelda(g, 1, 0, QString(300, QLatin1Char('a')), 3);
  EXPECT_EQ(g.Rows, 4);
  EXPECT_EQ(g.cell(1, 3).text.size(), 255);
  EXPECT_EQ(g.cell(1, 2).text, "se queda");
  PonerCelda(g, 0, 0, QString(), 6);  // well beyond: the grid grows to hold it, nothing is lost
  EXPECT_EQ(g.Rows, 7);
  EXPECT_EQ(g.cell(0, 6).text, "");
}

// ---- sizing ----

TEST(RejillaBoletin, CaracteresPorLineaNuncaMenosDeUno) {
  // The count is 1000 * LongTextoObs / (625 * points), without decimals. With 350 and 8 points,
  // 350000 / 5000 = 70. With 1000 points, 350000 / 625000 gives 0, which is raised to 1.
  struct Caso {
    int longTextoObs;
    double puntos;
    int esperado;
  };
  const Caso casos[] = {
      {350, 10, 56},                  // 350000 / 6250
      {350, 8, 70},                   // 350000 / 5000
      {350, 0, 56},                   // no size: ten points
      {350, -4, 56}, {350, 1000, 1},  // a huge font: one character, never none
      {0, 10, 1},
  };
  for (const Caso& c : casos) {
    TQRDesignGridBolet g;
    g.LongTextoObs = c.longTextoObs;
    g.FuenteTexto.size = c.puntos;
    EXPECT_EQ(CaracteresPorLinea(g), c.esperado) << c.longTextoObs << " " << c.puntos;
  }
}

// The grid keeps its column and row sizes as text, so expected numbers are turned into strings
// before comparing.
QStringList enteros(std::initializer_list<int> l) {
  QStringList s;
  for (int i : l) s << QString::number(i);
  return s;
}

TEST(RejillaBoletin, DimensionarDaLosTamanosDeCadaTipo) {
  // columnasNota is the number of wide columns at the right end, and pendientes says whether
  // pending subjects are printed too.
  struct Caso {
    int tag, filas, columnas, columnasNota;
    bool pendientes;
    QStringList columnSizes;
    int ancho, alto;
  };
  // A minimum line height above any font's, so that every row measures 25 pixels.
  const Caso casos[] = {
      // Grades: the subject column, the short grade columns, the last evaluation's wide ones.
      {1, 5, 9, 2, false, enteros({150, 30, 30, 30, 30, 30, 30, 90, 90}), 150 + 6 * 30 + 2 * 90,
       5 * 25 + 4},
      {1, 3, 4, 0, false, enteros({150, 30, 30, 30}), 240, 3 * 25 + 4},
      {1, 3, 2, 5, false, enteros({150, 90}), 240, 3 * 25 + 4},  // more ticked than there are
      {2, 4, 2, 0, false, enteros({150, 350}), 500, 4 * 25 + 4},
      // Pending subjects add their heading row below the grid's rows.
      {2, 4, 2, 0, true, enteros({150, 350}), 500, 4 * 25 + 4 + 25},
      {3, 2, 1, 0, true, enteros({350}), 350, 2 * 25 + 4},
      {4, 6, 1, 0, false, enteros({350}), 350, 6 * 25 + 4},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(testing::Message() << "Tag " << k.tag << " " << k.filas << "x" << k.columnas);
    TQRDesignGridBolet g;
    g.Tag = k.tag;
    g.AltoLinea = 25;
    g.FuenteTexto.size = 10;
    // The result is the characters per line for observations. It is 56 whatever the kind, because
    // each case has 10 points and a LongTextoObs replaced by 350.
    EXPECT_EQ(DimensionarRejilla(g, k.filas, k.columnas, k.columnasNota, k.pendientes), 56);
    EXPECT_EQ(g.Rows, k.filas);
    EXPECT_EQ(g.Columns, k.columnas);
    EXPECT_EQ(g.ColumnSizes, k.columnSizes);
    EXPECT_EQ(g.RowSizes, QStringList(qMax(2, k.filas), QStringLiteral("25")));
    EXPECT_EQ(g.Width, k.ancho);
    // The heading of the pending subjects adds 25 pixels here without adding to Rows or RowSizes.
    // Kind 3 does not get it even when it is asked for.
    EXPECT_EQ(g.Height, k.alto);
    EXPECT_EQ(g.AltoLinea, 25);
  }
}

// Unlike the test above, no minimum height is set, so the fonts alone decide the height of the
// rows.
TEST(RejillaBoletin, DimensionarMideLasFilasPorSusFuentes) {
  TQRDesignGridBolet g;
  g.Tag = kRejillaNotas;
  g.FuenteTitulos = fuente("Arial", 20, true);
  g.FuenteTexto = fuente("Arial", 8);
  DimensionarRejilla(g, 4, 3, 1);
  ASSERT_EQ(g.RowSizes.size(), 4);
  // A grades grid has two title rows, so row 0 stands for the titles and row 2 for the texts. The
  // ranges below leave room for fonts that measure a little differently on each machine.
  const int titulo = g.RowSizes[0].toInt(), texto = g.RowSizes[2].toInt();
  // An "O" of 20 points is some 30 pixels high, one of 8 points some 12; each with 4 to spare.
  EXPECT_GE(titulo, 28);
  EXPECT_LE(titulo, 40);
  EXPECT_GE(texto, 13);
  EXPECT_LE(texto, 19);
  EXPECT_EQ(g.RowSizes[1].toInt(), titulo);
  EXPECT_EQ(g.RowSizes[3].toInt(), texto);
  // The report card replaces the sizes below their floors, but not the line height.
  EXPECT_EQ(QList<int>({g.LongNombreAsig, g.LongTextoNotas, g.LongAbrevNotas, g.LongTextoObs,
                        g.AltoLinea}),
            QList<int>({150, 90, 30, 350, 0}));
  // Three columns with one wide: subjects, one short and one wide, 270 pixels in total.
  EXPECT_EQ(g.ColumnSizes, enteros({150, 30, 90}));
  EXPECT_EQ(g.Height, 2 * titulo + 2 * texto + 4);
  // At 96 pixels per inch, 270 pixels are 71.4375 mm.
  EXPECT_NEAR(g.tamanoMm().width(), 270 * 25.4 / 96, 1e-9);
}

}  // namespace
