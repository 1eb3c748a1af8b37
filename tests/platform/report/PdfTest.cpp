#include "ReportTestUtil.h"

#include "report/TemplateXml.h"

#include <QImage>
#include <QPainter>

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
    Group g;
    g.expression = "CURSO";
    g.header = Band(BandKind::GroupHeader, 7);
    g.header->add(Element::expression("'Curso: ' + CURSO", QRectF(0, 1, 100, 5))).font.bold = true;
    g.footer = Band(BandKind::GroupFooter, 7);
    g.footer->add(Element::expression("'Media del curso: ' + STR(AVG(NOTA), 5, 2)", QRectF(0, 0, 130, 5)));
    r.groups.push_back(g);
    Band detail(BandKind::Detail, 5);
    detail.add(Element::field("NOMBRE", QRectF(0, 0, 70, 5)));
    detail.add(Element::field("FECHA", QRectF(75, 0, 30, 5)));
    detail.add(Element::field("NOTA", QRectF(110, 0, 20, 5)).withFormat("0.00").withAlign(HAlign::Right));
    detail.add(Element::checkMark("REPITE", QRectF(140, 0.5, 4, 4)));
    r.detail = detail;
    Band summary(BandKind::Summary, 12);
    summary.stretch = true;
    summary.add(Element::expression("'Total de alumnos: ' + COUNT()", QRectF(0, 2, 100, 5)));
    summary.add(Element::memo("'Observaciones: ' + OBS", QRectF(0, 7, 90, 5)));
    r.summary = summary;
    Band foot(BandKind::PageFooter, 8);
    foot.add(Element::line(QRectF(0, 0, 180, 0)));
    foot.add(Element::expression("'Página ' + PAGENUMBER + ' de ' + PAGECOUNT", QRectF(120, 2, 60, 5)))
        .withAlign(HAlign::Right);
    r.pageFooter = foot;
    return r;
}

MemoryDataSource listingRows(int copies) {
    MemoryDataSource s({"CURSO", "NOMBRE", "NOTA", "FECHA", "REPITE", "OBS"});
    const MemoryDataSource base = pupils();
    const QString obs = "la tutora revisará en la próxima evaluación las faltas sin justificar y los "
                        "cuadernos de los alumnos que no han entregado las tareas de recuperación";
    for (const char* course : {"1A", "1B", "2A"})
        for (int c = 0; c < copies; ++c)
            for (int i = 0; i < 5; ++i)
                if (base.at(i, "CURSO").toString() == course)
                    s.addRow({course, QString("%1 %2").arg(base.at(i, "NOMBRE").toString()).arg(c + 1),
                              base.at(i, "NOTA"), base.at(i, "FECHA"), base.at(i, "REPITE"), obs});
    return s;
}

TEST(Pdf, ListingReadsBackInOrderWithSpanishText) {
    MemoryDataSource s = listingRows(1);
    const Document doc = layoutReport(listing(), {{"Alumnos", &s}});
    const QString text = pdfText(doc);
    EXPECT_TRUE(inOrder(text, {"¿Quién repite curso? Año académico 2024-2025", "Alumno", "Nacimiento", "Nota",
                               "Curso: 1A", "Ana Pérez 1", "04/03/2012", "7,50", "Íñigo Muñoz 1", "20/11/2012", "5,00",
                               "Media del curso: 6,25", "Curso: 1B", "Begoña Ruiz 1", "Curso: 2A", "Óscar Núñez 1",
                               "Lucía Ávila 1", "Media del curso: 5,00", "Total de alumnos: 5",
                               "Observaciones: la tutora", "Página 1 de 1"}));
    // The memo wrapped: its last words are on a later line than its first.
    const QStringList lines = text.split('\n');
    int first = -1, last = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains("Observaciones:")) first = i;
        if (lines[i].contains("recuperación")) last = i;
    }
    EXPECT_GE(first, 0);
    EXPECT_GT(last, first);
}

TEST(Pdf, PagesBreakAndCountThemselves) {
    MemoryDataSource s = listingRows(30);   // 150 rows
    const Document doc = layoutReport(listing(), {{"Alumnos", &s}});
    const QStringList pages = pdfPages(doc);
    ASSERT_EQ(pages.size(), doc.pageCount());
    ASSERT_GE(pages.size(), 3);
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(pages[p].contains(QString("Página %1 de %2").arg(p + 1).arg(pages.size()))) << p;
        EXPECT_EQ(pages[p].contains("¿Quién repite"), p == 0);
    }
    EXPECT_TRUE(inOrder(pages.join('\n'), {"Ana Pérez 1", "Ana Pérez 30", "Íñigo Muñoz 30", "Curso: 1B",
                                           "Begoña Ruiz 30", "Curso: 2A", "Lucía Ávila 30", "Total de alumnos: 150"}));
}

TEST(Pdf, TemplateGivesTheSamePagesAsCode) {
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
    const QString file = QStringLiteral(TAV_BINARY_DIR) + "/report_listing_page1.png";
    ASSERT_TRUE(page.save(file));
    // Something was drawn in the title's place and the rest of the paper is white.
    const DeviceMap map(150);
    int dark = 0;
    for (int y = map.px(12); y < map.px(20); ++y)
        for (int x = map.px(15); x < map.px(100); ++x)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 200);
    EXPECT_EQ(page.pixel(map.px(205), map.px(150)), qRgb(255, 255, 255));
}

TEST(Pdf, ExportToAFolderThatDoesNotExistFails) {
    Document doc;
    doc.pages.emplace_back();
    QString error;
    EXPECT_FALSE(exportPdf(doc, "/nonexistent-folder/x.pdf", &error));
    EXPECT_TRUE(error.contains("No se puede crear")) << error.toStdString();
}

}  // namespace
