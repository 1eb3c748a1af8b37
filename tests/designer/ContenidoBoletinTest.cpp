// The report card's grids and chart as they are filled for one pupil.
#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <variant>

#include "BuildFolders.h"
#include "EscuelaBoletin.h"
#include "designer/ContenidoBoletin.h"
#include "designer/TQRDesignGridBolet.h"
#include "report/Layout.h"
#include "report/Renderer.h"
#include "report/TextMeasure.h"

using namespace tav::designer;
using tav::report::Element;
using tav::report::ElementKind;

namespace boletintest {
namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class ContenidoBoletinTest : public EscuelaBoletin {
 protected:
  // A band with a grid of each kind (the grades grid twice: the last one is filled) and a chart.
  std::vector<Element> banda() {
    std::vector<Element> e;
    for (int tipo : {kRejillaNotas, kRejillaNotas, kRejillaObservaciones, kRejillaObsGenerales,
                     kRejillaComGenerales}) {
      auto g = std::make_shared<TQRDesignGridBolet>();
      g->Tag = tipo;
      g->LongTextoObs = 63;  // ten characters a line in 10 points
      e.push_back(Element::custom(g, QRectF(0, 0, 100, 20)));
    }
    e.push_back(Element::barChart(QRectF(0, 0, 100, 60)));
    return e;
  }
  static TQRDesignGridBolet& rejilla(std::vector<Element>& e, int indice) {
    return *std::dynamic_pointer_cast<TQRDesignGridBolet>(e[size_t(indice)].plugin);
  }
  void rellenar(ContenidoBoletin& c, std::vector<Element>& e, const char* exped,
                const char* grupo = "A") {
    const QMap<QString, QString> campos{
        {"EXPED", exped}, {"TURNO", "D"}, {"NIVEL", "ESO  "}, {"CURSO", "2  "}, {"GRUPO", grupo}};
    c.Rellenar(e, [&](const QString& campo) { return QVariant(campos.value(campo)); });
  }
  // The texts of a grid from column `columna` and row `fila` on, as its cells hold them and as
  // `items` print them in `caja`, sorted (a printed text shows as its lines joined by a space: a
  // word broken over lines no longer matches).
  static std::pair<QStringList, QStringList> textosImpresos(
      const TQRDesignGridBolet& g, const QRectF& caja,
      const std::vector<tav::report::Primitive>& items, int columna, int fila) {
    std::vector<double> x{caja.left()}, y{caja.top()};
    for (double a : tav::report::sizesMm(g.ColumnSizes, g.Columns, caja.width()))
      x.push_back(x.back() + a);
    for (double a : tav::report::sizesMm(g.RowSizes, g.Rows, caja.height()))
      y.push_back(y.back() + a);
    QStringList enCeldas, impresos;
    for (int r = fila; r < g.Rows; ++r)
      for (int c = columna; c < g.Columns; ++c)
        if (!g.cell(c, r)->text.isEmpty()) enCeldas << g.cell(c, r)->text.simplified();
    for (const auto& pr : items) {
      const auto* t = std::get_if<tav::report::TextItem>(&pr);
      if (t && !t->lines.isEmpty() && t->rect.left() >= x[size_t(columna)] &&
          t->rect.top() >= y[size_t(fila)])
        impresos << t->lines.join(QLatin1Char(' ')).simplified();
    }
    enCeldas.sort();
    impresos.sort();
    return {enCeldas, impresos};
  }
  // The texts of a grid's cells, row by row.
  static QList<QStringList> textos(const TQRDesignGridBolet& g) {
    QList<QStringList> out;
    for (int r = 0; r < g.Rows; ++r) {
      out << QStringList();
      for (int c = 0; c < g.Columns; ++c) out.last() << g.cell(c, r)->text;
    }
    return out;
  }
};

TEST_F(ContenidoBoletinTest, GradesGridOfFiveEvaluationsWithAreasExemptionAndPendingSubject) {
  SeleccionInforme s = seleccion();
  s.Evaluaciones = {"1", "2", "3", "4", "F"};
  ContenidoBoletin contenido(p, s);
  auto e = banda();
  e[1].rect.setWidth(190);  // room for every grade in full
  const auto disenada = e[1].plugin;
  rellenar(contenido, e, "2001");
  const TQRDesignGridBolet& g = rejilla(e, 1);
  EXPECT_EQ(rejilla(e, 0).Rows, 0);  // only the last grades grid is filled
  EXPECT_NE(disenada, e[1].plugin);  // in a copy: the model stays as designed
  EXPECT_EQ(std::static_pointer_cast<TQRDesignGridBolet>(disenada)->Rows, 0);

  // Columns: the subject; N1, N2 and Rec of the four earlier evaluations; the final's two.
  ASSERT_EQ(g.Columns, 15);
  ASSERT_EQ(g.Rows, 10);  // two title rows, six subjects, the pending heading and LCL
  EXPECT_EQ(g.Titulos, (QStringList{"PRIME", "SEGUN", "TERCE", "CUART", "FINAL ORDINARIA"}));
  EXPECT_EQ(g.PosTitulos, (QStringList{"1", "4", "7", "10", "13"}));
  QList<QStringList> esperado(10, QStringList(15, QString()));
  auto fila = [&](int r, std::initializer_list<std::pair<int, const char*>> celdas) {
    for (auto [c, t] : celdas) esperado[r][c] = u(t);
  };
  fila(0, {{0, "EVALUACIONES"},
           {1, "PRIME"},
           {4, "SEGUN"},
           {7, "TERCE"},
           {10, "CUART"},
           {13, "FINAL ORDINARIA"}});
  fila(1, {{0, "ASIGNATURAS"}, {13, "Nota 1"}, {14, "Nota 2"}});
  for (int k = 0; k < 4; ++k) fila(1, {{3 * k + 1, "N1"}, {3 * k + 2, "N2"}, {3 * k + 3, "Rec"}});
  fila(2, {{0, "Ciencias de la Naturaleza"}});
  fila(3, {{0, "  -Biología"}, {1, "IN"}, {3, "REC"}, {13, "Notable"}});
  fila(4, {{0, "  -Física y Química"}});
  fila(5, {{0, "Matemáticas"}, {1, "SU"}, {2, "NT"}, {13, "Sobresaliente"}});
  fila(6, {{0, "Educación Física"}, {13, "Exento/a"}, {14, "Exento/a"}});
  for (int k = 0; k < 4; ++k) fila(6, {{3 * k + 1, "Exe"}, {3 * k + 2, "Exe"}, {3 * k + 3, "Exe"}});
  fila(7, {{0, "TUT"}});
  fila(8, {{0, "PENDIENTES"}});
  fila(9, {{0, "(1) Lengua"}, {1, "IN"}, {3, "REC"}, {13, "Suficiente"}});
  EXPECT_EQ(textos(g), esperado);
  // The area and the pending heading are emphasised; the subjects are not.
  EXPECT_TRUE(g.cell(0, 2)->font.bold);
  EXPECT_TRUE(g.cell(0, 8)->font.bold);
  EXPECT_FALSE(g.cell(0, 3)->font.bold);
  // The element takes the grid's size.
  EXPECT_NEAR(e[1].rect.width(), g.tamanoMm().width(), 1e-9);
  EXPECT_NEAR(e[1].rect.height(), g.tamanoMm().height(), 1e-9);

  // A picture of the card for review: the grids one under the other, then the chart.
  tav::report::Report r;
  r.title = tav::report::Band(tav::report::BandKind::Title, 270);
  double y = 0;
  for (size_t i = 1; i < e.size(); ++i) {
    e[i].rect.moveTo(0, y);
    y += e[i].rect.height() + 4;
    r.title->elements.push_back(e[i]);
  }
  r.title->elements.back().chartHorizontal = true;
  const QString dir = tavtest::binaryDir() + "/screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(tav::report::renderPageImage(tav::report::layoutReport(r, {}), 0, 80)
                  .save(dir + "/boletin-rejillas.png"));
}

