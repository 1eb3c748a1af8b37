/*
 * Checks the report engine from end to end: reports built in code or read from template XML are
 * laid out over in-memory rows, then read back as PDF text, page images or saved page files. Most
 * PDF tests share the report from listing() and the rows from listingRows(), and the tests of
 * templates parse theirs through fromXml(). Expected values such as averages, counts and page
 * breaks follow from those rows, so changing the shared report or data shifts several tests at
 * once. The last tests lay the same report out in memory and to a page file and compare the two,
 * then check that a page file returns its items unchanged.
 */
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include "BuildFolders.h"
#include "ReportTestUtil.h"
#include "report/TemplateXml.h"

using namespace tav::report;
using namespace tav::report::testing;

namespace {

// A listing of pupils by course as the listing forms print them.
Report listing() {
  Report r;
  r.name = "Listado";
  r.source = "Alumnos";
  r.page.margins = {15, 12, 15, 12};
  Band title(BandKind::Title, 12);
  title.add(Element::label("¿Quién repite curso? Año académico 2024-2025", QRectF(0, 0, 180, 8)))
      .withFont({"Arial", 14, true});
  r.title = title;
  Band head(BandKind::ColumnHeader, 7);
  head.add(Element::label("Alumno", QRectF(0, 0, 70, 6)).withFrame({false, true, false, false}));
  head.add(Element::label("Nacimiento", QRectF(75, 0, 30, 6)));
  head.add(Element::label("Nota", QRectF(110, 0, 20, 6)).withAlign(HAlign::Right));
  r.columnHeader = head;
  // A group starts a new header whenever CURSO changes between rows, so rows of one course must
  // come together. The footer averages the group alone: 7.5 and 5 in course 1A give 6,25.
  Group g;
  g.expression = "CURSO";
  // The header has to hold a band before the arrow can reach into it to add elements; the same
  // goes for the footer.
  g.header = Band(BandKind::GroupHeader, 7);
  g.header->add(Element::expression("'Curso: ' + CURSO", QRectF(0, 1, 100, 5))).font.bold = true;
  g.footer = Band(BandKind::GroupFooter, 7);
  g.footer->add(
      Element::expression("'Media del curso: ' + STR(AVG(NOTA), 5, 2)", QRectF(0, 0, 130, 5)));
  r.groups.push_back(g);
  Band detail(BandKind::Detail, 5);
  detail.add(Element::field("NOMBRE", QRectF(0, 0, 70, 5)));
  detail.add(Element::field("FECHA", QRectF(75, 0, 30, 5)));
  detail.add(
      Element::field("NOTA", QRectF(110, 0, 20, 5)).withFormat("0.00").withAlign(HAlign::Right));
  detail.add(Element::checkMark("REPITE", QRectF(140, 0.5, 4, 4)));
  r.detail = detail;
  Band summary(BandKind::Summary, 12);
  // The memo below is 5 mm high and ends exactly at the band's 12 mm, so text of several lines
  // needs a band that may grow.
  summary.stretch = true;
  summary.add(Element::expression("'Total de alumnos: ' + COUNT()", QRectF(0, 2, 100, 5)));
  summary.add(Element::memo("'Observaciones: ' + OBS", QRectF(0, 7, 90, 5)));
  r.summary = summary;
  Band foot(BandKind::PageFooter, 8);
  foot.add(Element::line(QRectF(0, 0, 180, 0)));
  // PAGECOUNT is settled only once the last page is laid out, so this text makes every page depend
  // on the finished layout.
  foot.add(
          Element::expression("'Página ' + PAGENUMBER + ' de ' + PAGECOUNT", QRectF(120, 2, 60, 5)))
      .withAlign(HAlign::Right);
  r.pageFooter = foot;
  return r;
}

// Repeats the five base pupils the given number of times, numbering each copy in the name so that
// every row can be told apart. One copy gives 5 rows, 30 give 150.
MemoryDataSource listingRows(int copies) {
  MemoryDataSource s({"CURSO", "NOMBRE", "NOTA", "FECHA", "REPITE", "OBS"});
  const MemoryDataSource base = pupils();
  // Long enough not to fit on one line of the 90 mm memo in the summary, which the wrapping check
  // relies on.
  const QString obs =
      "la tutora revisará en la próxima evaluación las faltas sin justificar y los "
      "cuadernos de los alumnos que no han entregado las tareas de recuperación";
  // The course is the outer loop so that all copies of a course are consecutive. With the copies
  // outside, the courses would alternate and each would be printed as several small groups.
  for (const char* course : {"1A", "1B", "2A"})
    for (int c = 0; c < copies; ++c)
      for (int i = 0; i < 5; ++i)
        if (base.at(i, "CURSO").toString() == course)
          s.addRow({course, QString("%1 %2").arg(base.at(i, "NOMBRE").toString()).arg(c + 1),
                    base.at(i, "NOTA"), base.at(i, "FECHA"), base.at(i, "REPITE"), obs});
  return s;
}

// Covers the path from data to printed text: the order of the bands, accents, day-first dates and
// the decimal comma that the 0.00 format yields, as in 7,50.
TEST(Pdf, ListingReadsBackInOrderWithSpanishText) {
  MemoryDataSource s = listingRows(1);
  const Document doc = layoutReport(listing(), {{"Alumnos", &s}});
  const QString text = pdfText(doc);
  EXPECT_TRUE(inOrder(text, {"¿Quién repite curso? Año académico 2024-2025",
                             "Alumno",
                             "Nacimiento",
                             "Nota",
                             "Curso: 1A",
                             "Ana Pérez 1",
                             "04/03/2012",
                             "7,50",
                             "Íñigo Muñoz 1",
                             "20/11/2012",
                             "5,00",
                             "Media del curso: 6,25",
                             "Curso: 1B",
                             "Begoña Ruiz 1",
                             "Curso: 2A",
                             "Óscar Núñez 1",
                             "Lucía Ávila 1",
                             "Media del curso: 5,00",
                             "Total de alumnos: 5",
                             "Observaciones: la tutora",
                             "Página 1 de 1"}));
  // The memo wrapped: its last words are on a later line than its first.
  const QStringList lines = text.split('\n');
  // Starting at -1 makes a missing text fail: without the first words the first check fails, and
  // without the last ones last stays at -1 and cannot be greater than first.
  int first = -1, last = -1;
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].contains("Observaciones:")) first = i;
    if (lines[i].contains("recuperación")) last = i;
  }
  EXPECT_GE(first, 0);
  EXPECT_GT(last, first);
}

