// Sheets of labels: a fixed grid of rows and columns with gaps, a start on a chosen label of a
// part-used sheet, and blank labels that keep their place.
#include "ReportTestUtil.h"
#include "report/TemplateXml.h"

using namespace tav::report;
using namespace tav::report::testing;

namespace {

struct Where {
  int page = -1;
  QPointF at;
};

// Where the text `name` was drawn.
Where find(const Document& doc, const QString& name) {
  for (size_t p = 0; p < doc.pages.size(); ++p)
    for (const Primitive& prim : doc.pages[p].items)
      if (auto* t = std::get_if<TextItem>(&prim); t && t->lines == QStringList{name})
        return {int(p), t->rect.topLeft()};
  return {};
}

}  // namespace

// A 100 x 110 mm sheet with 5 mm margins holds four 20 mm labels with 5 mm gaps down a column;
// the sheet has three. Seven pupils with one blank row among them, started on a later label:
// each lands on its place of the grid, the grid starts again on the next sheet, and the blank
// row keeps its label empty.
TEST(LabelSheet, RowsGapsStartPositionAndBlankLabels) {
  struct Case {
    ColumnOrder order;
    int skip;
  };
  for (const Case c : {Case{ColumnOrder::DownThenAcross, 0}, Case{ColumnOrder::DownThenAcross, 4},
                       Case{ColumnOrder::AcrossThenDown, 3}}) {
    const bool down = c.order == ColumnOrder::DownThenAcross;
    SCOPED_TRACE(QString("%1, skip %2").arg(down ? "down" : "across").arg(c.skip).toStdString());
    MemoryDataSource s({"NOMBRE"});
    const QStringList names = {"Ana", "Luis", "", "Eva", "Pilar", "Juan", "Sara"};
    for (const QString& n : names) s.addRow({n});
    Report r;
    r.source = "A";
    r.page = PageSetup{PaperSize::Custom, Orientation::Portrait, 100, 110, {5, 5, 5, 5}};
    r.detail.emplace(BandKind::Detail, 20);
    r.detail->add(Element::label("IES", QRectF(1, 10, 10, 5)));
    r.detail->add(Element::field("NOMBRE", QRectF(1, 1, 30, 5)));
    r.detail->columns = {2, 40, 10, c.order, 3, 5, c.skip};
    r.detail->blankWhen = "LEN(TRIM(NOMBRE)) = 0";
    const Document doc = layoutReport(r, {{"A", &s}});
    for (int i = 0; i < names.size(); ++i) {
      if (names[i].isEmpty()) continue;
      const int k = c.skip + i;  // place on the sheets, the blank row's included
      const int onSheet = k % 6;
      const int column = down ? onSheet / 3 : onSheet % 2;
      const int row = down ? onSheet % 3 : onSheet / 2;
      const Where w = find(doc, names[i]);
      EXPECT_EQ(w.page, k / 6) << names[i].toStdString();
      EXPECT_NEAR(w.at.x(), 5 + 1 + column * 50, 1e-6) << names[i].toStdString();
      EXPECT_NEAR(w.at.y(), 5 + 1 + row * 25, 1e-6) << names[i].toStdString();
    }
    int printed = 0;
    for (const Page& p : doc.pages) printed += int(p.texts().count("IES"));
    EXPECT_EQ(printed, names.size() - 1);  // the blank row prints nothing
    EXPECT_EQ(int(doc.pages.size()), (c.skip + int(names.size()) + 5) / 6);
  }
}

// The sheet's grid and the blank-label condition live in the template; the start position does
// not (it is the program's, for one printing).
TEST(LabelSheet, TemplateKeepsTheGridButNotTheStart) {
  const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="E.TEA" source="A">
  <page paper="A4" orientation="portrait" left="5" top="5" right="5" bottom="5"/>
  <band kind="detail" height="33" columns="2" columnWidth="99" columnSpacing="2"
        columnOrder="downThenAcross" columnRows="8" rowSpacing="1.5" blankWhen="EMPTY">
    <field x="2" y="2" width="90" height="5" text="AAN"/>
  </band>
</report>)";
  QString error;
  auto r = readTemplateXml(xml, &error);
  ASSERT_TRUE(r) << error.toStdString();
  EXPECT_EQ(r->detail->columns, (Columns{2, 99, 2, ColumnOrder::DownThenAcross, 8, 1.5, 0}));
  EXPECT_EQ(r->detail->blankWhen, "EMPTY");
  r->detail->columns.skip = 5;
  auto again = readTemplateXml(templateXml(*r), &error);
  ASSERT_TRUE(again) << error.toStdString();
  EXPECT_EQ(again->detail->columns.rows, 8);
  EXPECT_EQ(again->detail->columns.rowSpacing, 1.5);
  EXPECT_EQ(again->detail->columns.skip, 0);
  EXPECT_EQ(again->detail->blankWhen, "EMPTY");
  for (const char* bad : {R"(columnRows="-1")", R"(columnRows="2.5")", R"(rowSpacing="-2")"}) {
    QByteArray b = xml;
    b.replace(R"(columnRows="8")", bad);
    EXPECT_FALSE(readTemplateXml(b, &error)) << bad;
  }
}
