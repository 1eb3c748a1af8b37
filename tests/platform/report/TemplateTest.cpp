/*
 * Checks the report engine from template to page. A template, read from XML or built in code as a
 * Report, is laid out over named data sources into a Document of pages, which is then compared
 * item by item, read back as PDF text, drawn to an image or shown in a preview. The XML literal
 * and the Report built by hand below describe the same report, so a change to one needs the same
 * change in the other. Small plug-ins, a custom paint item and a page source that records requests
 * stand at the engine's extension points. Geometry is in millimetres until DeviceMap turns it into
 * pixels for a given resolution.
 */
#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>

#include "BuildFolders.h"
#include "ReportTestUtil.h"
#include "report/PageView.h"
#include "report/PreviewWindow.h"
#include "report/TemplateXml.h"
#include "report/TextMeasure.h"

using namespace tav::report;
using namespace tav::report::testing;

namespace {

// The raw string keeps the backslash in C:\TAV32P as it is, while &gt; is decoded by the XML
// reader, so the filter arrives as FALT > 0. Elements that give no font of their own are expected
// to come out in the report's Arial 9.
const char* kTemplate = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<report name="Faltas" source="Faltas">
  <page paper="A4" orientation="landscape" left="9" top="8" right="15" bottom="8"/>
  <font family="Arial" size="9"/>
  <dataset name="Faltas" database="C:\TAV32P" table="TEMPFA1" tag="NOMBRE" filter="FALT &gt; 0"/>
  <dataset name="Alumnos" database="TAVAliasDB" table="ALUMNOS" tag="EXPED" master="Faltas"
           masterFields="EXPED" detailFields="EXPED"/>
  <band kind="pageHeader" height="8" printOnFirstPage="false">
    <label x="0" y="0" width="100" height="5" text="Faltas (continuación)"/>
  </band>
  <band kind="title" height="10">
    <label x="0" y="0" width="200" height="8" text="Faltas de asistencia — ¿justificadas?" size="12" bold="true"/>
  </band>
  <group expression="GRUPO" newPage="true">
    <band kind="groupHeader" height="6">
      <expression x="0" y="0" width="100" height="5" text="'Grupo ' + GRUPO" frame="bottom"/>
    </band>
    <band kind="groupFooter" height="6">
      <expression x="0" y="0" width="100" height="5" text="'Suma: ' + SUM(FALT)"/>
    </band>
  </group>
  <band kind="detail" height="5">
    <field x="0" y="0" width="60" height="5" text="NOMBRE"/>
    <field x="65" y="0" width="15" height="5" text="FALT" align="right" format="0"/>
    <check x="85" y="0.5" width="4" height="4" text="FALT &gt; 10"/>
  </band>
  <band kind="pageFooter" height="6">
    <expression x="200" y="0" width="70" height="5" align="right" text="'Página ' + PAGENUMBER + ' de ' + PAGECOUNT"/>
  </band>
</report>
)xml";

// Builds by hand the report that kTemplate describes, leaving out the datasets: layout gets its
// rows from the sources passed to it, so they make no difference to the pages compared.
Report sameInCode() {
  Report r;
  r.name = "Faltas";
  r.source = "Faltas";
  r.page.orientation = Orientation::Landscape;
  r.page.margins = {9, 8, 15, 8};
  r.font.size = 9;
  // The template names this font once for the whole report; here it is set element by element,
  // because expectSamePages compares the font of each text item.
  const FontSpec f9{"Arial", 9};
  r.pageHeader = Band(BandKind::PageHeader, 8);
  r.pageHeader->printOnFirstPage = false;
  r.pageHeader->add(Element::label("Faltas (continuación)", QRectF(0, 0, 100, 5)).withFont(f9));
  r.title = Band(BandKind::Title, 10);
  // The template gives this label only a size and bold, so the family Arial has to come from the
  // report's font for the two to match.
  r.title->add(Element::label("Faltas de asistencia — ¿justificadas?", QRectF(0, 0, 200, 8)))
      .withFont({"Arial", 12, true});
  Group g;
  g.expression = "GRUPO";
  g.newPage = true;
  g.header = Band(BandKind::GroupHeader, 6);
  g.header->add(Element::expression("'Grupo ' + GRUPO", QRectF(0, 0, 100, 5)))
      .withFont(f9)
      .withFrame({false, true, false, false});
  g.footer = Band(BandKind::GroupFooter, 6);
  g.footer->add(Element::expression("'Suma: ' + SUM(FALT)", QRectF(0, 0, 100, 5))).withFont(f9);
  r.groups.push_back(g);
  r.detail = Band(BandKind::Detail, 5);
  r.detail->add(Element::field("NOMBRE", QRectF(0, 0, 60, 5))).withFont(f9);
  r.detail->add(Element::field("FALT", QRectF(65, 0, 15, 5)))
      .withFont(f9)
      .withAlign(HAlign::Right)
      .withFormat("0");
  r.detail->add(Element::checkMark("FALT > 10", QRectF(85, 0.5, 4, 4))).withFont(f9);
  r.pageFooter = Band(BandKind::PageFooter, 6);
  r.pageFooter
      ->add(
          Element::expression("'Página ' + PAGENUMBER + ' de ' + PAGECOUNT", QRectF(200, 0, 70, 5)))
      .withFont(f9)
      .withAlign(HAlign::Right);
  return r;
}

