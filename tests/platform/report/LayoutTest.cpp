#include <QRegularExpression>
#include <QTemporaryDir>

#include "ReportTestUtil.h"
#include "report/Picture.h"
#include "report/Variables.h"
#include "report/TextMeasure.h"

using namespace tav::report;
using namespace tav::report::testing;

namespace {

Band band(BandKind kind, double height, std::initializer_list<Element> elements) {
  Band b(kind, height);
  for (const Element& e : elements) b.add(e);
  return b;
}

Element text(const QString& expr, double x = 0, double w = 120) {
  return Element::expression(expr, QRectF(x, 0, w, 5));
}

// A class list grouped by course with totals per course and for the report.
Report classList() {
  Report r;
  r.source = "Alumnos";
  r.title = band(BandKind::Title, 10, {Element::label("LISTADO DE ALUMNOS", QRectF(0, 0, 150, 8))});
  r.pageHeader =
      band(BandKind::PageHeader, 6, {Element::label("Colegio San José", QRectF(0, 0, 100, 5))});
  r.columnHeader = band(BandKind::ColumnHeader, 6,
                        {Element::label("Nombre", QRectF(0, 0, 60, 5)),
                         Element::label("Nota", QRectF(70, 0, 20, 5))});
  Group g;
  g.expression = "CURSO";
  g.header = band(BandKind::GroupHeader, 6, {text("'Curso ' + CURSO")});
  g.footer = band(
      BandKind::GroupFooter, 6,
      {text("'Alumnos de ' + CURSO + ': ' + STR(COUNT(), 1) + ', media ' + STR(AVG(NOTA), 4, 2)")});
  r.groups.push_back(g);
  r.detail = band(
      BandKind::Detail, 5,
      {Element::field("NOMBRE", QRectF(0, 0, 60, 5)),
       Element::field("NOTA", QRectF(70, 0, 20, 5)).withFormat("0.00").withAlign(HAlign::Right)});
  r.summary = band(BandKind::Summary, 6,
                   {text("'Total: ' + STR(COUNT(), 1) + ' alumnos, suma ' + SUM(NOTA)")});
  r.pageFooter = band(BandKind::PageFooter, 6,
                      {text("'Página ' + STR(PAGENUMBER, 1) + ' de ' + STR(PAGECOUNT, 1)")});
  return r;
}

Document run(const Report& r, DataSource& s, const QString& name = "Alumnos") {
  return layoutReport(r, DataSources{{name, &s}});
}

TEST(Layout, BandsAndGroupsInOrderWithTotals) {
  MemoryDataSource s = pupils();
  const Document doc = run(classList(), s);
  ASSERT_EQ(doc.pageCount(), 1);
  EXPECT_EQ(doc.pages[0].texts(), (QStringList{"Colegio San José",
                                               "LISTADO DE ALUMNOS",
                                               "Nombre",
                                               "Nota",
                                               "Curso 1A",
                                               "Ana Pérez",
                                               "7,50",
                                               "Íñigo Muñoz",
                                               "5,00",
                                               "Alumnos de 1A: 2, media 6,25",
                                               "Curso 1B",
                                               "Begoña Ruiz",
                                               "9,25",
                                               "Alumnos de 1B: 1, media 9,25",
                                               "Curso 2A",
                                               "Óscar Núñez",
                                               "4,00",
                                               "Lucía Ávila",
                                               "6,00",
                                               "Alumnos de 2A: 2, media 5,00",
                                               "Total: 5 alumnos, suma 31,75",
                                               "Página 1 de 1"}));
}

TEST(Layout, PageBreaksRepeatHeadersAndNumberPages) {
  MemoryDataSource s({"CURSO", "NOMBRE", "NOTA"});
  for (int i = 1; i <= 120; ++i)
    s.addRow(
        {i <= 60 ? "1A" : "1B", QString("Alumno %1").arg(i, 3, 10, QChar('0')), double(i % 10)});
  Report r = classList();
  r.pageHeader->printOnFirstPage = false;
  const Document doc = run(r, s);
  ASSERT_GE(doc.pageCount(), 3);
  QStringList numbers;
  double lastBottom = 0;
  for (int p = 0; p < doc.pageCount(); ++p) {
    const QStringList t = doc.pages[size_t(p)].texts();
    EXPECT_EQ(t.contains("Colegio San José"), p > 0) << "page header, page " << p + 1;
    EXPECT_TRUE(t.contains("Nombre")) << "column header, page " << p + 1;
    numbers << t.last();
    // Nothing crosses into the page footer's space.
    for (const Primitive& item : doc.pages[size_t(p)].items)
      if (auto* ti = std::get_if<TextItem>(&item); ti && !ti->lines.first().startsWith("Página"))
        lastBottom = qMax(lastBottom, ti->rect.bottom());
  }
  EXPECT_LE(lastBottom, 297 - 10 - 6 + 1e-6);
  for (int p = 0; p < doc.pageCount(); ++p)
    EXPECT_EQ(numbers[p], QString("Página %1 de %2").arg(p + 1).arg(doc.pageCount()));
  // Every row printed once, in order.
  QStringList rows;
  for (const QString& t : allTexts(doc))
    if (t.startsWith("Alumno ")) rows << t;
  ASSERT_EQ(rows.size(), 120);
  EXPECT_EQ(rows.first(), "Alumno 001");
  EXPECT_EQ(rows.last(), "Alumno 120");
}

TEST(Layout, GroupOptionsNewPageAndKeepTogether) {
  struct Case {
    const char* name;
    bool newPage, keepTogether;
    int rowsA, rowsB;
    int pages;
    int pageOfB;  // page (1-based) where "Curso B" lands
  };
  // 5 mm rows: about 50 fit on a page of this report.
  const Case cases[] = {
      {"plain", false, false, 10, 10, 1, 1},
      {"new page", true, false, 10, 10, 2, 2},
      {"kept together moves the group", false, true, 40, 20, 2, 2},
      {"too big to keep flows on", false, true, 40, 80, 3, 1},
  };
  for (const Case& c : cases) {
    MemoryDataSource s({"CURSO", "NOMBRE", "NOTA"});
    for (int i = 0; i < c.rowsA; ++i) s.addRow({"A", QString("a%1").arg(i), 1});
    for (int i = 0; i < c.rowsB; ++i) s.addRow({"B", QString("b%1").arg(i), 1});
    Report r = classList();
    r.groups[0].newPage = c.newPage;
    r.groups[0].keepTogether = c.keepTogether;
    const Document doc = run(r, s);
    EXPECT_EQ(doc.pageCount(), c.pages) << c.name;
    int pageOfB = 0;
    for (int p = 0; p < doc.pageCount() && !pageOfB; ++p)
      if (doc.pages[size_t(p)].texts().contains("Curso B")) pageOfB = p + 1;
    EXPECT_EQ(pageOfB, c.pageOfB) << c.name;
    EXPECT_EQ(allTexts(doc).filter(QRegularExpression("^[ab]\\d+$")).size(), c.rowsA + c.rowsB)
        << c.name;
  }
}

TEST(Layout, MemoWrapsAndStretchesItsBand) {
  MemoryDataSource s({"NOMBRE", "OBS"});
  const QString longText =
      "El alumno muestra interés por la asignatura y participa en clase con regularidad; "
      "debe mejorar la presentación de los cuadernos y la puntualidad en la entrega de tareas.";
  s.addRow({"Ana", longText});
  s.addRow({"Luis", "Bien."});
  Report r;
  r.source = "A";
  Band detail(BandKind::Detail, 6);
  detail.stretch = true;
  detail.add(Element::field("NOMBRE", QRectF(0, 0, 30, 5)));
  detail.add(Element::memo("OBS", QRectF(35, 0, 60, 5)));
  r.detail = detail;
  const Document doc = layoutReport(r, {{"A", &s}});
  ASSERT_EQ(doc.pageCount(), 1);
  std::vector<TextItem> items;
  for (const Primitive& p : doc.pages[0].items) items.push_back(std::get<TextItem>(p));
  ASSERT_EQ(items.size(), 4u);
  const TextItem& memo = items[1];
  ASSERT_GE(memo.lines.size(), 3);
  TextMeasure m;
  for (const QString& line : memo.lines)
    EXPECT_LE(m.widthMm(memo.font, line), 60.0 + 1e-6) << line.toStdString();
  EXPECT_EQ(memo.lines.join(' '), longText);
  // The next row starts below the whole memo.
  EXPECT_NEAR(items[2].rect.top(), memo.rect.top() + memo.lines.size() * memo.lineHeight, 1e-6);
  // A band that does not stretch keeps its height and shows what fits.
  r.detail->stretch = false;
  const Document fixed = layoutReport(r, {{"A", &s}});
  const auto& fixedMemo = std::get<TextItem>(fixed.pages[0].items[1]);
  EXPECT_EQ(fixedMemo.lines.size(), 1);
  EXPECT_NEAR(std::get<TextItem>(fixed.pages[0].items[2]).rect.top(), 10 + 6, 1e-6);
}

TEST(Layout, WrappedLabelsPrintWholeWordsSmallerWhenAWordDoesNotFit) {
  MemoryDataSource s({"NOMBRE"});
  s.addRow({"Ana"});
  Report r;
  r.source = "A";
  Band title(BandKind::Title, 20);
  Element narrow = Element::label("LENGUA CASTELLANA Y LITERATURA", QRectF(0, 0, 9.6, 15));
  narrow.font.size = 7;
  narrow.wordWrap = true;
  narrow.frame.left = true;
  Element wide = narrow;
  wide.rect = QRectF(20, 0, 60, 15);
  Element unwrapped = narrow;  // a one-line label is clipped as before
  unwrapped.wordWrap = false;
  unwrapped.rect = QRectF(100, 0, 9.6, 5);
  for (const Element& e : {narrow, wide, unwrapped}) title.add(e);
  r.title = title;
  const Document doc = layoutReport(r, {{"A", &s}});
  std::vector<TextItem> items;
  for (const Primitive& p : doc.pages[0].items)
    if (auto* t = std::get_if<TextItem>(&p)) items.push_back(*t);
  ASSERT_EQ(items.size(), 3u);
  TextMeasure m;
  EXPECT_LT(items[0].font.size, 7);
  EXPECT_EQ(items[0].lines.join(' '), narrow.text);  // broken between words only
  for (const QString& line : items[0].lines)
    EXPECT_LE(m.widthMm(items[0].font, line), items[0].rect.width() + 1e-3) << line.toStdString();
  // The line height follows the smaller letter, so all the lines show in the box.
  EXPECT_NEAR(items[0].lineHeight, m.lineHeightMm(items[0].font), 1e-9);
  EXPECT_EQ(items[1].font.size, 7);
  EXPECT_EQ(items[1].lines, QStringList{narrow.text});
  EXPECT_EQ(items[2].font.size, 7);
  EXPECT_EQ(items[2].lines, QStringList{narrow.text});
}

TEST(Layout, BeforePrintHidesAndStops) {
  MemoryDataSource s = pupils();
  Report r = classList();
  r.detail->beforePrint = [](BandEvent& ev) {
    if (ev.source->value("NOTA").toDouble() < 5) ev.print = false;  // suspensos fuera
    if (ev.source->value("NOMBRE").toString().startsWith("Lucía")) ev.stop = true;
    if (ev.source->value("NOMBRE").toString() == "Ana Pérez")
      ev.band.elements[0].text = "'* ' + NOMBRE";  // changed for this row only
  };
  const Document doc = run(r, s);
  const QStringList t = allTexts(doc);
  EXPECT_TRUE(t.contains("* Ana Pérez"));
  EXPECT_TRUE(t.contains("Íñigo Muñoz"));
  EXPECT_FALSE(t.contains("Óscar Núñez"));
  EXPECT_FALSE(t.contains("Lucía Ávila"));
  EXPECT_FALSE(t.filter("Total").size());    // stopped: no summary
  EXPECT_TRUE(t.contains("Página 1 de 1"));  // but the page is closed properly
}

TEST(Layout, ColumnHeaderHookSeesRecordNumberAndCount) {
  // The record forms print the column header only while rows remain; a summary that
  // spills onto its own page comes without it, and an empty table prints no header.
  for (int rows : {0, 3, 49}) {
    MemoryDataSource s({"NOMBRE"});
    for (int i = 0; i < rows; ++i) s.addRow({QString("Alumno %1").arg(i)});
    Report r;
    r.source = "A";
    r.title = band(BandKind::Title, 20, {Element::label("ACTA", QRectF(0, 0, 50, 5))});
    r.columnHeader =
        band(BandKind::ColumnHeader, 10, {Element::label("Nombre", QRectF(0, 0, 50, 5))});
    r.columnHeader->beforePrint = [](BandEvent& ev) {
      ev.print = ev.recordNumber < ev.recordCount;
    };
    r.detail = band(BandKind::Detail, 5, {Element::field("NOMBRE", QRectF(0, 0, 50, 5))});
    r.summary = band(BandKind::Summary, 40, {Element::label("Firmas", QRectF(0, 0, 50, 5))});
    const Document doc = layoutReport(r, {{"A", &s}});
    const QStringList last = doc.pages.back().texts();
    EXPECT_TRUE(last.contains("Firmas")) << rows;
    EXPECT_EQ(allTexts(doc).count("Nombre"), rows == 0 ? 0 : (rows == 49 ? 1 : 1)) << rows;
    if (rows == 49) {
      EXPECT_EQ(doc.pageCount(), 2);
      EXPECT_EQ(last, QStringList{"Firmas"});
    }
  }
}

TEST(Layout, ColumnHeaderOnEveryPageAlsoAboveASummaryAlone) {
  // 49 rows leave the summary a page of its own; a column header marked for every page comes
  // on it too, and on the first page after the title.
  MemoryDataSource s({"NOMBRE"});
  for (int i = 0; i < 49; ++i) s.addRow({QString("Alumno %1").arg(i)});
  Report r;
  r.source = "A";
  r.title = band(BandKind::Title, 20, {Element::label("ACTA", QRectF(0, 0, 50, 5))});
  r.columnHeader =
      band(BandKind::ColumnHeader, 10, {Element::label("Nombre", QRectF(0, 0, 50, 5))});
  r.columnHeader->everyPage = true;
  r.detail = band(BandKind::Detail, 5, {Element::field("NOMBRE", QRectF(0, 0, 50, 5))});
  r.summary = band(BandKind::Summary, 40, {Element::label("Firmas", QRectF(0, 0, 50, 5))});
  const Document doc = layoutReport(r, {{"A", &s}});
  ASSERT_EQ(doc.pageCount(), 2);
  EXPECT_EQ(doc.pages[0].texts().mid(0, 3), (QStringList{"ACTA", "Nombre", "Alumno 0"}));
  EXPECT_EQ(doc.pages[1].texts(), (QStringList{"Nombre", "Firmas"}));
}

TEST(Layout, SubDetailByCallbackAndByLinkFields) {
  MemoryDataSource pupils({"EXPED", "NOMBRE"});
  pupils.addRow({"1", "Ana"});
  pupils.addRow({"2", "Luis"});
  pupils.addRow({"3", "Eva"});
  MemoryDataSource grades({"EXPED", "ASIG", "NOTA"});
  grades.addRow({"1", "Lengua", 7});
  grades.addRow({"2", "Lengua", 4});
  grades.addRow({"1", "Inglés", 9});
  grades.addRow({"2", "Inglés", 6});
  for (bool byCallback : {true, false}) {
    Report r;
    r.source = "Alumnos";
    r.detail = band(BandKind::Detail, 5, {Element::field("NOMBRE", QRectF(0, 0, 50, 5))});
    SubDetail sub;
    sub.source = "Notas";
    if (byCallback) {
      sub.reposition = [](DataSource& master, DataSource& detail) {
        const QString exped = master.value("EXPED").toString();
        static_cast<MemoryDataSource&>(detail).setFilter(
            [exped](const MemoryDataSource& s, int row) {
              return s.at(row, "EXPED").toString() == exped;
            });
      };
    } else {
      sub.masterFields = {"EXPED"};
      sub.detailFields = {"EXPED"};
    }
    sub.header = band(BandKind::SubDetailHeader, 5, {text("'Notas de ' + Alumnos.NOMBRE")});
    sub.band = band(BandKind::SubDetail, 5, {text("ASIG + ': ' + NOTA", 10)});
    sub.footer = band(BandKind::SubDetailFooter, 5, {text("'Media ' + AVG(NOTA)", 10)});
    r.subDetails.push_back(sub);
    const Document doc = layoutReport(r, {{"Alumnos", &pupils}, {"Notas", &grades}});
    EXPECT_EQ(allTexts(doc),
              (QStringList{"Ana", "Notas de Ana", "Lengua: 7", "Inglés: 9", "Media 8", "Luis",
                           "Notas de Luis", "Lengua: 4", "Inglés: 6", "Media 5", "Eva"}))
        << (byCallback ? "callback" : "link fields");
    grades.setFilter(nullptr);
  }
}

TEST(Layout, EmptySourceAndCallbackRows) {
  MemoryDataSource empty({"CURSO", "NOMBRE", "NOTA"});
  Report r = classList();
  Document doc = run(r, empty);
  ASSERT_EQ(doc.pageCount(), 1);
  EXPECT_EQ(doc.pages[0].texts(),
            (QStringList{"Colegio San José", "LISTADO DE ALUMNOS", "Nombre", "Nota",
                         "Total: 0 alumnos, suma 0", "Página 1 de 1"}));
  r.printIfEmpty = false;
  EXPECT_EQ(run(r, empty).pageCount(), 0);

  // Rows handed over by the program one by one.
  CallbackDataSource fed({"CURSO", "NOMBRE", "NOTA"}, [](int i, QVariantMap& row) {
    if (i >= 3) return false;
    row = {{"CURSO", "3C"}, {"NOMBRE", QString("Fila %1").arg(i + 1)}, {"NOTA", 2.0 * (i + 1)}};
    return true;
  });
  doc = run(classList(), fed);
  const QStringList t = allTexts(doc);
  EXPECT_TRUE(inOrder(t.join('\n'), {"Curso 3C", "Fila 1", "Fila 2", "Fila 3",
                                     "Alumnos de 3C: 3, media 4,00", "Total: 3 alumnos, suma 12"}));
}

TEST(Layout, RunningTotalsRecordNumbersAndChecks) {
  MemoryDataSource s = pupils();
  Report r;
  r.source = "A";
  r.detail = band(BandKind::Detail, 5,
                  {Element::expression("STR(RECORDNUMBER, 1) + '. ' + NOMBRE + ' ' + SUM(NOTA)",
                                       QRectF(0, 0, 100, 5)),
                   Element::checkMark("REPITE", QRectF(110, 0, 4, 4))});
  r.summary = band(BandKind::Summary, 5,
                   {text("'Máx ' + MAX(NOTA) + ' mín ' + MIN(NOTA) + ' ' + DTOC(MAX(FECHA))")});
  const Document doc = layoutReport(r, {{"A", &s}});
  EXPECT_EQ(allTexts(doc), (QStringList{"1. Ana Pérez 7,5", "2. Íñigo Muñoz 12,5",
                                        "3. Begoña Ruiz 21,75", "4. Óscar Núñez 25,75",
                                        "5. Lucía Ávila 31,75", "Máx 9,25 mín 4 20/11/2012"}));
  std::vector<bool> checks;
  for (const Primitive& p : doc.pages[0].items)
    if (auto* c = std::get_if<CheckItem>(&p)) checks.push_back(c->checked);
  EXPECT_EQ(checks, (std::vector<bool>{false, true, false, true, false}));
}

TEST(Layout, ErrorsNameTheFault) {
  struct Case {
    const char* expr;
    const char* message;
  };
  const Case cases[] = {
      {"NOMBER", "Campo desconocido: NOMBER"},
      {"Notas.NOTA", "Origen de datos desconocido: Notas"},
      {"UPPER(", "Expresión no válida"},
  };
  for (const Case& c : cases) {
    MemoryDataSource s = pupils();
    Report r;
    r.source = "A";
    r.detail = band(BandKind::Detail, 5, {text(c.expr)});
    try {
      layoutReport(r, {{"A", &s}});
      ADD_FAILURE() << "no error for " << c.expr;
    } catch (const ReportError& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
    }
  }
}

class Grid : public ElementPlugin {
 public:
  QString typeName() const override { return "Rejilla"; }
  double heightMm(const PluginContext&, const QRectF&) const override { return rows * 4.0; }
  void layout(const PluginContext& ctx, const QRectF& box,
              std::vector<Primitive>& out) const override {
    for (int i = 0; i < rows; ++i) {
      TextItem t;
      t.rect = QRectF(box.left(), box.top() + i * 4, box.width(), 4);
      t.lines = {ctx.evaluate("NOMBRE").toString() + QString(" fila %1").arg(i + 1)};
      t.lineHeight = 4;
      out.push_back(t);
    }
  }
  int rows = 3;
};

TEST(Layout, PluginElementLaysItselfOutAndStretchesTheBand) {
  MemoryDataSource s = pupils();
  Report r;
  r.source = "A";
  r.detail =
      band(BandKind::Detail, 5, {Element::custom(std::make_shared<Grid>(), QRectF(20, 1, 80, 4))});
  r.detail->stretch = true;
  const Document doc = layoutReport(r, {{"A", &s}});
  const auto& items = doc.pages[0].items;
  ASSERT_EQ(items.size(), 15u);
  EXPECT_EQ(std::get<TextItem>(items[0]).lines.first(), "Ana Pérez fila 1");
  EXPECT_NEAR(std::get<TextItem>(items[0]).rect.left(), 30, 1e-9);  // margin + x
  // Rows of 1 + 12 mm: the second pupil starts 13 mm further down.
  EXPECT_NEAR(std::get<TextItem>(items[3]).rect.top() - std::get<TextItem>(items[0]).rect.top(), 13,
              1e-9);
}

TEST(Layout, DatasetsAreRedirectedBeforeOpening) {
  Report r;
  r.datasets = {{"Alumnos", "TAVAliasDB", "ALUMNOS", "NOMBRE", "", "", {}, {}},
                {"Temp", "C:\\TAV32P", "TEMPFA1", "", "", "Alumnos", {"EXPED"}, {"EXPED"}},
                {"Otra", "tavaliasdb", "X", "", "", "", {}, {}}};
  r.beforeOpenDataset = [](DatasetDef& d) {
    if (d.database == "TAVAliasDB")
      d.database = "TavDatos";
    else if (d.database == "C:\\TAV32P")
      d.database = "TavTerminal";
  };
  const auto open = r.datasetsToOpen();
  ASSERT_EQ(open.size(), 3u);
  EXPECT_EQ(open[0].database, "TavDatos");
  EXPECT_EQ(open[1].database, "TavTerminal");
  EXPECT_EQ(open[1].masterFields, QStringList{"EXPED"});
  EXPECT_EQ(open[2].database, "tavaliasdb");
  EXPECT_EQ(r.datasets[0].database, "TAVAliasDB");  // the definition itself is kept
}

// ---- bands split across pages ----

// Where the body ends above the page footer, on an A4 page with 10 mm margins.
constexpr double kFootTop = 297 - 10 - 6;

struct Placed {
  int page;
  TextItem item;
};

// The text items of the document whose box starts at `x` (page mm), page by page.
std::vector<Placed> textsAt(const Document& doc, double x) {
  std::vector<Placed> out;
  for (int p = 0; p < doc.pageCount(); ++p)
    for (const Primitive& prim : doc.pages[size_t(p)].items)
      if (auto* t = std::get_if<TextItem>(&prim); t && qAbs(t->rect.left() - x) < 1e-6)
        out.push_back({p, *t});
  return out;
}

TEST(Layout, AMemoLongerThanThePageContinuesOnTheNextPages) {
  QString longText;
  for (int i = 1; i <= 260; ++i) longText += QString("frase %1 de la observación, ").arg(i);
  longText = longText.trimmed();
  MemoryDataSource s({"NOMBRE", "OBS"});
  s.addRow({"Ana", "Bien."});
  s.addRow({"Luis", longText});
  s.addRow({"Eva", "Regular."});
  Report r;
  r.source = "A";
  r.pageHeader =
      band(BandKind::PageHeader, 6, {Element::label("Observaciones", QRectF(0, 0, 100, 5))});
  r.detail = band(BandKind::Detail, 6,
                  {Element::field("NOMBRE", QRectF(0, 0, 30, 5)),
                   Element::memo("OBS", QRectF(35, 0, 100, 5)).withFrame(FrameLines::all())});
  r.detail->stretch = true;
  r.pageFooter =
      band(BandKind::PageFooter, 6, {text("'Página ' + PAGENUMBER + ' de ' + PAGECOUNT")});
  const Document doc = layoutReport(r, {{"A", &s}});
  ASSERT_GE(doc.pageCount(), 3);

  // The memo's lines, page after page, are the whole text once.
  const std::vector<Placed> memo = textsAt(doc, 10 + 35 + 0.5);
  QStringList lines;
  int lastPage = 0;
  for (const Placed& m : memo) {
    lines += m.item.lines;
    lastPage = m.page;
    // Each part stays inside the body and starts below the page header.
    EXPECT_LE(m.item.rect.top() + m.item.lines.size() * m.item.lineHeight, kFootTop + 1e-6)
        << m.page;
    EXPECT_GE(m.item.rect.top(), 10 + 6 - 1e-6) << m.page;
  }
  EXPECT_EQ(lines.join(' '), "Bien. " + longText + " Regular.");
  EXPECT_EQ(lastPage, doc.pageCount() - 1);

  // Luis's memo starts on the first page right under Ana's row, as far as the foot; its
  // name is printed once, beside the first part; the next pages go on under the header.
  ASSERT_GE(memo.size(), 4u);
  EXPECT_EQ(memo[1].page, 0);
  EXPECT_NEAR(memo[1].item.rect.top(), 16 + 6, 1e-6);
  EXPECT_GT(memo[1].item.rect.bottom(), kFootTop - memo[1].item.lineHeight);
  EXPECT_EQ(memo[2].page, 1);
  EXPECT_NEAR(memo[2].item.rect.top(), 16, 1e-6);
  EXPECT_EQ(allTexts(doc).count("Luis"), 1);
  EXPECT_TRUE(doc.pages[0].texts().contains("Luis"));
  // Every part is boxed by the memo's frame.
  for (int p = 0; p < doc.pageCount(); ++p) {
    int verticals = 0;
    for (const Primitive& prim : doc.pages[size_t(p)].items)
      if (auto* l = std::get_if<LineItem>(&prim); l && l->from.x() == l->to.x()) ++verticals;
    EXPECT_GE(verticals, 2) << p;
  }
  // Eva's row follows the end of the memo on the last page.
  const Placed& eva = memo.back();
  const Placed& before = memo[memo.size() - 2];
  EXPECT_EQ(eva.page, before.page);
  EXPECT_NEAR(eva.item.rect.top(),
              before.item.rect.top() + before.item.lines.size() * before.item.lineHeight, 1e-6);
  EXPECT_EQ(doc.pages.back().texts().last(), QString("Página %1 de %1").arg(doc.pageCount()));
}

TEST(Layout, ABandThatCannotBeSplitMovesWholeToTheNextPage) {
  // After a 2.5 mm title and 54 rows of 5 mm, 4.5 mm are left: room for a line of the
  // memo but not for the name beside it. The row goes whole to the next page rather than
  // be cut through its name; so does one whose memo starts lower than the space left.
  for (double memoTop : {0.0, 5.0}) {
    SCOPED_TRACE(memoTop);
    MemoryDataSource s({"NOMBRE", "OBS"});
    for (int i = 0; i < 55; ++i)
      s.addRow(
          {QString("Alumno %1").arg(i), i == 54 ? QString("uno dos tres ").repeated(60) : "Bien."});
    Report r;
    r.source = "A";
    r.title = band(BandKind::Title, 2.5, {});
    r.detail = band(BandKind::Detail, 5,
                    {Element::field("NOMBRE", QRectF(0, 0, 30, 5)),
                     Element::memo("OBS", QRectF(35, 0, 60, 4))});
    r.detail->stretch = true;
    r.detail->beforePrint = [memoTop](BandEvent& ev) {
      if (ev.source->value("NOMBRE") == "Alumno 54") ev.band.elements[1].rect.moveTop(memoTop);
    };
    const Document doc = layoutReport(r, {{"A", &s}});
    ASSERT_EQ(doc.pageCount(), 2);
    const std::vector<Placed> names = textsAt(doc, 10);
    ASSERT_EQ(names.size(), 55u);
    EXPECT_EQ(names.back().page, 1);
    EXPECT_NEAR(names.back().item.rect.top(), 10, 1e-6);
    const std::vector<Placed> memo = textsAt(doc, 45);
    EXPECT_EQ(memo.back().page, 1);
    EXPECT_NEAR(memo.back().item.rect.top(), 10 + memoTop, 1e-6);
  }
}

// ---- columns ----

TEST(Layout, DetailInColumnsFillsAcrossOrDown) {
  // A 100 x 70 mm sheet with 5 mm margins, a 10 mm title and a 2 mm page footer: three
  // 28 mm columns 3 mm apart, four 12 mm labels a column. The footer counts the labels of
  // its page, not a row the hook leaves out.
  for (ColumnOrder order : {ColumnOrder::AcrossThenDown, ColumnOrder::DownThenAcross}) {
    const bool across = order == ColumnOrder::AcrossThenDown;
    SCOPED_TRACE(across ? "across then down" : "down then across");
    MemoryDataSource s({"NOMBRE"});
    for (int i = 1; i <= 16; ++i) {
      s.addRow({QString("Etiqueta %1").arg(i)});
      if (i == 5) s.addRow({"Oculta"});  // left out by the hook: it takes no place
    }
    Report r;
    r.source = "A";
    r.page = PageSetup{PaperSize::Custom, Orientation::Portrait, 100, 70, {5, 5, 5, 5}};
    r.title = band(BandKind::Title, 10, {Element::label("Etiquetas", QRectF(0, 0, 50, 5))});
    r.detail = band(BandKind::Detail, 12, {Element::field("NOMBRE", QRectF(1, 1, 26, 5))});
    r.detail->columns = {3, 0, 3, order};
    r.detail->beforePrint = [](BandEvent& ev) {
      ev.print = ev.source->value("NOMBRE") != "Oculta";
    };
    r.summary = band(BandKind::Summary, 5, {text("'Fin'")});
    r.pageFooter = band(BandKind::PageFooter, 2, {text("'Etiquetas: ' + COUNT()")});
    const Document doc = layoutReport(r, {{"A", &s}});
    ASSERT_EQ(doc.pageCount(), 2);
    const int rowsOnPage[] = {4, 4};
    const double topOnPage[] = {5 + 10, 5};
    int label = 0;
    for (int p = 0; p < 2; ++p) {
      const int onPage = qMin(3 * rowsOnPage[p], 16 - label);
      for (int k = 0; k < onPage; ++k, ++label) {
        const int column = across ? k % 3 : k / rowsOnPage[p];
        const int row = across ? k / 3 : k % rowsOnPage[p];
        bool found = false;
        for (const Primitive& prim : doc.pages[size_t(p)].items) {
          auto* t = std::get_if<TextItem>(&prim);
          if (!t || t->lines != QStringList{QString("Etiqueta %1").arg(label + 1)}) continue;
          found = true;
          EXPECT_NEAR(t->rect.left(), 5 + 1 + column * 31, 1e-6) << label + 1;
          EXPECT_NEAR(t->rect.top(), topOnPage[p] + 1 + row * 12, 1e-6) << label + 1;
        }
        EXPECT_TRUE(found) << "label " << label + 1 << " on page " << p + 1;
      }
    }
    EXPECT_EQ(doc.pages[0].texts().last(), "Etiquetas: 12");
    EXPECT_EQ(doc.pages[1].texts().last(), "Etiquetas: 4");
    // The summary comes under the deepest column of the last page.
    const int lastRows = across ? 2 : 4;
    const auto& last = doc.pages[1].items;
    const auto& fin = std::get<TextItem>(last[last.size() - 2]);
    EXPECT_EQ(fin.lines, QStringList{"Fin"});
    EXPECT_NEAR(fin.rect.top(), 5 + lastRows * 12, 1e-6);
  }
}

// ---- totals ----

TEST(Layout, TotalsCountEveryRowOfTheirPageOrGroup) {
  // A 60 mm page holds the header, the title and two groups' rows: A's three rows and two
  // of B's on the first page, B's last three on the second. Running totals would give
  // the second page 156 and the group headers what was counted before them (0 and 6).
  MemoryDataSource s({"GRUPO", "NOTA"});
  for (auto [g, n] : {std::pair{"A", 1},
                      {"A", 2},
                      {"A", 3},
                      {"B", 10},
                      {"B", 20},
                      {"B", 30},
                      {"B", 40},
                      {"B", 50}})
    s.addRow({g, n});
  Report r;
  r.source = "A";
  r.page = PageSetup{PaperSize::Custom, Orientation::Portrait, 100, 60, {5, 5, 5, 5}};
  r.pageHeader = band(BandKind::PageHeader, 5, {text("'Cabecera: ' + SUM(NOTA)")});
  r.title = band(BandKind::Title, 5, {text("'Título: ' + COUNT() + ' filas, ' + SUM(NOTA)")});
  Group g;
  g.expression = "GRUPO";
  g.header = band(BandKind::GroupHeader, 5,
                  {text("'Grupo ' + GRUPO + ': ' + COUNT() + ' filas, ' + SUM(NOTA)")});
  r.groups.push_back(g);
  r.detail = band(BandKind::Detail, 5, {text("'Nota ' + NOTA + ', acumulado ' + SUM(NOTA)")});
  r.pageFooter = band(BandKind::PageFooter, 5,
                      {text("'Página ' + PAGENUMBER + ': ' + COUNT() + ' filas, ' + SUM(NOTA)")});
  const QList<QStringList> expected = {
      {"Cabecera: 36", "Título: 8 filas, 156", "Grupo A: 3 filas, 6", "Nota 1, acumulado 1",
       "Nota 2, acumulado 3", "Nota 3, acumulado 6", "Grupo B: 5 filas, 150",
       "Nota 10, acumulado 16", "Nota 20, acumulado 36", "Página 1: 5 filas, 36"},
      {"Cabecera: 120", "Nota 30, acumulado 66", "Nota 40, acumulado 106", "Nota 50, acumulado 156",
       "Página 2: 3 filas, 120"},
  };
  const Document doc = layoutReport(r, {{"A", &s}});
  ASSERT_EQ(doc.pageCount(), 2);
  EXPECT_EQ(doc.pages[0].texts(), expected[0]);
  EXPECT_EQ(doc.pages[1].texts(), expected[1]);
  // Pages written to a file get the same values.
  s.first();
  const PageFile file = layoutToFile(r, {{"A", &s}});
  ASSERT_EQ(file.pageCount(), 2);
  EXPECT_EQ(file.page(0).texts(), expected[0]);
  EXPECT_EQ(file.page(1).texts(), expected[1]);
}

// ---- pictures ----

TEST(Layout, PicturesComeFromAFieldWithOrWithoutTheOldHead) {
  QTemporaryDir dir;
  const QString standIn = dir.filePath("sin_foto.png");
  ASSERT_TRUE(QImage::fromData(encodedPicture(Qt::green, "PNG")).save(standIn));
  struct Row {
    const char* name;
    QByteArray photo;
    QRgb shown;
  };
  const Row rows[] = {
      {"bare PNG", encodedPicture(Qt::red, "PNG"), qRgb(255, 0, 0)},
      {"BMP behind the head", withPictureHead(encodedPicture(Qt::blue, "BMP")), qRgb(0, 0, 255)},
      {"JPEG behind the head", withPictureHead(encodedPicture(Qt::yellow, "JPG")),
       qRgb(255, 255, 0)},
      {"empty field", QByteArray(), qRgb(0, 255, 0)},
      {"not a picture", withPictureHead("no es una imagen"), qRgb(0, 255, 0)},
  };
  MemoryDataSource s({"NOMBRE", "FOTO"});
  for (const Row& row : rows) s.addRow({row.name, row.photo});
  Report r;
  r.source = "A";
  Element photo = Element::imageFromField("FOTO", QRectF(0, 0, 20, 25));
  photo.imageFile = standIn;
  r.detail = band(BandKind::Detail, 26, {photo, Element::field("NOMBRE", QRectF(25, 0, 60, 5))});
  const Document doc = layoutReport(r, {{"A", &s}});
  std::vector<QImage> shown;
  for (const Primitive& p : doc.pages[0].items)
    if (auto* img = std::get_if<ImageItem>(&p)) shown.push_back(img->image);
  ASSERT_EQ(shown.size(), std::size(rows));
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].size(), QSize(40, 50)) << rows[i].name;
    const QRgb c = shown[i].pixel(20, 25);
    // JPEG is lossy: near enough.
    EXPECT_LE(qAbs(qRed(c) - qRed(rows[i].shown)) + qAbs(qGreen(c) - qGreen(rows[i].shown)) +
                  qAbs(qBlue(c) - qBlue(rows[i].shown)),
              12)
        << rows[i].name;
  }
}

}  // namespace

