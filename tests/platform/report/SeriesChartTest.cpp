// The bar chart of several series: its template form and the geometry of its bars.
#include "ReportTestUtil.h"
#include "report/SeriesChart.h"
#include "report/TemplateXml.h"

using namespace tav::report;
using namespace tav::report::testing;

namespace {

// A group's averages beside a pupil's grades: two places, 20 above 19.
Element gradesChart(bool horizontal) {
  // The chart spans y 5 to 65, which fits the 80 mm title band that most tests here put it in.
  Element e = Element::barChart(QRectF(10, 5, 120, 60));
  e.chartHorizontal = horizontal;
  e.chartMin = 0;
  e.chartMax = 10;
  // Against an axis of 0 to 10 the four values give bars of the whole, half, a quarter and none of
  // the plot's length, so each expected size is a simple fraction.
  Element::ChartSeries group{QString(), QColor(200, 0, 0), {{"Lengua", 20, 10}, {"Media", 19, 5}}};
  // The unset colour leaves the choice to seriesColor, which goes by the series' place in the
  // list.
  Element::ChartSeries pupil{QString(), QColor(), {{"Lengua", 20, 2.5}, {"Media", 19, 0}}};
  e.chartSeries = {group, pupil};
  return e;
}

// The chart sits in the title band of a report with no data source, so it is laid out once, on the
// first page.
std::vector<Primitive> laidOut(const Element& e) {
  Report r;
  r.title = Band(BandKind::Title, 80);
  r.title->add(e);
  return layoutReport(r, {}).pages.at(0).items;
}

// Bars are told apart by fill colour alone and keep their drawing order. The tests rely on that
// order: index 0 is place 20 and index 1 is place 19.
std::vector<QRectF> barsOf(const std::vector<Primitive>& items, const QColor& color) {
  std::vector<QRectF> out;
  for (const Primitive& p : items)
    if (const auto* r = std::get_if<RectItem>(&p); r && r->fill == color) out.push_back(r->rect);
  return out;
}

// One of the chart's two axes, the black lines along the plot's foot (`across`) and left side.
QLineF axisLine(const std::vector<Primitive>& items, bool across) {
  // Stays a null line of length 0 when no axis matches, which the callers' minimum length checks
  // turn into a failure. If several lines match, the last one wins.
  QLineF found;
  for (const Primitive& p : items)
    if (const auto* l = std::get_if<LineItem>(&p);
        l && l->color == QColor(Qt::black) && (l->from.y() == l->to.y()) == across)
      found = QLineF(l->from, l->to);
  return found;
}

TEST(SeriesChart, HorizontalBarsRunTopDownSideBySideOverAFixedAxis) {
  const Element e = gradesChart(true);
  const auto items = laidOut(e);
  const auto group = barsOf(items, QColor(200, 0, 0));
  const QColor automatic = seriesColor(e.chartSeries[1], 1);
  // The two series must differ in colour, or barsOf would mix their bars. The next check shows
  // that the automatic colour also changes with the index.
  EXPECT_NE(automatic, QColor(200, 0, 0));
  EXPECT_NE(seriesColor(Element::ChartSeries{}, 0), automatic);
  const auto pupil = barsOf(items, automatic);
  ASSERT_EQ(group.size(), 2u);
  ASSERT_EQ(pupil.size(), 2u);
  const QLineF axis = axisLine(items, true);
  const double plotW = axis.length();
  ASSERT_GT(plotW, 50);
  // Lengths on the axis 0..10, all from its left end.
  EXPECT_NEAR(group[0].width(), plotW, 1e-6);
  EXPECT_NEAR(group[1].width(), plotW / 2, 1e-6);
  EXPECT_NEAR(pupil[0].width(), plotW / 4, 1e-6);
  // A value of 0 still yields a rectangle, of no width. The count of two bars above depends on it.
  EXPECT_NEAR(pupil[1].width(), 0, 1e-6);
  for (const QRectF& b : {group[0], group[1], pupil[0]}) EXPECT_NEAR(b.left(), axis.p1().x(), 1e-6);
  // Place 20 above place 19, one slot apart; a place's two bars share 80 % of its slot, the
  // group's bar on top and the pupil's just under it.
  const double slot = group[1].top() - group[0].top();
  // Page y grows downwards, so a positive step means place 20 lies above place 19.
  EXPECT_GT(slot, 0);
  // Two bars sharing 80 % take 0.4 of the slot each. The remaining 20 % is split into 10 % above
  // and 10 % below, hence the 0.1 in the last check, which steps from a bar's top to its slot's
  // foot.
  EXPECT_NEAR(group[0].height(), slot * 0.4, 1e-6);
  EXPECT_NEAR(pupil[0].height(), slot * 0.4, 1e-6);
  EXPECT_NEAR(pupil[0].top(), group[0].bottom(), 1e-6);
  EXPECT_NEAR(pupil[1].top(), group[1].bottom(), 1e-6);
  // Two slots fill the plot's height down to the axis.
  EXPECT_NEAR(group[1].top() + slot - slot * 0.1, axis.p1().y(), 1e-6);
}

TEST(SeriesChart, VerticalBarsRunLeftToRightFromTheAxis) {
  Element e = gradesChart(false);
  e.chartMax = 20;  // a fixed axis is kept even when no value reaches it
  const auto items = laidOut(e);
  const auto group = barsOf(items, QColor(200, 0, 0));
  ASSERT_EQ(group.size(), 2u);
  const QLineF axis = axisLine(items, true);
  const double plotH = axisLine(items, false).length();
  ASSERT_GT(plotH, 20);
  EXPECT_LT(group[1].left(), group[0].left());  // place 19 left of place 20
  // On the axis 0 to 20 the group's 10 reaches half the height and its 5 a quarter.
  EXPECT_NEAR(group[0].height(), plotH / 2, 1e-6);
  EXPECT_NEAR(group[1].height(), plotH / 4, 1e-6);
  EXPECT_NEAR(group[0].bottom(), axis.p1().y(), 1e-6);
}

TEST(SeriesChart, TitleLegendAndPlaceLabelsAreWritten) {
  Element e = gradesChart(true);
  e.chartTitle = "Notas de la 1ª evaluación";
  e.chartSeries[0].title = "Grupo";
  e.chartSeries[1].title = "Alumno";
  Report r;
  r.title = Band(BandKind::Title, 80);
  e.chart3D = true;
  r.title->add(e);
  // The same element serves for a second, vertical chart. Moved down 65 mm it spans y 70 to 130,
  // so the band must grow from 80 to 140.
  e.chartHorizontal = false;
  e.rect.translate(0, 65);
  r.title->add(e);
  r.title->height = 140;
  const Document doc = layoutReport(r, {});
  savePage(doc, 0, "series-chart");
  // The texts of both charts come in one list, so a text passes if either chart writes it.
  const QStringList texts = doc.pages.at(0).texts();
  for (const char* t : {"Notas de la 1ª evaluación", "Grupo", "Alumno", "Lengua", "Media"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
}

TEST(SeriesChart, APlaceLabelTooLongForItsRoomKeepsItsStart) {
  Element e = gradesChart(true);
  // At 60 mm wide, the labels get at most 24 mm.
  e.rect.setWidth(60);  // the labels' room: at most 40 % of it
  const QString largo = "AREA Ciencias de la Naturaleza y Tecnología";
  // Both series name place 20 alike, so the result does not depend on which of them supplies the
  // label.
  e.chartSeries[0].bars[0].label = largo;
  e.chartSeries[1].bars[0].label = largo;
  QMap<QString, HAlign> alineacion;
  // Only clipped texts are gathered, keyed by their first line. The long label must therefore
  // still be whole in that line to be found.
  for (const Primitive& p : laidOut(e))
    if (const auto* t = std::get_if<TextItem>(&p); t && t->clip)
      alineacion.insert(t->lines.value(0), t->align);
  // The fallback, Center, is neither expected alignment, so a label that was not found fails too.
  EXPECT_EQ(alineacion.value(largo, HAlign::Center), HAlign::Left);
  EXPECT_EQ(alineacion.value("Media", HAlign::Center), HAlign::Right);
}

TEST(SeriesChart, TemplateKeepsSeriesAndChartSettings) {
  Report r;
  r.title = Band(BandKind::Title, 80);
  Element e = gradesChart(true);
  // The ampersand here, and the quotes and angle brackets below, must be escaped in the XML and
  // come back unchanged.
  e.chartTitle = "Notas & medias";
  e.chart3D = true;
  e.chartMin = 1;
  e.chartMax = 9.5;
  e.chartSeries[0].title = "Grupo \"A\"";
  // A third bar in one series only gives the two different lengths. The fractions used are exact
  // in binary, so the values can be compared without a tolerance.
  e.chartSeries[1].bars.push_back({"Área <de> ciencias", 18.5, -1.25});
  r.title->add(e);
  QString error;
  const auto back = readTemplateXml(templateXml(r), &error);
  ASSERT_TRUE(back) << error.toStdString();
  const Element& b = back->title->elements.at(0);
  EXPECT_EQ(b.chartTitle, e.chartTitle);
  EXPECT_TRUE(b.chartHorizontal);
  EXPECT_TRUE(b.chart3D);
  EXPECT_EQ(b.chartMin, 1);
  EXPECT_EQ(b.chartMax, 9.5);
  ASSERT_EQ(b.chartSeries.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const auto& s = b.chartSeries[i];
    EXPECT_EQ(s.title, e.chartSeries[i].title);
    // The second series has no colour, and must come back still without one rather than with the
    // automatic colour written in.
    EXPECT_EQ(s.color, e.chartSeries[i].color);
    ASSERT_EQ(s.bars.size(), e.chartSeries[i].bars.size());
    for (size_t j = 0; j < s.bars.size(); ++j) {
      EXPECT_EQ(s.bars[j].label, e.chartSeries[i].bars[j].label);
      EXPECT_EQ(s.bars[j].position, e.chartSeries[i].bars[j].position);
      EXPECT_EQ(s.bars[j].value, e.chartSeries[i].bars[j].value);
    }
  }
  // A plain chart stays plain.
  Report plain;
  plain.title = Band(BandKind::Title, 20);
  plain.title->add(Element::barChart(QRectF(0, 0, 50, 20)));
  const auto plainBack = readTemplateXml(templateXml(plain), &error);
  ASSERT_TRUE(plainBack) << error.toStdString();
  const Element& p = plainBack->title->elements.at(0);
  EXPECT_TRUE(p.chartSeries.empty());
  EXPECT_FALSE(p.chartHorizontal || p.chart3D);
  EXPECT_EQ(p.chartMax, 0);
}

TEST(SeriesChart, ABadBarIsRefusedWithItsReason) {
  const QByteArray xml =
      "<report><band kind=\"title\" height=\"20\"><chart x=\"0\" y=\"0\" width=\"50\" "
      "height=\"20\">"
      "<series title=\"Grupo\"><bar label=\"Lengua\" position=\"20\" value=\"siete\"/></series>"
      "</chart></band></report>";
  QString error;
  // The value is a word, not a number, and the message must name the attribute at fault.
  EXPECT_FALSE(readTemplateXml(xml, &error));
  EXPECT_TRUE(error.contains("value")) << error.toStdString();
  const QByteArray nested =
      "<report><band kind=\"title\" height=\"20\"><chart x=\"0\" y=\"0\" width=\"50\" "
      "height=\"20\">"
      "<series><value label=\"x\">1</value></series></chart></band></report>";
  EXPECT_FALSE(readTemplateXml(nested, &error));
  // The angle brackets tell the misplaced element apart from the attribute of the same name in the
  // first case.
  EXPECT_TRUE(error.contains("<value>")) << error.toStdString();
}

}  // namespace