// Forty rows of group 1A followed by five of 1B, with the rows of a group kept together. FALT runs
// 0, 7, 14, 6, 13 and so on through all values from 0 to 14, so the check mark's condition FALT >
// 10 is met by some rows and not by others.
MemoryDataSource absences() {
  MemoryDataSource s({"GRUPO", "NOMBRE", "FALT"});
  for (int i = 0; i < 45; ++i)
    s.addRow({i < 40 ? "1A" : "1B", QString("Alumno Núñez %1").arg(i + 1), (i * 7) % 15});
  return s;
}

// Same primitives in the same places, texts and geometry alike.
void expectSamePages(const Document& a, const Document& b) {
  // The page and item counts are asserted because the loops index both documents with the same
  // numbers. A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(a.pageCount(), b.pageCount());
  for (int p = 0; p < a.pageCount(); ++p) {
    const auto& ia = a.pages[size_t(p)].items;
    const auto& ib = b.pages[size_t(p)].items;
    ASSERT_EQ(ia.size(), ib.size()) << "page " << p + 1;
    for (size_t i = 0; i < ia.size(); ++i) {
      // The kind must match before std::get below, which throws when the variant holds another
      // alternative.
      ASSERT_EQ(ia[i].index(), ib[i].index());
      // Text items are compared by lines, rectangle, font and alignment; for other kinds the
      // comparison is of their kind and place in the list.
      if (auto* ta = std::get_if<TextItem>(&ia[i])) {
        const auto& tb = std::get<TextItem>(ib[i]);
        EXPECT_EQ(ta->lines, tb.lines);
        EXPECT_EQ(ta->rect, tb.rect);
        EXPECT_TRUE(ta->font == tb.font) << ta->lines.join(' ').toStdString();
        EXPECT_EQ(ta->align, tb.align);
      }
    }
  }
}

TEST(Template, HandWrittenFileGivesTheSamePagesAsCode) {
  QString error;
  const auto loaded = readTemplateXml(kTemplate, &error);
  ASSERT_TRUE(loaded) << error.toStdString();
  // Each layout has its own source with equal rows, so nothing the first run does to its source
  // can reach the second.
  MemoryDataSource s1 = absences(), s2 = absences();
  const Document fromFile = layoutReport(*loaded, {{"Faltas", &s1}});
  const Document fromCode = layoutReport(sameInCode(), {{"Faltas", &s2}});
  // On a landscape A4 page, 210 mm less 16 of margins, 6 of page footer, 10 of title and 6 of
  // group header leaves 172 mm, at most 34 rows of 5 mm. The 40 rows of 1A therefore run on to
  // page 2, and newPage sends 1B to page 3.
  EXPECT_EQ(fromFile.pageCount(), 3);  // group 1A over two pages, 1B on its own
  expectSamePages(fromFile, fromCode);
  const QStringList pages = pdfPages(fromFile);
  ASSERT_EQ(pages.size(), 3);
  EXPECT_TRUE(inOrder(pages[0], {"Faltas de asistencia — ¿justificadas?", "Grupo 1A",
                                 "Alumno Núñez 1", "Página 1 de 3"}));
  // The page header has printOnFirstPage off, so its text may appear from page 2 onwards only.
  EXPECT_FALSE(pages[0].contains("continuación"));
  EXPECT_TRUE(
      inOrder(pages[1], {"Faltas (continuación)", "Alumno Núñez 40", "Suma: ", "Página 2 de 3"}));
  EXPECT_TRUE(
      inOrder(pages[2], {"Faltas (continuación)", "Grupo 1B", "Alumno Núñez 45", "Página 3 de 3"}));
  EXPECT_EQ(pdfText(fromFile), pdfText(fromCode));
}

