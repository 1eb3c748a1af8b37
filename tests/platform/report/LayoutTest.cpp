#include "ReportTestUtil.h"

#include "report/TextMeasure.h"

#include <QRegularExpression>

using namespace tav::report;
using namespace tav::report::testing;

namespace {

Band band(BandKind kind, double height, std::initializer_list<Element> elements) {
    Band b(kind, height);
    for (const Element& e : elements)
        b.add(e);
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
    r.pageHeader = band(BandKind::PageHeader, 6, {Element::label("Colegio San José", QRectF(0, 0, 100, 5))});
    r.columnHeader = band(BandKind::ColumnHeader, 6,
                          {Element::label("Nombre", QRectF(0, 0, 60, 5)), Element::label("Nota", QRectF(70, 0, 20, 5))});
    Group g;
    g.expression = "CURSO";
    g.header = band(BandKind::GroupHeader, 6, {text("'Curso ' + CURSO")});
    g.footer = band(BandKind::GroupFooter, 6,
                    {text("'Alumnos de ' + CURSO + ': ' + STR(COUNT(), 1) + ', media ' + STR(AVG(NOTA), 4, 2)")});
    r.groups.push_back(g);
    r.detail = band(BandKind::Detail, 5,
                    {Element::field("NOMBRE", QRectF(0, 0, 60, 5)),
                     Element::field("NOTA", QRectF(70, 0, 20, 5)).withFormat("0.00").withAlign(HAlign::Right)});
    r.summary = band(BandKind::Summary, 6, {text("'Total: ' + STR(COUNT(), 1) + ' alumnos, suma ' + SUM(NOTA)")});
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
    EXPECT_EQ(doc.pages[0].texts(), (QStringList{
        "Colegio San José", "LISTADO DE ALUMNOS", "Nombre", "Nota",
        "Curso 1A", "Ana Pérez", "7,50", "Íñigo Muñoz", "5,00", "Alumnos de 1A: 2, media 6,25",
        "Curso 1B", "Begoña Ruiz", "9,25", "Alumnos de 1B: 1, media 9,25",
        "Curso 2A", "Óscar Núñez", "4,00", "Lucía Ávila", "6,00", "Alumnos de 2A: 2, media 5,00",
        "Total: 5 alumnos, suma 31,75", "Página 1 de 1"}));
}

TEST(Layout, PageBreaksRepeatHeadersAndNumberPages) {
    MemoryDataSource s({"CURSO", "NOMBRE", "NOTA"});
    for (int i = 1; i <= 120; ++i)
        s.addRow({i <= 60 ? "1A" : "1B", QString("Alumno %1").arg(i, 3, 10, QChar('0')), double(i % 10)});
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
        if (t.startsWith("Alumno "))
            rows << t;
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
        int pageOfB;   // page (1-based) where "Curso B" lands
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
            if (doc.pages[size_t(p)].texts().contains("Curso B"))
                pageOfB = p + 1;
        EXPECT_EQ(pageOfB, c.pageOfB) << c.name;
        EXPECT_EQ(allTexts(doc).filter(QRegularExpression("^[ab]\\d+$")).size(), c.rowsA + c.rowsB) << c.name;
    }
}