TEST(Pdf, PagesBreakAndCountThemselves) {
  MemoryDataSource s = listingRows(30);  // 150 rows
  const Document doc = layoutReport(listing(), {{"Alumnos", &s}});
  const QStringList pages = pdfPages(doc);
  ASSERT_EQ(pages.size(), doc.pageCount());
  // At least three pages guarantees a middle page, one that carries neither the title nor the end
  // of the listing.
  ASSERT_GE(pages.size(), 3);
  for (int p = 0; p < pages.size(); ++p) {
    EXPECT_TRUE(pages[p].contains(QString("Página %1 de %2").arg(p + 1).arg(pages.size()))) << p;
    // The title band belongs to the first page alone, so its text must be present there and absent
    // from the rest.
    EXPECT_EQ(pages[p].contains("¿Quién repite"), p == 0);
  }
  // Joining the pages lets the order be checked across page breaks: the last copy of one course
  // must come before the header of the next, and the total is 5 pupils by 30 copies.
  EXPECT_TRUE(inOrder(pages.join('\n'),
                      {"Ana Pérez 1", "Ana Pérez 30", "Íñigo Muñoz 30", "Curso: 1B",
                       "Begoña Ruiz 30", "Curso: 2A", "Lucía Ávila 30", "Total de alumnos: 150"}));
}

// Writes the report built in code as XML, reads it back and lays out both, so a property lost on
// the way shows up as a difference in pages or text.
TEST(Pdf, TemplateGivesTheSamePagesAsCode) {
  // Each layout gets its own source with equal rows, so that reading one does not move the other.
  MemoryDataSource s1 = listingRows(12), s2 = listingRows(12);
  const Report code = listing();
  QString error;
  const std::optional<Report> loaded = readTemplateXml(templateXml(code), &error);
  ASSERT_TRUE(loaded) << error.toStdString();
  const Document a = layoutReport(code, {{"Alumnos", &s1}});
  const Document b = layoutReport(*loaded, {{"Alumnos", &s2}});
  ASSERT_EQ(a.pageCount(), b.pageCount());
  EXPECT_EQ(pdfText(a), pdfText(b));
}