TEST(Template, KeepsDatasetsForTheRunner) {
  QString error;
  auto r = readTemplateXml(kTemplate, &error);
  ASSERT_TRUE(r) << error.toStdString();
  ASSERT_EQ(r->datasets.size(), 2u);
  // The expected values follow the order name, database, table, tag, filter, master, master
  // fields, detail fields. A dataset without a master has the last three empty.
  EXPECT_EQ(r->datasets[0],
            (DatasetDef{"Faltas", "C:\\TAV32P", "TEMPFA1", "NOMBRE", "FALT > 0", "", {}, {}}));
  EXPECT_EQ(r->datasets[1].master, "Faltas");
  EXPECT_EQ(r->datasets[1].detailFields, QStringList{"EXPED"});
  // The hook can change a definition before it is opened, here swapping one database alias for
  // another; datasetsToOpen() gives the definitions with the hook applied, and those it does not
  // touch come through as read.
  r->beforeOpenDataset = [](DatasetDef& d) {
    if (d.database == "TAVAliasDB") d.database = "TavDatos";
  };
  EXPECT_EQ(r->datasetsToOpen()[1].database, "TavDatos");
  EXPECT_EQ(r->datasetsToOpen()[0].database, "C:\\TAV32P");
}

// A plug-in element with one property. Its type name is what a saved template holds to identify
// it, and the factory passed to readTemplate gets that name to create the object, which then
// receives its properties.
class Stamp : public ElementPlugin {
 public:
  QString typeName() const override { return "Sello"; }
  QMap<QString, QString> properties() const override { return {{"texto", text}}; }
  // The key must be the one properties() writes. A missing key gives an empty text, since
  // QMap::value returns a default-constructed string.
  void setProperties(const QMap<QString, QString>& p) override { text = p.value("texto"); }
  // Adds one text item filling the box, made of the stamp's text and the current row's NOMBRE. It
  // appends to out, which may already hold other primitives, and takes the line height from the
  // same font the item carries.
  void layout(const PluginContext& ctx, const QRectF& box,
              std::vector<Primitive>& out) const override {
    TextItem t;
    t.rect = box;
    t.lines = {text + " " + ctx.evaluate("NOMBRE").toString()};
    t.lineHeight = ctx.measure.lineHeightMm(t.font);
    out.push_back(t);
  }
  QString text;
};