// A pending subject's recovery goes by the evaluation's code, not by the column: with the last
// evaluation chosen also in an earlier slot, that earlier column shows no pending recovery.
TEST_F(ContenidoBoletinTest, PendingRecoveryFollowsTheLastEvaluationsCodeNotItsColumn) {
  SeleccionInforme s = seleccion();
  s.Evaluaciones = {"F", "1", "F", "", ""};
  ContenidoBoletin contenido(p, s);
  auto e = banda();
  rellenar(contenido, e, "2001");
  const QList<QStringList> t = textos(rejilla(e, 1));
  // Columns: the subject; N1, N2 and Rec of F and of 1; N1 and N2 of the last F.
  ASSERT_EQ(t.value(1).size(), 9);
  QStringList pendiente;
  for (const QStringList& fila : t)
    if (fila[0] == u("(1) Lengua")) pendiente = fila;
  ASSERT_FALSE(pendiente.isEmpty());
  EXPECT_EQ(pendiente[1], u("SU"));
  EXPECT_EQ(pendiente[3], QString());  // F in an earlier slot: still the last evaluation's code
  EXPECT_EQ(pendiente[4], u("IN"));
  EXPECT_EQ(pendiente[6], u("REC"));  // evaluation 1
}

TEST_F(ContenidoBoletinTest, GradeColumnsStandWhereTheirHeadingsAre) {
  struct Caso {
    std::array<QString, 5> evaluaciones;
    std::array<bool, 5> notas;
    bool recuperacion;
    int columnas;
    QStringList posiciones, encabezados;  // row 1 from column 1
  } casos[] = {
      // Three evaluations, columns 1 and 2 and recovery: 1 + 3 × 3 − 1.
      {{"1", "2", "F", "", ""},
       {true, true, false, false, false},
       true,
       9,
       {"1", "4", "7"},
       {"N1", "N2", "Rec", "N1", "N2", "Rec", "Nota 1", "Nota 2"}},
      // Column 2 alone, without recovery, the slots not all filled.
      {{"", "1", "", "F", ""},
       {false, true, false, false, false},
       false,
       3,
       {"1", "2"},
       {"N2", "Nota 2"}},
      // No grade column at all: the subjects alone, the titles left out.
      {{"1", "F", "", "", ""}, {}, false, 1, {"1", "1"}, {}},
  };
  for (const Caso& c : casos) {
    SeleccionInforme s = seleccion();
    s.Evaluaciones = c.evaluaciones;
    s.Notas = c.notas;
    s.Recuperacion = c.recuperacion;
    s.Pendientes = false;
    ContenidoBoletin contenido(p, s);
    auto e = banda();
    rellenar(contenido, e, "2001");
    const TQRDesignGridBolet& g = rejilla(e, 1);
    ASSERT_EQ(g.Columns, c.columnas);
    EXPECT_EQ(g.PosTitulos, c.posiciones);
    EXPECT_EQ(textos(g)[1].mid(1), c.encabezados);
    EXPECT_EQ(g.Rows, 8);  // no pending heading without the option
    // MAT's NOT2 of evaluation 1 under its N2, wherever that is.
    if (const int n2 = int(textos(g)[1].indexOf("N2")); n2 > 0) {
      EXPECT_EQ(textos(g)[5][n2], "NT");
    }
  }
}