TEST(Layout, MemoWrapsAndStretchesItsBand) {
    MemoryDataSource s({"NOMBRE", "OBS"});
    const QString longText = "El alumno muestra interés por la asignatura y participa en clase con regularidad; "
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
    for (const Primitive& p : doc.pages[0].items)
        items.push_back(std::get<TextItem>(p));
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

TEST(Layout, BeforePrintHidesAndStops) {
    MemoryDataSource s = pupils();
    Report r = classList();
    r.detail->beforePrint = [](BandEvent& ev) {
        if (ev.source->value("NOTA").toDouble() < 5)
            ev.print = false;   // suspensos fuera
        if (ev.source->value("NOMBRE").toString().startsWith("Lucía"))
            ev.stop = true;
        if (ev.source->value("NOMBRE").toString() == "Ana Pérez")
            ev.band.elements[0].text = "'* ' + NOMBRE";   // changed for this row only
    };
    const Document doc = run(r, s);
    const QStringList t = allTexts(doc);
    EXPECT_TRUE(t.contains("* Ana Pérez"));
    EXPECT_TRUE(t.contains("Íñigo Muñoz"));
    EXPECT_FALSE(t.contains("Óscar Núñez"));
    EXPECT_FALSE(t.contains("Lucía Ávila"));
    EXPECT_FALSE(t.filter("Total").size());   // stopped: no summary
    EXPECT_TRUE(t.contains("Página 1 de 1"));  // but the page is closed properly
}

TEST(Layout, ColumnHeaderHookSeesRecordNumberAndCount) {
    // The record forms print the column header only while rows remain; a summary that
    // spills onto its own page comes without it, and an empty table prints no header.
    for (int rows : {0, 3, 49}) {
        MemoryDataSource s({"NOMBRE"});
        for (int i = 0; i < rows; ++i)
            s.addRow({QString("Alumno %1").arg(i)});
        Report r;
        r.source = "A";
        r.title = band(BandKind::Title, 20, {Element::label("ACTA", QRectF(0, 0, 50, 5))});
        r.columnHeader = band(BandKind::ColumnHeader, 10, {Element::label("Nombre", QRectF(0, 0, 50, 5))});
        r.columnHeader->beforePrint = [](BandEvent& ev) { ev.print = ev.recordNumber < ev.recordCount; };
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
                    [exped](const MemoryDataSource& s, int row) { return s.at(row, "EXPED").toString() == exped; });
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
        EXPECT_EQ(allTexts(doc), (QStringList{"Ana", "Notas de Ana", "Lengua: 7", "Inglés: 9", "Media 8", "Luis",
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
    EXPECT_EQ(doc.pages[0].texts(), (QStringList{"Colegio San José", "LISTADO DE ALUMNOS", "Nombre", "Nota",
                                                 "Total: 0 alumnos, suma 0", "Página 1 de 1"}));
    r.printIfEmpty = false;
    EXPECT_EQ(run(r, empty).pageCount(), 0);

    // Rows handed over by the program one by one.
    CallbackDataSource fed({"CURSO", "NOMBRE", "NOTA"}, [](int i, QVariantMap& row) {
        if (i >= 3)
            return false;
        row = {{"CURSO", "3C"}, {"NOMBRE", QString("Fila %1").arg(i + 1)}, {"NOTA", 2.0 * (i + 1)}};
        return true;
    });
    doc = run(classList(), fed);
    const QStringList t = allTexts(doc);
    EXPECT_TRUE(inOrder(t.join('\n'), {"Curso 3C", "Fila 1", "Fila 2", "Fila 3", "Alumnos de 3C: 3, media 4,00",
                                       "Total: 3 alumnos, suma 12"}));
}

TEST(Layout, RunningTotalsRecordNumbersAndChecks) {
    MemoryDataSource s = pupils();
    Report r;
    r.source = "A";
    r.detail = band(BandKind::Detail, 5,
                    {Element::expression("STR(RECORDNUMBER, 1) + '. ' + NOMBRE + ' ' + SUM(NOTA)", QRectF(0, 0, 100, 5)),
                     Element::checkMark("REPITE", QRectF(110, 0, 4, 4))});
    r.summary = band(BandKind::Summary, 5, {text("'Máx ' + MAX(NOTA) + ' mín ' + MIN(NOTA) + ' ' + DTOC(MAX(FECHA))")});
    const Document doc = layoutReport(r, {{"A", &s}});
    EXPECT_EQ(allTexts(doc), (QStringList{"1. Ana Pérez 7,5", "2. Íñigo Muñoz 12,5", "3. Begoña Ruiz 21,75",
                                          "4. Óscar Núñez 25,75", "5. Lucía Ávila 31,75",
                                          "Máx 9,25 mín 4 20/11/2012"}));
    std::vector<bool> checks;
    for (const Primitive& p : doc.pages[0].items)
        if (auto* c = std::get_if<CheckItem>(&p))
            checks.push_back(c->checked);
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
    void layout(const PluginContext& ctx, const QRectF& box, std::vector<Primitive>& out) const override {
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
    r.detail = band(BandKind::Detail, 5, {Element::custom(std::make_shared<Grid>(), QRectF(20, 1, 80, 4))});
    r.detail->stretch = true;
    const Document doc = layoutReport(r, {{"A", &s}});
    const auto& items = doc.pages[0].items;
    ASSERT_EQ(items.size(), 15u);
    EXPECT_EQ(std::get<TextItem>(items[0]).lines.first(), "Ana Pérez fila 1");
    EXPECT_NEAR(std::get<TextItem>(items[0]).rect.left(), 30, 1e-9);   // margin + x
    // Rows of 1 + 12 mm: the second pupil starts 13 mm further down.
    EXPECT_NEAR(std::get<TextItem>(items[3]).rect.top() - std::get<TextItem>(items[0]).rect.top(), 13, 1e-9);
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
    EXPECT_EQ(r.datasets[0].database, "TAVAliasDB");   // the definition itself is kept
}

}  // namespace