TEST(Pdf, SavesAPageForReview) {
  MemoryDataSource s = listingRows(2);
  const Document doc = layoutReport(listing(), {{"Alumnos", &s}});
  const QImage page = renderPageImage(doc, 0, 150);
  const QString file = tavtest::binaryDir() + "/report_listing_page1.png";
  ASSERT_TRUE(page.save(file));
  // Something was drawn in the title's place and the rest of the paper is white.
  const DeviceMap map(150);
  // The area scanned is the title's: 8 mm down from the 12 mm top margin, and across from the 15
  // mm left margin. A pixel counts as dark when its grey is under 128.
  int dark = 0;
  for (int y = map.px(12); y < map.px(20); ++y)
    for (int x = map.px(15); x < map.px(100); ++x) dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
  // A low threshold rather than an exact count, since the number of dark pixels varies with the
  // font and its smoothing.
  EXPECT_GT(dark, 200);
  // The content starts at 15 mm and is 180 mm wide, so it ends at 195 mm; a point 205 mm across
  // lies in the right margin and must be blank.
  EXPECT_EQ(page.pixel(map.px(205), map.px(150)), qRgb(255, 255, 255));
}

TEST(Pdf, ExportToAFolderThatDoesNotExistFails) {
  Document doc;
  // One blank page gives the export something to write, so that the failure comes from the path.
  doc.pages.emplace_back();
  QString error;
  EXPECT_FALSE(exportPdf(doc, "/nonexistent-folder/x.pdf", &error));
  EXPECT_TRUE(error.contains("No se puede crear")) << error.toStdString();
}

// ---- templates that need the newer parts of the engine ----

std::optional<Report> fromXml(const QString& xml) {
  QString error;
  std::optional<Report> r = readTemplateXml(xml.toUtf8(), &error);
  // EXPECT is used because the ASSERT macros return without a value and cannot be used in a
  // function that returns one. Callers must therefore assert the result before dereferencing it.
  EXPECT_TRUE(r) << error.toStdString();
  return r;
}

TEST(Pdf, AMemoLongerThanAPageContinuesOnTheNextPages) {
  const auto r = fromXml(R"(<report name="Observaciones" source="Alumnos">
  <page paper="A4" left="15" top="12" right="15" bottom="12"/>
  <font family="Arial" size="10"/>
  <band kind="pageHeader" height="10">
    <label x="0" y="0" width="180" height="7" text="Observaciones del alumnado" size="13" bold="true"/>
  </band>
  <band kind="detail" height="7" stretch="true">
    <field x="0" y="1" width="40" height="5" text="NOMBRE" bold="true"/>
    <memo x="42" y="1" width="138" height="5" text="OBS" frame="left"/>
  </band>
  <band kind="pageFooter" height="8">
    <expression x="0" y="2" width="180" height="5" align="center" text="'Página ' + PAGENUMBER + ' de ' + PAGECOUNT"/>
  </band>
</report>)");
  ASSERT_TRUE(r);
  QString memo;
  // The marks are padded to three digits so that none is the start of another: unpadded, a search
  // for nota1 would also find nota10.
  for (int i = 1; i <= 420; ++i)
    memo += QString("nota%1 sobre el trabajo en clase y la convivencia con sus compañeros; ")
                .arg(i, 3, 10, QChar('0'));
  MemoryDataSource s({"NOMBRE", "OBS"});
  s.addRow({"Ana Pérez", "Trabaja bien y participa."});
  s.addRow({"Íñigo Muñoz", memo.trimmed()});
  s.addRow({"Lucía Ávila", "Debe entregar las tareas a tiempo."});
  const Document doc = layoutReport(*r, {{"Alumnos", &s}});
  const QStringList pages = pdfPages(doc);
  ASSERT_GE(pages.size(), 3);
  ASSERT_EQ(pages.size(), doc.pageCount());
  // The short rows before and after the long memo show that it starts after the previous pupil and
  // that the next one waits until it has ended.
  QStringList order = {"Ana Pérez", "Íñigo Muñoz"};
  for (int i = 1; i <= 420; ++i) order << QString("nota%1").arg(i, 3, 10, QChar('0'));
  order << "Lucía Ávila"
        << "Debe entregar las tareas a tiempo.";
  EXPECT_TRUE(inOrder(pages.join('\n'), order));
  for (int p = 0; p < pages.size(); ++p) {
    EXPECT_TRUE(pages[p].contains("Observaciones del alumnado")) << p;
    EXPECT_TRUE(pages[p].contains(QString("Página %1 de %2").arg(p + 1).arg(pages.size()))) << p;
    // The memo goes on under the header of every page, each line of it once.
    EXPECT_TRUE(p == 0 || pages[p].contains(QString("nota"))) << p;
  }
  // The name is printed where the row begins and is not repeated on the pages where its memo
  // continues.
  EXPECT_EQ(pages.join('\n').count("Íñigo Muñoz"), 1);
  EXPECT_EQ(pages.join('\n').count("nota200 "), 1);
  savePage(doc, 0, "report_memo_page1");
  savePage(doc, 1, "report_memo_page2");
}