TEST_F(ContenidoBoletinTest, SubjectObservationsWithExemptionAndPendingSubject) {
  ContenidoBoletin contenido(p, seleccion());
  auto e = banda();
  rellenar(contenido, e, "2001");
  const QList<QStringList> esperado = {
      {"ASIGNATURAS", "OBSERVACIONES"},
      {"Ciencias de la Naturaleza", ""},
      {"  -Biología", "Falta de trabajo"},
      {u("  -Física y Química"), ""},
      {u("Matemáticas"), ""},
      {u("Educación Física"), "Exento/a"},
      {"TUT", ""},
      {"PENDIENTES", ""},
      {"(1)Lengua", "XX"},
  };
  EXPECT_EQ(textos(rejilla(e, 2)), esperado);
  // Tall enough for every row, the pending heading included (it has no size of its own).
  auto cabeTodo = [](const TQRDesignGridBolet& g) {
    int alto = 4 + g.RowSizes.at(1).toInt();
    for (const QString& s : g.RowSizes) alto += s.toInt();
    EXPECT_EQ(g.RowSizes.size(), g.Rows - 1);
    EXPECT_EQ(g.Height, alto);
  };
  cabeTodo(rejilla(e, 2));

  // A pupil without pending subjects: the heading all the same.
  rellenar(contenido, e, "2003", "B");
  EXPECT_EQ(textos(rejilla(e, 2)).last(), (QStringList{"PENDIENTES", ""}));
  cabeTodo(rejilla(e, 2));
  EXPECT_EQ(textos(rejilla(e, 1)).last()[0], "Matemáticas");  // and no heading among the grades
}