// Fills a report with the less common parts, saves it, reads it back and compares. Values that
// should not be confused differ from each other, such as the four margins 5, 6, 7, 8, so that a
// swap on the way shows up.
TEST(Template, WritesAndReadsBackEverything) {
  Report r = sameInCode();
  r.page = PageSetup{PaperSize::Custom, Orientation::Portrait, 100, 150, {5, 6, 7, 8}};
  // The second pair of linked fields has different names, X and Y, so mixing up the master and
  // detail lists would be noticed.
  r.datasets.push_back(
      {"Notas", "TavDatos", "ALUMNOT", "EXPEDEVAL", "", "Faltas", {"EXPED", "X"}, {"EXPED", "Y"}});
  auto stamp = std::make_shared<Stamp>();
  // Angle brackets, ampersand and quotes all have a meaning in XML, so this text comes back intact
  // only if the writer escapes it.
  stamp->text = "Visto <bueno> & \"sellado\"";
  r.summary = Band(BandKind::Summary, 30);
  r.summary->add(Element::custom(stamp, QRectF(0, 0, 80, 5)));
  // The nine bytes begin with 0x89, which cannot start a UTF-8 character, so the data has to be
  // stored in an encoded form and not as plain text.
  r.summary->add(Element::image(QByteArray("\x89PNG fake", 9), QRectF(0, 6, 10, 10)));
  Element chart = Element::barChart(QRectF(20, 6, 50, 20));
  chart.chartValues = {{"1ª", 4.5}, {"2ª", 7}};
  r.summary->add(chart);
  // The line break matters: an XML reader turns a raw one inside an attribute into a space, so it
  // must be written in a way that survives.
  r.summary->add(Element::memo("'Línea 1\nLínea 2'", QRectF(0, 20, 50, 5)));
  // This element carries both a field name and a file name, and the checks below expect both back.
  r.summary->add(Element::imageFromField("Faltas.FOTO", QRectF(60, 20, 20, 25))).imageFile =
      "sin_foto.png";
  r.detail->columns = {3, 60, 5, ColumnOrder::DownThenAcross};
  SubDetail sub;
  sub.source = "Notas";
  sub.masterFields = {"EXPED"};
  sub.detailFields = {"EXPED"};
  sub.band = Band(BandKind::SubDetail, 4);
  sub.band->add(Element::field("NOTA", QRectF(10, 0, 10, 4)));
  r.subDetails.push_back(sub);

  // Returns null for a type it does not know, which is how a factory says that it cannot create
  // the element.
  const PluginFactory plugins = [](const QString& type) -> std::shared_ptr<ElementPlugin> {
    return type == "Sello" ? std::make_shared<Stamp>() : nullptr;
  };
  QTemporaryDir dir;
  const QString file = dir.filePath("faltas.tlf");
  QString error;
  ASSERT_TRUE(writeTemplate(r, file, &error)) << error.toStdString();
  const auto back = readTemplate(file, &error, plugins);
  ASSERT_TRUE(back) << error.toStdString();
  EXPECT_EQ(back->page, r.page);
  EXPECT_EQ(back->datasets, r.datasets);
  ASSERT_EQ(back->subDetails.size(), 1u);
  EXPECT_EQ(back->subDetails[0].masterFields, QStringList{"EXPED"});
  const auto& els = back->summary->elements;
  ASSERT_EQ(els.size(), 5u);
  // The static cast is valid because the factory above creates nothing but Stamp objects.
  EXPECT_EQ(std::static_pointer_cast<Stamp>(els[0].plugin)->text, stamp->text);
  EXPECT_EQ(els[1].imageData, QByteArray("\x89PNG fake", 9));
  EXPECT_EQ(els[2].chartValues, chart.chartValues);
  EXPECT_EQ(els[3].text, "'Línea 1\nLínea 2'");
  EXPECT_TRUE(els[3].stretch && els[3].wordWrap);
  EXPECT_EQ(els[4].text, "Faltas.FOTO");
  EXPECT_EQ(els[4].imageFile, "sin_foto.png");
  EXPECT_EQ(back->detail->columns, r.detail->columns);
  // Comparing the XML of both reports also reaches what the checks above leave out, such as the
  // groups and the title, as far as the writer puts it in the file.
  EXPECT_EQ(templateXml(*back), templateXml(r));  // a second save changes nothing

  // Without the factory the plug-in element is refused.
  EXPECT_FALSE(readTemplate(file, &error));
  EXPECT_TRUE(error.contains("Sello")) << error.toStdString();
}

TEST(Template, RejectsBrokenFilesWithALineNumber) {
  // The message is only a fragment, looked for inside the error text, so the rest of the wording
  // can change freely.
  struct Case {
    const char* xml;
    const char* message;
  };
  const Case cases[] = {
      {"<informe/>", "no es una plantilla"},
      {"<report><page paper=\"B5\"/></report>", "tamaño de papel desconocido"},
      {"<report><band kind=\"detail\" height=\"cinco\"/></report>", "no es un número"},
      {"<report><band kind=\"detail\" height=\"inf\"/></report>", "fuera de rango"},
      {"<report><font size=\"1e300\"/></report>", "fuera de rango"},
      {"<report><band kind=\"detail\" height=\"5\"><label width=\"-1e12\"/></band></report>",
       "fuera de rango"},
      {"<report><band kind=\"groupHeader\" height=\"5\"/></report>", "fuera de su grupo"},
      {"<report>\n<band kind=\"detail\" height=\"5\">\n<texto/></band></report>", "(línea 3)"},
      {"<report><group><band kind=\"groupHeader\"/></group></report>", "grupo sin expresión"},
      {"<report><band kind=\"detail\" height=\"5\">", "XML no válido"},
      {"<report><band kind=\"detail\" height=\"5\"><label stretch=\"quizá\"/></band></report>",
       "true ni false"},
      {"<report><band kind=\"detail\" height=\"5\" columns=\"2.5\"/></report>",
       "número de columnas no válido"},
      {"<report><band kind=\"detail\" height=\"5\" columns=\"0\"/></report>",
       "número de columnas no válido"},
      {"<report><band kind=\"pageHeader\" height=\"5\" columns=\"2\"/></report>",
       "no admite columnas"},
      {"<report><band kind=\"detail\" height=\"5\" columns=\"2\" "
       "columnOrder=\"diagonal\"/></report>",
       "orden de columnas desconocido"},
      {"<report><band kind=\"detail\" height=\"5\" columns=\"2\" columnSpacing=\"-3\"/></report>",
       "negativos"},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(readTemplateXml(c.xml, &error)) << c.xml;
    // The expected messages hold accented letters as UTF-8 bytes, hence the explicit conversion.
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.message)))
        << c.xml << " -> " << error.toStdString();
  }
  QString error;
  EXPECT_FALSE(readTemplate("/nonexistent/x.tla", &error));
  EXPECT_TRUE(error.contains("No se puede abrir"));
}