// Address labels three to a row on A4, 63 x 38 mm with 5 mm between columns.
const char* kLabels = R"(<report name="Etiquetas" source="Alumnos">
  <page paper="A4" left="8" top="12" right="8" bottom="12"/>
  <font family="Arial" size="9"/>
  <band kind="detail" height="38" columns="3" columnWidth="61" columnSpacing="3.5" columnOrder="%1">
    <rectangle x="0" y="1" width="61" height="36" penWidth="0.2"/>
    <field x="3" y="4" width="55" height="5" text="NOMBRE" bold="true" size="10"/>
    <field x="3" y="11" width="55" height="5" text="DIRECCION"/>
    <expression x="3" y="16" width="55" height="5" text="CP + ' ' + CIUDAD"/>
  </band>
</report>)";

// Seven rows of 38 mm take 266 mm of the 273 mm left between the margins of an A4 page, and an
// eighth would need 304 mm, so 25 labels fill one page and start another.
TEST(Pdf, LabelSheetInThreeColumnsFilledEitherWay) {
  MemoryDataSource s({"NOMBRE", "DIRECCION", "CP", "CIUDAD"});
  for (int i = 1; i <= 25; ++i)
    s.addRow({QString("Alumno %1").arg(i, 2, 10, QChar('0')), QString("C/ Mayor, %1").arg(i),
              "28013", i % 2 ? "Madrid" : "Alcalá de Henares"});
  // Seven rows of three on a page: 21 labels, then 4 on the second page.
  struct Case {
    const char* order;
    QStringList firstLine;   // the names on the first row of page 1, left to right
    QStringList secondPage;  // page 2's names on its first row
  };
  // Going down first, column one holds 01 to 07, so the top row reads 01, 08, 15. The second
  // page's four labels then all fit in its first column, leaving 22 alone on the top row.
  const Case cases[] = {
      {"acrossThenDown",
       {"Alumno 01", "Alumno 02", "Alumno 03"},
       {"Alumno 22", "Alumno 23", "Alumno 24"}},
      {"downThenAcross", {"Alumno 01", "Alumno 08", "Alumno 15"}, {"Alumno 22"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    const auto r = fromXml(QString::fromLatin1(kLabels).arg(QLatin1String(c.order)));
    ASSERT_TRUE(r);
    // Both cases read the same source, so it is rewound before each layout.
    s.first();
    const Document doc = layoutReport(*r, {{"Alumnos", &s}});
    const QStringList pages = pdfPages(doc);
    ASSERT_EQ(pages.size(), 2);
    for (int p = 0; p < 2; ++p) {
      const QStringList& expected = p == 0 ? c.firstLine : c.secondPage;
      QString line;
      // Finds the text line holding the first expected name. If there is none, line stays empty
      // and the count below fails.
      for (const QString& l : pages[p].split('\n'))
        if (l.contains(expected.first())) line = l;
      EXPECT_TRUE(inOrder(line, expected)) << pages[p].toStdString();
      // The count rules out extra labels on the row, which the order check alone would not show.
      EXPECT_EQ(line.count("Alumno"), expected.size()) << line.toStdString();
    }
    // Every label once, with its address under it.
    const QString all = pages.join('\n');
    for (int i = 1; i <= 25; ++i)
      EXPECT_EQ(all.count(QString("Alumno %1").arg(i, 2, 10, QChar('0'))), 1) << i;
    EXPECT_EQ(all.count("C/ Mayor,"), 25);
    // Even numbers get this city, and there are 12 of them from 1 to 25.
    EXPECT_EQ(all.count("28013 Alcalá de Henares"), 12);
    savePage(doc, 0, QString("report_labels_%1").arg(QLatin1String(c.order)));
  }
}

TEST(Pdf, PagesWrittenToAFileGiveTheSamePdf) {
  // Page counts, group totals filled in after their page was written, a logo on every page.
  Report r = listing();
  QImage logo(60, 30, QImage::Format_RGB32);
  logo.fill(QColor(200, 30, 30));
  QByteArray png;
  // The logo is encoded to PNG in memory, as the image element takes the encoded bytes; the buffer
  // must be open for writing before the save.
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  logo.save(&buffer, "PNG");
  Band head(BandKind::PageHeader, 12);
  head.add(Element::image(png, QRectF(0, 0, 20, 10)));
  head.add(Element::expression("'Alumnos en la página: ' + COUNT()", QRectF(30, 0, 100, 5)));
  r.pageHeader = head;
  // The same COUNT() gives the pupils of the group here and those of the page in the page header.
  // Here it is printed above the rows it counts, so its value is known only after they have been
  // read.
  r.groups[0].header->add(
      Element::expression("'(' + COUNT() + ' alumnos)'", QRectF(100, 1, 40, 5)));
  // With 40 copies, courses 1A and 2A have two pupils each and so 80 rows, while 1B has one pupil
  // and 40 rows.
  MemoryDataSource a = listingRows(40), b = listingRows(40);
  const Document inMemory = layoutReport(r, {{"Alumnos", &a}});
  const PageFile onDisk = layoutToFile(r, {{"Alumnos", &b}});
  ASSERT_GE(onDisk.pageCount(), 4);
  ASSERT_EQ(onDisk.pageCount(), inMemory.pageCount());
  const QString text = pdfText(onDisk);
  EXPECT_EQ(text, pdfText(inMemory));
  EXPECT_TRUE(inOrder(text, {"Curso: 1A", "(80 alumnos)", "Curso: 1B", "(40 alumnos)", "Curso: 2A",
                             "(80 alumnos)"}));
  // Each page header counts the pupils printed on its page.
  for (const QString& page : pdfPages(onDisk)) {
    const QRegularExpressionMatch m =
        QRegularExpression("Alumnos en la página: (\\d+)").match(page);
    ASSERT_TRUE(m.hasMatch()) << page.toStdString();
    // Each printed pupil is a surname followed by its copy number, so counting those matches gives
    // the rows on the page independently of the engine's own count.
    EXPECT_EQ(m.captured(1).toInt(),
              page.count(QRegularExpression("(Pérez|Muñoz|Ruiz|Núñez|Ávila) \\d+")));
  }
  EXPECT_EQ(pdfImageCount(onDisk), onDisk.pageCount());
  // Comparing the rendered images also catches differences that the text cannot show, such as
  // positions, lines, fonts and the logo.
  for (int p = 0; p < onDisk.pageCount(); ++p)
    EXPECT_EQ(renderPageImage(onDisk, p), renderPageImage(inMemory, p)) << p;
}

// A page written to the page file comes back as it was given, item by item: fonts and colours
// (an invalid one included), texts (an empty line, a null line, accents), geometry and flags;
// pages read in any order, and a text set after its page was written.
TEST(PageFile, KeepsEveryKindOfItemAsGiven) {
  QImage logo(4, 3, QImage::Format_RGB32);
  logo.fill(Qt::darkGreen);
  FontSpec negrita;
  negrita.family = "DejaVu Sans";
  negrita.size = 14.5;
  negrita.bold = negrita.underline = true;
  Page a;
  // Values are chosen away from the likely defaults, and the colour is partly transparent, so that
  // a field left out in writing or reading is noticed.
  a.items.emplace_back(TextItem{QRectF(1.25, 2.5, 60, 5), {"Muñoz Íñigo", "", QString()}, 4.5,
                                negrita, HAlign::Right, VAlign::Bottom, QColor(10, 20, 30, 40),
                                true});
  a.items.emplace_back(LineItem{QPointF(0.1, 0.2), QPointF(100.3, 0.2), 0.35, Qt::red});
  a.items.emplace_back(RectItem{QRectF(5, 6, 7, 8), 0, Qt::blue, QColor()});
  a.items.emplace_back(ImageItem{QRectF(9, 10, 11, 12), logo, false});
  a.items.emplace_back(CheckItem{QRectF(13, 14, 4, 4), true, false, Qt::gray});
  a.items.emplace_back(CustomItem{QRectF(15, 16, 17, 18), nullptr});
  Page b;
  b.items.emplace_back(TextItem{QRectF(0, 0, 10, 5), {"Página 2 de #"}, 4, FontSpec()});
  PageFile file;
  file.append(a);
  file.append(b);
  // Page and item are counted from zero: this replaces the text of the first item on the second
  // page, after that page has been appended.
  file.setLines(1, 0, {"Página 2 de 2"});

  // The second page is read before the first, which shows that reading does not depend on the
  // order of writing.
  EXPECT_EQ(std::get<TextItem>(file.page(1).items.at(0)).lines, QStringList{"Página 2 de 2"});
  EXPECT_EQ(std::get<TextItem>(file.page(1).items.at(0)).font, FontSpec());
  const Page& leida = file.page(0);
  // Asserted because the items are then reached by index. Each std::get below also checks the kind
  // of item, as it throws when the variant holds another type.
  ASSERT_EQ(leida.items.size(), a.items.size());
  const auto& t = std::get<TextItem>(leida.items[0]);
  EXPECT_EQ(t.rect, QRectF(1.25, 2.5, 60, 5));
  EXPECT_EQ(t.lines, (QStringList{"Muñoz Íñigo", "", QString()}));
  // Qt compares a null string and an empty one as equal, so the list comparison above cannot tell
  // them apart and both are checked here.
  EXPECT_TRUE(t.lines[2].isNull());
  EXPECT_FALSE(t.lines[1].isNull());
  EXPECT_EQ(t.lineHeight, 4.5);
  EXPECT_EQ(t.font, negrita);
  EXPECT_EQ(t.align, HAlign::Right);
  EXPECT_EQ(t.valign, VAlign::Bottom);
  EXPECT_EQ(t.color, QColor(10, 20, 30, 40));
  EXPECT_TRUE(t.clip);
  const auto& l = std::get<LineItem>(leida.items[1]);
  EXPECT_EQ(l.from, QPointF(0.1, 0.2));
  EXPECT_EQ(l.to, QPointF(100.3, 0.2));
  EXPECT_EQ(l.width, 0.35);
  EXPECT_EQ(l.color, QColor(Qt::red));
  const auto& r = std::get<RectItem>(leida.items[2]);
  EXPECT_EQ(r.rect, QRectF(5, 6, 7, 8));
  EXPECT_EQ(r.penWidth, 0);
  EXPECT_EQ(r.penColor, QColor(Qt::blue));
  // The fill was given as an invalid colour, and it must come back invalid and not as black or
  // another real colour.
  EXPECT_FALSE(r.fill.isValid());
  const auto& img = std::get<ImageItem>(leida.items[3]);
  EXPECT_EQ(img.rect, QRectF(9, 10, 11, 12));
  EXPECT_EQ(img.image, logo);
  EXPECT_FALSE(img.keepAspect);
  const auto& c = std::get<CheckItem>(leida.items[4]);
  EXPECT_EQ(c.rect, QRectF(13, 14, 4, 4));
  EXPECT_TRUE(c.checked);
  EXPECT_FALSE(c.box);
  EXPECT_EQ(c.color, QColor(Qt::gray));
  // The item was stored with a null pointer as its second value, so its rectangle is what there is
  // to compare.
  EXPECT_EQ(std::get<CustomItem>(leida.items[5]).rect, QRectF(15, 16, 17, 18));
}

}  // namespace