TEST_F(ContenidoBoletinTest, GeneralObservationsAndCommentsKeepTheirRows) {
  ContenidoBoletin contenido(p, seleccion());
  auto e = banda();
  rellenar(contenido, e, "2001");  // no observations row yet
  EXPECT_EQ(textos(rejilla(e, 3)),
            (QList<QStringList>{{"OBSERVACIONES GENERALES"}, {""}, {""}, {""}, {""}}));
  EXPECT_EQ(textos(rejilla(e, 4)),
            (QList<QStringList>{{"COMENTARIOS GENERALES"}, {""}, {""}, {""}, {""}}));

  observaciones("2001", {{"OBS2", "AB"},
                         {"OBS4", "XY"},
                         {"COM1", "C1"},
                         {"INFORME", "abcdefghijklmnopqrstuvwxy\r\n\r\nFin"}});
  e = banda();
  rellenar(contenido, e, "2001");
  EXPECT_EQ(textos(rejilla(e, 3)),
            (QList<QStringList>{
                {"OBSERVACIONES GENERALES"}, {"Ausencias frecuentes"}, {"XY"}, {""}, {""}}));
  // Ten characters a line: C1's two lines, then the report's 25 characters, its empty line
  // none, and "Fin".
  EXPECT_EQ(textos(rejilla(e, 4)), (QList<QStringList>{{"COMENTARIOS GENERALES"},
                                                       {"Trabaja co"},
                                                       {"n constanc"},
                                                       {"ia."},
                                                       {"Debe leer "},
                                                       {u("más.")},
                                                       {"abcdefghij"},
                                                       {"klmnopqrst"},
                                                       {"uvwxy"},
                                                       {"Fin"}}));
}

TEST_F(ContenidoBoletinTest, ChartShowsTheGroupAndThePupilSubjectBySubjectAndTheirAverages) {
  ContenidoBoletin contenido(p, seleccion());
  auto e = banda();
  rellenar(contenido, e, "2001");
  const Element& grafico = e.back();
  ASSERT_EQ(grafico.chartSeries.size(), 2u);
  struct Barra {
    const char* etiqueta;
    double posicion, grupo, alumno;
  };
  // EF is exempt; CN and TUT do not score. Averages of BIO, FQ and MAT.
  const std::vector<Barra> esperadas = {{"AREA Ciencias de la Naturaleza", 20, 0, 0},
                                        {"Biología", 19, 8, 7},
                                        {"Física y Química", 18, 0, 0},
                                        {"Matemáticas", 17, 6, 9},
                                        {"TUT", 16, 0, 0},
                                        {"Media", 14, 14.0 / 3, 16.0 / 3}};
  for (size_t serie = 0; serie < 2; ++serie) {
    const auto& barras = grafico.chartSeries[serie].bars;
    ASSERT_EQ(barras.size(), esperadas.size());
    for (size_t i = 0; i < barras.size(); ++i) {
      SCOPED_TRACE(esperadas[i].etiqueta);
      EXPECT_EQ(barras[i].label, u(esperadas[i].etiqueta));
      EXPECT_EQ(barras[i].position, esperadas[i].posicion);
      EXPECT_NEAR(barras[i].value, serie == 0 ? esperadas[i].grupo : esperadas[i].alumno, 1e-9);
    }
  }

  // A pupil whose charted subjects do not score: no average to show.
  rellenar(contenido, e, "2004", "B");
  const auto& barras = e.back().chartSeries[1].bars;
  ASSERT_EQ(barras.size(), 1u);
  EXPECT_EQ(barras[0].label, "TUT");
}

TEST_F(ContenidoBoletinTest, AGroupNotFoundIsToldOnceAfterTheRun) {
  ContenidoBoletin contenido(p, seleccion());
  auto e = banda();
  rellenar(contenido, e, "2001", "Z");
  rellenar(contenido, e, "2001", "Y");
  EXPECT_EQ(contenido.Avisos(), QStringList{u("ERROR de BÚSQUEDA. Reconstruir índices")});
  // The subjects are printed all the same; the group's averages are 0.
  EXPECT_EQ(textos(rejilla(e, 1))[5][0], u("Matemáticas"));
  for (const auto& b : e.back().chartSeries[0].bars) EXPECT_EQ(b.value, 0);

  ContenidoBoletin bien(p, seleccion());
  rellenar(bien, e, "2001");
  EXPECT_TRUE(bien.Avisos().isEmpty());
}

TEST_F(ContenidoBoletinTest, NothingIsFilledWithoutAnEvaluation) {
  SeleccionInforme s = seleccion();
  s.Evaluaciones = {};
  ContenidoBoletin contenido(p, s);
  auto e = banda();
  rellenar(contenido, e, "2001");
  EXPECT_EQ(rejilla(e, 1).Rows, 0);
  EXPECT_TRUE(e.back().chartSeries.empty());
}

}  // namespace
}  // namespace boletintest