// Edges round the same way at every resolution: a 0.5 mm grid of boxes drawn at the
// screen's resolution covers exactly the pixels DeviceMap gives.
TEST(Render, EdgesLandOnThePixelsTheMapGives) {
  Document doc;
  doc.setup.paper = PaperSize::Custom;
  doc.setup.customWidth = 50;
  doc.setup.customHeight = 30;
  Page page;
  // Ten boxes side by side, each starting where the last one ends: 3.3 to 7.4 mm, 7.4 to 11.5 and
  // so on to 44.3. Red and black alternate so that a box reaching one pixel into its neighbour
  // changes a colour that is checked.
  for (int i = 0; i < 10; ++i)
    page.items.emplace_back(
        RectItem{QRectF(3.3 + i * 4.1, 5.7, 4.1, 7.9), 0, Qt::black, i % 2 ? Qt::black : Qt::red});
  doc.pages.push_back(page);
  for (int dpi : {kScreenDpi, 300}) {
    const QImage img = renderPageImage(doc, 0, dpi);
    const DeviceMap map(dpi);
    for (int i = 0; i < 10; ++i) {
      // At 300 dpi the shared edge at 7.4 mm falls at about 87.4 pixels, so both boxes must round
      // it alike or leave a gap or an overlap. The rectangle repeats the one used to build the
      // page and has to change with it.
      const QRect r = map.rect(QRectF(3.3 + i * 4.1, 5.7, 4.1, 7.9));
      const QRgb want = i % 2 ? qRgb(0, 0, 0) : qRgb(255, 0, 0);
      EXPECT_EQ(img.pixel(r.left(), r.top()), want) << dpi << " box " << i;
      // QRect's right() and bottom() are the last pixels inside the rectangle, so this corner must
      // still have the box's colour and right() + 1 below is the first pixel outside.
      EXPECT_EQ(img.pixel(r.right(), r.bottom()), want) << dpi << " box " << i;
      EXPECT_EQ(img.pixel(r.left(), r.top() - 1), qRgb(255, 255, 255)) << dpi << " box " << i;
      // Only the last box has blank paper on its right; the others touch the next box there.
      if (i == 9) {
        EXPECT_EQ(img.pixel(r.right() + 1, r.top()), qRgb(255, 255, 255)) << dpi;
      }
    }
  }
}

// Fills its whole box with blue, using the map it is given so that the millimetres land on the
// pixels of the device being drawn.
class Cross : public PaintItem {
 public:
  void paint(QPainter& p, const DeviceMap& map, const QRectF& r) const override {
    p.fillRect(map.rect(r), Qt::blue);
  }
};