// A name that no field answers is asked of the named variables installed while the report runs,
// the newest first; a field of the row wins over a variable of the same name, and a variable
// counts in the page values too. Once its scope is gone the name is unknown again.
TEST(Layout, NamedVariablesAnswerWhatNoFieldDoes) {
  Report r = classList();
  r.groups[0].header = band(BandKind::GroupHeader, 6, {text("'Curso ' + CURSO + ' / ' + ANO")});
  r.pageFooter = band(BandKind::PageFooter, 6, {text("ANO + ' p. ' + STR(PAGECOUNT, 1)")});
  auto conVariables = [&] {
    MemoryDataSource s = pupils();
    return allTexts(run(r, s));
  };
  {
    VariableScope anterior([](const QString& n) -> QVariant {
      return n.compare("ano", Qt::CaseInsensitive) == 0 ? QVariant("2004/2005") : QVariant();
    });
    VariableScope nuevo([](const QString& n) -> QVariant {
      if (n == "ANO") return QStringLiteral("2005/2006");
      if (n == "CURSO") return QStringLiteral("no");
      return {};
    });
    const QStringList t = conVariables();
    EXPECT_EQ(t.filter(QRegularExpression("^Curso (1A|1B|2A) / 2005/2006$")).size(), 3)
        << t.join('|').toStdString();
    EXPECT_TRUE(t.filter("Curso no").isEmpty());
    EXPECT_TRUE(t.contains("2005/2006 p. 1"));
  }
  // Gone with its scope: the name is unknown again.
  try {
    conVariables();
    ADD_FAILURE() << "ANO still answered";
  } catch (const ReportError& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("ANO"));
  }
}