namespace boletintest {
namespace {

// Three evaluations of a level with long subjects and grades in a 100 mm box: the grid stays
// within its box, and every subject and grade ("Sobresaliente" or, short of room, "SB",
// "Ciencias de la Naturaleza") is printed whole, each of its lines within its cell, in the
// grades grid and in the subject observations grid alike.
TEST_F(ContenidoBoletinTest, ColumnsStayInTheBoxAndHoldTheLevelsLongestTextsWhole) {
  SeleccionInforme s = seleccion();
  s.Evaluaciones = {"1", "2", "F", "", ""};
  ContenidoBoletin contenido(p, s);
  auto e = banda();
  const double caja = e[1].rect.width();
  rellenar(contenido, e, "2001");
  tav::report::TextMeasure medida;
  const tav::report::PluginContext ctx{medida, {}, 0};
  for (int indice : {1, 2}) {
    SCOPED_TRACE(indice);
    const TQRDesignGridBolet& g = rejilla(e, indice);
    ASSERT_GT(g.Rows, 2);
    EXPECT_LE(e[size_t(indice)].rect.width(), caja + 1e-9);
    std::vector<tav::report::Primitive> impreso;
    g.layout(ctx, e[size_t(indice)].rect, impreso);
    double derecha = 0;
    QStringList vistos;
    for (const auto& p : impreso) {
      if (const auto* l = std::get_if<tav::report::LineItem>(&p))
        derecha = std::max({derecha, l->from.x(), l->to.x()});
      const auto* t = std::get_if<tav::report::TextItem>(&p);
      if (!t || t->lines.isEmpty()) continue;
      vistos << t->lines.join(QLatin1Char(' '));
      EXPECT_LE(t->rect.right(), caja + 1e-6) << vistos.last().toStdString();
      for (const QString& linea : t->lines)
        EXPECT_LE(medida.widthMm(t->font, linea), t->rect.width() + 1e-6)
            << linea.toStdString();
    }
    EXPECT_LE(derecha, caja + 1e-6);
    auto visto = [&](const QString& texto) {
      return std::any_of(vistos.begin(), vistos.end(),
                         [&](const QString& v) { return v.simplified() == texto.simplified(); });
    };
    // What each cell holds, whole: printed as one text, wrapped at its spaces, nothing left out.
    for (int r = 0; r < g.Rows; ++r)
      for (int c = 0; c < g.Columns; ++c) {
        const CeldaRejilla* celda = g.cell(c, r);
        if (!celda || celda->text.trimmed().isEmpty()) continue;
        EXPECT_TRUE(visto(celda->text)) << celda->text.toStdString();
      }
    // The longest texts are there: a grid that cut them would pass the checks above all the same.
    EXPECT_TRUE(visto(u("Ciencias de la Naturaleza")));
    EXPECT_TRUE(visto(u("  -Física y Química")));
    if (indice == 1) {
      EXPECT_TRUE(visto(u("Sobresaliente")) || visto(u("SB")));
    }
  }
}

}  // namespace
}  // namespace boletintest

