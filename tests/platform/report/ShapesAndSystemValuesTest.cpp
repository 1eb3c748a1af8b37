// A circle and the values the engine prints of itself (time, date and time, the count of the
// rows printed, the report's title): kept in a template, laid out, drawn and written to PDF.
#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>

#include "ReportTestUtil.h"
#include "report/PageFile.h"
#include "report/TemplateXml.h"

namespace tav::report {
namespace {

using testing::pdfText;

MemoryDataSource threePupils() {
  MemoryDataSource s({"NOMBRE"});
  s.addRow({"Ana Pérez"});
  s.addRow({"Íñigo Muñoz"});
  s.addRow({"Begoña Ruiz"});
  return s;
}

LayoutOptions fixedMoment() {
  LayoutOptions o;
  o.today = QDate(2026, 12, 16);
  o.time = QTime(14, 5, 9);
  return o;
}

const QColor kPen(20, 40, 140);
const QColor kFill(250, 220, 60);
// The circle on the page, in millimetres: its band starts at the top margin.
const QRectF kCircleMm(10 + 120, 10 + 2, 40, 40);

Report modelWithEverything() {
  Report r;
  r.name = QStringLiteral("Relación de prueba");
  r.source = QStringLiteral("Alumnos");
  r.page.margins = {10, 10, 10, 10};
  r.pageHeader = Band(BandKind::PageHeader, 45);
  r.pageHeader->add(Element::expression(QStringLiteral("REPORTTITLE"), {{0, 0}, QSizeF(100, 6)}));
  r.pageHeader->add(Element::expression(QStringLiteral("TIME"), {{0, 8}, QSizeF(40, 6)}));
  r.pageHeader->add(Element::expression(QStringLiteral("DATETIME()"), {{0, 16}, QSizeF(60, 6)}));
  Element circle = Element::ellipse({{120, 2}, QSizeF(40, 40)}, 1.0);
  circle.color = kPen;
  circle.fill = kFill;
  r.pageHeader->add(circle);
  r.detail = Band(BandKind::Detail, 7);
  r.detail->add(Element::expression(QStringLiteral("DETAILCOUNT"), {{0, 0}, QSizeF(12, 6)}));
  r.detail->add(Element::field(QStringLiteral("NOMBRE"), {{20, 0}, QSizeF(80, 6)}));
  return r;
}

QPoint px(const QPointF& mm, int dpi) {
  return QPoint(int(mm.x() / 25.4 * dpi), int(mm.y() / 25.4 * dpi));
}

bool dark(QRgb c) { return qGray(c) < 110; }

TEST(ShapesAndSystemValuesTest, AModelWithThemAllIsKeptLaidOutDrawnAndWrittenToPdf) {
  // Printed the Spanish way whatever the machine's language.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

  const QByteArray xml = templateXml(modelWithEverything());
  EXPECT_TRUE(xml.contains("<ellipse")) << xml.toStdString();
  QString error;
  const std::optional<Report> read = readTemplateXml(xml, &error);
  ASSERT_TRUE(read) << error.toStdString();
  const Element& circle = read->pageHeader->elements.back();
  EXPECT_EQ(circle.kind, ElementKind::Ellipse);
  EXPECT_EQ(circle.rect, QRectF(120, 2, 40, 40));
  EXPECT_EQ(circle.penWidth, 1.0);
  EXPECT_EQ(circle.color, kPen);
  EXPECT_EQ(circle.fill, kFill);

  MemoryDataSource rows = threePupils();
  const Document doc = layoutReport(*read, {{QStringLiteral("Alumnos"), &rows}}, fixedMoment());
  ASSERT_EQ(doc.pageCount(), 1);
  EXPECT_EQ(doc.page(0).texts(),
            QStringList({QStringLiteral("Relación de prueba"), QStringLiteral("14:05:09"),
                         QStringLiteral("16/12/2026 14:05:09"), QStringLiteral("1"),
                         QStringLiteral("Ana Pérez"), QStringLiteral("2"),
                         QStringLiteral("Íñigo Muñoz"), QStringLiteral("3"),
                         QStringLiteral("Begoña Ruiz")}));

  const QString pdf = pdfText(doc);
  for (const QString& expected :
       {QStringLiteral("Relación de prueba"), QStringLiteral("14:05:09"),
        QStringLiteral("16/12/2026 14:05:09")})
    EXPECT_TRUE(pdf.contains(expected)) << expected.toStdString() << "\n" << pdf.toStdString();
  int row = 0;
  for (const QString& name :
       {QStringLiteral("Ana Pérez"), QStringLiteral("Íñigo Muñoz"), QStringLiteral("Begoña Ruiz")}) {
    const QRegularExpression line(QStringLiteral("(^|\\n)\\s*%1\\s+%2").arg(++row).arg(name));
    EXPECT_TRUE(line.match(pdf).hasMatch()) << name.toStdString() << "\n" << pdf.toStdString();
  }

  // The circle: its outline in the pen's colour where it meets its box, the fill inside, and
  // nothing at the box's corners.
  constexpr int kDpi = 150;
  const QImage page = testing::savePage(doc, 0, QStringLiteral("circulo-y-datos-del-sistema"), kDpi);
  const QRectF& c = kCircleMm;
  const double in = 0.4;  // mm inside the box, within the 1 mm outline
  for (const QPointF& onOutline :
       {QPointF(c.left() + in, c.center().y()), QPointF(c.right() - in, c.center().y()),
        QPointF(c.center().x(), c.top() + in), QPointF(c.center().x(), c.bottom() - in)}) {
    const QRgb at = page.pixel(px(onOutline, kDpi));
    EXPECT_TRUE(dark(at) && qBlue(at) > qRed(at))
        << onOutline.x() << "," << onOutline.y() << ": " << QColor(at).name().toStdString();
  }
  EXPECT_EQ(QColor(page.pixel(px(c.center(), kDpi))), kFill);
  for (const QPointF& corner : {c.topLeft() + QPointF(1, 1), c.topRight() + QPointF(-1, 1),
                                c.bottomLeft() + QPointF(1, -1), c.bottomRight() - QPointF(1, 1)})
    EXPECT_EQ(page.pixel(px(corner, kDpi)), qRgb(255, 255, 255)) << corner.x() << "," << corner.y();

  // Pages kept in a file for long reports draw the same circle.
  MemoryDataSource again = threePupils();
  const PageFile file =
      layoutToFile(*read, {{QStringLiteral("Alumnos"), &again}}, fixedMoment());
  EXPECT_TRUE(renderPageImage(file, 0, kDpi) == page);

  QLocale::setDefault(before);
}

// "Nº Detalle" is the row's place in the data; the detail counter counts the rows that were
// printed, so that a row the program leaves out leaves no gap in the numbering. A total or a text
// that waits for the page count sees the count as it stood at its row.
TEST(ShapesAndSystemValuesTest, TheDetailCounterCountsThePrintedRowsOnly) {
  MemoryDataSource rows({"NOMBRE"});
  for (const char* n : {"A", "B", "C", "D"}) rows.addRow({QString::fromLatin1(n)});
  Report r;
  r.source = QStringLiteral("Filas");
  r.detail = Band(BandKind::Detail, 6);
  r.detail->add(Element::expression(QStringLiteral("DETAILCOUNT"), {{0, 0}, QSizeF(10, 5)}));
  r.detail->add(Element::expression(QStringLiteral("RECORDNUMBER"), {{12, 0}, QSizeF(10, 5)}));
  r.detail->add(Element::field(QStringLiteral("NOMBRE"), {{24, 0}, QSizeF(10, 5)}));
  r.detail->add(Element::expression(
      QStringLiteral("ALLTRIM(STR(DETAILCOUNT)) + '/' + ALLTRIM(STR(PAGECOUNT))"),
      {{36, 0}, QSizeF(20, 5)}));
  r.detail->beforePrint = [](BandEvent& e) {
    e.print = e.source->value(QStringLiteral("NOMBRE")).toString() != QLatin1String("B");
  };
  r.summary = Band(BandKind::Summary, 6);
  r.summary->add(Element::expression(QStringLiteral("DETAILCOUNT"), {{0, 0}, QSizeF(10, 5)}));
  const Document doc = layoutReport(r, {{r.source, &rows}}, fixedMoment());
  ASSERT_EQ(doc.pageCount(), 1);
  EXPECT_EQ(doc.page(0).texts(), QStringList({"1", "1", "A", "1/1",  //
                                              "2", "3", "C", "2/1",  //
                                              "3", "4", "D", "3/1",  //
                                              "3"}));
}

}  // namespace
}  // namespace tav::report