TEST(Render, CustomPaintingAndThePreview) {
  Document doc;
  Page page;
  // The page is added twice below, and both copies share this one paint item through its
  // shared_ptr.
  page.items.emplace_back(CustomItem{QRectF(10, 10, 20, 20), std::make_shared<Cross>()});
  doc.pages.push_back(page);
  doc.pages.push_back(page);
  const QImage img = renderPageImage(doc, 0);
  const DeviceMap map(kScreenDpi);
  // The box runs from 10 to 30 mm both ways, so 20 mm is its middle, well away from any rounding
  // at the edges.
  EXPECT_EQ(img.pixel(map.px(20), map.px(20)), qRgb(0, 0, 255));

  PreviewWindow preview(doc, "Listado de alumnos");
  EXPECT_EQ(preview.currentPage(), 1);
  // The preview counts pages from 1, while renderPageImage counts them from 0.
  preview.goToPage(2);
  EXPECT_EQ(preview.currentPage(), 2);
  // There are only two pages, so asking for the ninth must leave the preview on the last one.
  preview.goToPage(9);
  EXPECT_EQ(preview.currentPage(), 2);
  preview.setZoom(2.0);
  EXPECT_DOUBLE_EQ(preview.zoom(), 2.0);
}

// A narrow preview (the whole page of a tall screen needs about 500 pixels) keeps its bar on one
// row: the buttons with a picture show it instead of their caption, and every button stays in
// view; a wide one shows the captions.
TEST(Render, ThePreviewBarFitsOneRowWhenNarrow) {
  Document doc;
  doc.pages.push_back(Page());
  PreviewWindow preview(doc, "Listado de alumnos");
  preview.show();
  const struct {
    int width;
    bool captions;
  } cases[] = {{1200, true}, {499, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    preview.resize(c.width, 700);
    // Lets the pending resize and layout events run; the buttons' positions are measured right
    // after.
    QApplication::processEvents();
    const QList<QToolButton*> buttons = preview.findChildren<QToolButton*>();
    // The search goes through all nested children, so a tool button added anywhere in the preview
    // changes this number, and one with a picture also the 6 further down.
    ASSERT_EQ(buttons.size(), 11);
    int top = INT_MAX, bottom = 0, lowest = INT_MAX;  // of the buttons' centres; their height
    int pictures = 0;
    for (QToolButton* b : buttons) {
      // Buttons may sit inside other widgets, so their position is first mapped to the preview's
      // coordinates.
      EXPECT_TRUE(preview.rect().contains(QRect(b->mapTo(&preview, QPoint()), b->size())))
          << b->text().toStdString();
      const int y = b->mapTo(&preview, b->rect().center()).y();
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      lowest = std::min(lowest, b->height());
      // A button that hides its caption needs a picture to show and a tool tip to say what it
      // does.
      if (b->toolButtonStyle() == Qt::ToolButtonIconOnly) {
        ++pictures;
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_FALSE(b->toolTip().isEmpty());
      }
    }
    // Centres are compared because buttons may differ in height; a spread smaller than the lowest
    // button means that none has moved to a second row.
    EXPECT_LT(bottom - top, lowest);  // one row
    EXPECT_EQ(pictures, c.captions ? 0 : 6);
    if (c.width == 499) uitest::saveScreenshot(&preview, "VistaPrevia-499");
  }
}

// Pages that note which of them were asked for.
class WatchedPages : public Pages {
 public:
  // Keeps a reference, so the document must outlive this object.
  explicit WatchedPages(const Document& doc) : doc_(doc) {}
  const PageSetup& pageSetup() const override { return doc_.setup; }
  int pageCount() const override { return doc_.pageCount(); }
  // The method is const, which is why the set it adds to is mutable. Indexes are noted from 0, as
  // the caller passes them.
  const Page& page(int index) const override {
    asked.insert(index);
    return doc_.page(index);
  }
  mutable QSet<int> asked;

 private:
  const Document& doc_;
};

TEST(Render, ThePreviewDrawsOnlyThePagesInView) {
  Document doc;
  // Large 60-point text leaves enough dark pixels on each page for the count further down to tell
  // a drawn page from a blank one.
  for (int i = 1; i <= 40; ++i) {
    Page page;
    TextItem t;
    t.rect = QRectF(20, 20, 170, 30);
    t.lines = {QString("Página %1").arg(i)};
    t.lineHeight = 25;
    t.font.size = 60;
    page.items.emplace_back(t);
    doc.pages.push_back(page);
  }
  WatchedPages pages(doc);
  PageView view(pages);
  view.resize(700, 500);
  view.show();
  view.fitToWidth();
  view.goToPage(23);
  EXPECT_EQ(view.currentPage(), 23);
  // Showing, fitting and moving may already have asked for pages, those at the start included.
  // Clearing here leaves only the requests made by the grab that follows, which paints the
  // viewport at once.
  pages.asked.clear();
  const QImage shot = view.viewport()->grab().toImage();
  // Page 23 (index 22) and at most its neighbours were drawn, nothing else.
  EXPECT_TRUE(pages.asked.contains(22));
  for (int i : pages.asked) EXPECT_LE(qAbs(i - 22), 1) << i;
  int dark = 0;
  // Looks at every second pixel both ways, a quarter of the picture, which is plenty for a
  // threshold of 100.
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) dark += qGray(shot.pixel(x, y)) < 60 ? 1 : 0;
  EXPECT_GT(dark, 100);  // the big page number is there
  // Changing the scale moves the pages under the viewport, yet the current page must stay the
  // same; fitInView() is held to this too, on the last page.
  view.setZoom(2);
  EXPECT_EQ(view.currentPage(), 23);
  view.goToPage(40);
  EXPECT_EQ(view.currentPage(), 40);
  view.fitInView();
  EXPECT_EQ(view.currentPage(), 40);

  // The preview takes pages kept in a file as well.
  MemoryDataSource s = pupils();
  Report r;
  r.source = "A";
  // A band 100 mm high makes a few rows fill several pages.
  r.detail = Band(BandKind::Detail, 100);
  r.detail->add(Element::field("NOMBRE", QRectF(0, 0, 60, 5)));
  // The laid-out pages are passed as a temporary, so the preview has to keep them itself for as
  // long as it shows them.
  PreviewWindow preview(layoutToFile(r, {{"A", &s}}), "Listado de alumnos");
  EXPECT_EQ(preview.pages().pageCount(), 3);
  preview.goToPage(3);
  EXPECT_EQ(preview.currentPage(), 3);
}