namespace boletintest {
namespace {

// Three evaluations of three grade columns in a 100 mm grid of 10-point fonts: too narrow for
// every grade in full even at the smallest size the grid allows (three quarters of it). The card
// reads in one size: every text of a column in the same size, none below that floor; a grade
// word that does not fit its column then is written in its short form (the abbreviation of the
// grade codes), whole; and the joined title row still shows where each evaluation begins. The
// card is kept as a picture in the build folder to be looked at.
TEST_F(ContenidoBoletinTest, ANarrowGridKeepsOneSizeAtItsFloorAndSeparatesTheEvaluations) {
  struct Codigo {
    const char *clave, *abrev, *descripcion;
    double valor;
  };
  for (const Codigo& c : {Codigo{"I", "IN", "INSUFICIENTE", 3},
                          {"S", "SU", "SUFICIENTE", 5},
                          {"B", "BI", "BIEN", 6},
                          {"O", "SB", "SOBRESALIENTE", 9}})
    codigo("3", c.clave, c.abrev, c.descripcion, c.valor);
  codigo("1", "B", "BI", "Bien", 6);
  codigo("2", "B", "BI", "Bien", 6);
  nota("2001", "2", "MAT", {{"NOT1", "B"}, {"NOT2", "S"}, {"NOT3", "O"}});
  nota("2001", "2", "BIO", {{"NOT1", "S"}, {"NOT2", "B"}, {"NOT3", "I"}});
  nota("2001", "1", "FQ", {{"NOT1", "B"}, {"NOT2", "I"}, {"NOT3", "S"}});
  nota("2001", "F", "FQ", {{"NOT1", "O"}, {"NOT2", "I"}, {"NOT3", "S"}});
  nota("2001", "F", "EF", {{"NOT1", "B"}, {"NOT2", "O"}, {"NOT3", "I"}});
  SeleccionInforme s = seleccion();
  s.Evaluaciones = {"1", "2", "F", "", ""};
  s.Notas = {true, true, true, false, false};
  s.Recuperacion = false;
  ContenidoBoletin contenido(p, s);
  auto e = banda();
  for (int i : {0, 1}) {
    rejilla(e, i).FuenteTexto = {QStringLiteral("Arial"), 10};
    rejilla(e, i).FuenteTitulos = {QStringLiteral("Arial"), 10, true};
  }
  rellenar(contenido, e, "2001");
  const TQRDesignGridBolet& g = rejilla(e, 1);
  ASSERT_EQ(g.Columns, 10);
  const QRectF caja = e[1].rect;
  EXPECT_LE(caja.width(), 100 + 1e-9);
  tav::report::TextMeasure medida;
  const tav::report::PluginContext ctx{medida, {}, 0};
  std::vector<tav::report::Primitive> impreso;
  g.layout(ctx, caja, impreso);

  // Where each column begins and ends.
  std::vector<double> x{caja.left()};
  for (double a : tav::report::sizesMm(g.ColumnSizes, g.Columns, caja.width()))
    x.push_back(x.back() + a);
  auto columnaDe = [&](double izquierda) {
    return int(std::upper_bound(x.begin(), x.end(), izquierda + 1e-6) - x.begin()) - 1;
  };
  const QSet<QString> cortas{u("IN"), u("SU"), u("BI"), u("SB"), u("NT")};
  QMap<int, QSet<double>> tamanos;  // column -> the sizes its texts are written in
  int abreviadas = 0;
  for (const auto& pr : impreso) {
    const auto* t = std::get_if<tav::report::TextItem>(&pr);
    if (!t || t->lines.isEmpty()) continue;
    const QString texto = t->lines.join(QLatin1Char(' '));
    SCOPED_TRACE(texto.toStdString());
    EXPECT_GE(t->font.size, 7.5 - 1e-9);
    const int c = columnaDe(t->rect.left());
    tamanos[c] << t->font.size;
    // A grade is one word, whole on its line: its full text or its abbreviation.
    if (c >= 1 &&
        t->rect.top() > caja.top() + 2 * tav::report::pixelsToMm(g.RowSizes[0].toInt()) - 1e-6) {
      EXPECT_EQ(t->lines.size(), 1);
      if (c >= 7 && cortas.contains(texto)) ++abreviadas;
    }
  }
  for (auto it = tamanos.begin(); it != tamanos.end(); ++it)
    EXPECT_EQ(it.value().size(), 1) << "column " << it.key();
  EXPECT_GT(abreviadas, 0);  // "SOBRESALIENTE" does not fit a third of the final's room

  // Lines through the title row where the second and the third evaluations begin.
  auto separada = [&](int columna) {
    return std::any_of(impreso.begin(), impreso.end(), [&](const tav::report::Primitive& pr) {
      const auto* l = std::get_if<tav::report::LineItem>(&pr);
      return l && std::abs(l->from.x() - x[size_t(columna)]) < 1e-6 &&
             std::abs(l->to.x() - x[size_t(columna)]) < 1e-6 &&
             std::min(l->from.y(), l->to.y()) < caja.top() + 1e-6;
    });
  };
  EXPECT_TRUE(separada(4));
  EXPECT_TRUE(separada(7));
  EXPECT_EQ(g.Titulos, (QStringList{"PRIME", "SEGUN", "FINAL ORDINARIA"}));  // cut as always

  tav::report::Report modelo;
  modelo.title = tav::report::Band(tav::report::BandKind::Title, 80);
  modelo.title->add(Element::custom(e[1].plugin, QRectF(5, 5, caja.width(), caja.height())));
  const tav::report::DataSources ninguna;
  const tav::report::Document doc = tav::report::layoutReport(modelo, ninguna);
  const QString dir = tavtest::binaryDir() + "/screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(tav::report::renderPageImage(doc, 0, 200)
                  .copy(0, 0, 1000, 600)
                  .save(dir + QStringLiteral("/boletin-tres-evaluaciones-100mm.png")));
}

// Four earlier evaluations and the final one, two grade columns each with the recovery, in a
// grid of 40 mm: not even the grades' abbreviations fit at the smallest size the grid allows.
// The grid stays in its box, each grade is still written on one line, whole ("SU", never "S"
// over "U": the cell cuts what does not fit), and the run says which grid is too narrow and how
// wide it must be. A grid that wide prints every text whole, each word on one line inside its
// cell, and says nothing. Both cards are kept as pictures in the build folder to be looked at.
TEST_F(ContenidoBoletinTest, AGridTooNarrowForTheAbbreviationsKeepsEachGradeWholeAndSaysSo) {
  SeleccionInforme s = seleccion();
  s.Evaluaciones = {"1", "2", "3", "4", "F"};
  nota("2001", "2", "MAT", {{"NOT1", "O"}, {"NOT2", "S"}});
  nota("2001", "3", "BIO", {{"NOT1", "S"}, {"NOT2", "O"}});
  nota("2001", "4", "FQ", {{"NOT1", "N"}, {"NOT2", "S"}, {"NOT6", "R"}});
  tav::report::TextMeasure medida;
  const tav::report::PluginContext ctx{medida, {}, 0};
  // The card of 2001 in a grades grid of a box `ancho` mm wide named "Notas1": the grid, its
  // box as filled, what it printed and the run's warnings.
  struct Impreso {
    std::shared_ptr<TQRDesignGridBolet> g;
    QRectF caja;
    std::vector<tav::report::Primitive> items;
    QStringList avisos;
  };
  auto imprimir = [&](double ancho) {
    ContenidoBoletin contenido(p, s);
    auto e = banda();
    e[1].name = u("Notas1");
    e[1].rect.setWidth(ancho);
    for (int i : {0, 1}) {
      rejilla(e, i).FuenteTexto = {QStringLiteral("Arial"), 10};
      rejilla(e, i).FuenteTitulos = {QStringLiteral("Arial"), 10, true};
    }
    rellenar(contenido, e, "2001");
    Impreso r;
    r.g = std::dynamic_pointer_cast<TQRDesignGridBolet>(e[1].plugin);
    r.caja = e[1].rect;
    r.avisos = contenido.Avisos();
    r.g->layout(ctx, r.caja, r.items);
    return r;
  };
  auto textos = [](const Impreso& i, int columna, int fila) {
    return textosImpresos(*i.g, i.caja, i.items, columna, fila);
  };

  const Impreso estrecho = imprimir(40);
  const TQRDesignGridBolet& g = *estrecho.g;
  ASSERT_EQ(g.Columns, 1 + 4 * 3 + 2);
  EXPECT_DOUBLE_EQ(g.FuenteTexto.size, 7.5);    // the floor
  EXPECT_LE(estrecho.caja.width(), 40 + 1e-9);  // the grid stays in its box
  // The grade columns below the evaluation titles (which wrap over their columns, as titles
  // do): their headings and their grades.
  const auto [enCeldas, impresos] = textos(estrecho, 1, 1);
  EXPECT_EQ(impresos, enCeldas);
  for (const char* nota : {"SU", "SB", "NT", "IN", "REC"}) EXPECT_TRUE(impresos.contains(u(nota)));

  ASSERT_EQ(estrecho.avisos.size(), 1) << estrecho.avisos.join("|").toStdString();
  const QString aviso = estrecho.avisos[0];
  EXPECT_TRUE(
      aviso.startsWith(u("La rejilla de notas «Notas1» es demasiado estrecha: mide 40 mm "
                         "y, aun con la letra reducida a 7,5 puntos")))
      << aviso.toStdString();
  const QRegularExpression hasta(u("Ensanche la rejilla en el diseñador hasta (\\d+) mm"));
  const QRegularExpressionMatch m = hasta.match(aviso);
  ASSERT_TRUE(m.hasMatch()) << aviso.toStdString();
  const int necesario = m.captured(1).toInt();
  EXPECT_GT(necesario, 40);

  // As wide as it was told: every text whole, each line inside its cell, and nothing to say.
  const Impreso ancho = imprimir(necesario);
  EXPECT_TRUE(ancho.avisos.isEmpty()) << ancho.avisos.join("|").toStdString();
  EXPECT_LE(ancho.caja.width(), necesario + 1e-9);
  const auto [todos, todosImpresos] = textos(ancho, 0, 0);
  EXPECT_EQ(todosImpresos, todos);
  for (const auto& pr : ancho.items)
    if (const auto* t = std::get_if<tav::report::TextItem>(&pr))
      for (const QString& linea : t->lines) {
        EXPECT_LE(medida.widthMm(t->font, linea), t->rect.width() + 1e-6) << linea.toStdString();
      }

  const QString dir = tavtest::binaryDir() + "/screenshots";
  QDir().mkpath(dir);
  for (const auto& [i, nombre] : {std::pair{&estrecho, "estrecha"}, {&ancho, "ensanchada"}}) {
    tav::report::Report modelo;
    modelo.title = tav::report::Band(tav::report::BandKind::Title, 250);
    modelo.title->add(Element::custom(i->g, QRectF(5, 5, i->caja.width(), i->caja.height())));
    const tav::report::Document doc = tav::report::layoutReport(modelo, {});
    // The grid and a few millimetres round it, at 300 dots an inch.
    const double alto = i->g->heightMm(ctx, i->caja);
    const QRectF mm(modelo.page.body().topLeft(), QSizeF(i->caja.width() + 10, alto + 10));
    const double punto = 300 / 25.4;
    EXPECT_TRUE(tav::report::renderPageImage(doc, 0, 300)
                    .copy(QRectF(mm.topLeft() * punto, mm.size() * punto).toRect())
                    .save(dir + QStringLiteral("/boletin-rejilla-%1.png").arg(nombre)));
  }
}

// The card above (four earlier evaluations and the final one, two grade columns each with the
// recovery) in boxes from wide to very narrow, two millimetres at a time. Wherever the run says
// nothing of the grid, every text of it prints whole, no word broken and no grade cut by its
// cell: the room the short forms need is measured in the size they print in. And a narrower box
// never gives a wider grid: no column gets so little room that it counts as unset and takes the
// designer's own width, far wider than the box.
TEST_F(ContenidoBoletinTest,
       WhereNothingIsSaidEveryTextPrintsWholeAndANarrowerBoxNeverWidensTheGrid) {
  SeleccionInforme s = seleccion();
  s.Evaluaciones = {"1", "2", "3", "4", "F"};
  nota("2001", "2", "MAT", {{"NOT1", "O"}, {"NOT2", "S"}});
  nota("2001", "3", "BIO", {{"NOT1", "S"}, {"NOT2", "O"}});
  nota("2001", "4", "FQ", {{"NOT1", "N"}, {"NOT2", "S"}, {"NOT6", "R"}});
  tav::report::TextMeasure medida;
  const tav::report::PluginContext ctx{medida, {}, 0};
  double anterior = 1e9;
  int dichas = 0, callados = 0;
  for (int ancho = 200; ancho >= 6; ancho -= 2) {
    SCOPED_TRACE(ancho);
    ContenidoBoletin contenido(p, s);
    auto e = banda();
    e[1].name = u("Notas1");
    e[1].rect.setWidth(ancho);
    for (int i : {0, 1}) {
      rejilla(e, i).FuenteTexto = {QStringLiteral("Arial"), 10};
      rejilla(e, i).FuenteTitulos = {QStringLiteral("Arial"), 10, true};
    }
    rellenar(contenido, e, "2001");
    const TQRDesignGridBolet& g = rejilla(e, 1);
    const QRectF caja = e[1].rect;
    EXPECT_LE(caja.width(), anterior + 1e-9);
    anterior = caja.width();
    if (!contenido.Avisos().filter(u("«Notas1» es demasiado estrecha")).isEmpty()) {
      ++dichas;
      continue;
    }
    ++callados;
    std::vector<tav::report::Primitive> impreso;
    g.layout(ctx, caja, impreso);
    const auto [enCeldas, impresos] = textosImpresos(g, caja, impreso, 0, 0);
    EXPECT_EQ(impresos, enCeldas);
    for (const auto& pr : impreso)
      if (const auto* t = std::get_if<tav::report::TextItem>(&pr); t && t->clip)
        for (const QString& linea : t->lines)
          EXPECT_LE(medida.widthMm(t->font, linea), t->rect.width() + 1e-6) << linea.toStdString();
  }
  EXPECT_GT(dichas, 0);
  EXPECT_GT(callados, 0);
}

}  // namespace
}  // namespace boletintest