// The school's data sheet shows the logo kept in the centre's binary field, written there
// by the old program behind its 8-byte head.
TEST(Template, SchoolDataSheetShowsTheLogoFromTheCentresField) {
  QString error;
  const auto r = readTemplate(tavtest::sourceDir() + "/resources/programa/Centro.TLD", &error);
  ASSERT_TRUE(r) << error.toStdString();
  QImage logo(160, 120, QImage::Format_RGB32);
  // A new QImage has undefined contents, so it is painted white before the circle is drawn. The
  // circle's box, 120 wide from x = 20, puts its centre at (80, 60), the middle of the picture.
  logo.fill(Qt::white);
  {
    // The inner block ends the painter before the image is saved.
    QPainter p(&logo);
    p.setBrush(QColor(20, 60, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(20, 0, 120, 120));
  }
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  logo.save(&buffer, "BMP");
  // Makes a source with a single row: the callback returns true for row 0 and false afterwards,
  // which ends the data. The values are captured by copy because the callback is used after this
  // lambda has returned.
  auto oneRow = [](QVariantMap values) {
    return CallbackDataSource({}, [values](int i, QVariantMap& row) {
      row = values;
      return i == 0;
    });
  };
  CallbackDataSource centro = oneRow({{"NOMBRE", "IES Castillo de Peñafiel"},
                                      {"CIUDAD", "Peñafiel"},
                                      {"ANAGRAMA", withPictureHead(bmp)}});
  CallbackDataSource resumen = oneRow({{"NUM_PROFES", 2}});
  // The names must be those the template uses for its datasets, as that is how layout finds each
  // source.
  const Document doc = layoutReport(*r, {{"Centro", &centro}, {"Resumen", &resumen}});
  ASSERT_EQ(doc.pageCount(), 1);
  EXPECT_TRUE(inOrder(pdfText(doc), {"IES Castillo de Peñafiel", "Fecha:", "Datos del Centro",
                                     "Datos Generales", "Peñafiel", "Página 1 de 1"}));
  const QImage page = savePage(doc, 0, "report_Centro_logo");
  // The logo's middle, in its box at the top left of the body (15, 12; 24 x 20 mm).
  const DeviceMap map(100);
  // The middle of the box is at 27 and 22 mm, about pixel (106, 87) at 100 dpi. The circle's
  // centre falls there, far from its edge, so scaling the logo into the box does not blend the
  // colour with white.
  EXPECT_EQ(QColor(page.pixel(map.px(15 + 12), map.px(12 + 10))), QColor(20, 60, 160));
}

}  // namespace
