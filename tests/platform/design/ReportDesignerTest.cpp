#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include "BuildFolders.h"
#include "DesignTestUtil.h"
#include "design/ReportDesigner.h"
#include "report/TemplateXml.h"
#include "report/TextMeasure.h"

namespace tav::design {
namespace {

using report::Element;
using report::ElementKind;
using testing::expectSamePrint;
using testing::print;

class ReportDesignerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::ensureApplication();
    report::Report r;
    r.source = QStringLiteral("Alumnos");
    r.pageHeader = report::Band(report::BandKind::PageHeader, 20);
    r.detail = report::Band(report::BandKind::Detail, 30);
    d.setReport(r);
    d.resize(900, 700);
    d.show();
    detail = d.bandIndex(report::BandKind::Detail);
  }
  void click(const QPoint& at, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(d.canvas(), Qt::LeftButton, mods, at);
  }
  void drag(const QPoint& from, const QPoint& to) {
    QTest::mousePress(d.canvas(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, d.canvas()->mapToGlobal(to), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(d.canvas(), &move);
    QTest::mouseRelease(d.canvas(), Qt::LeftButton, {}, to);
  }
  ElementRef insert(Tool tool, const QPointF& mm) {
    d.arm(tool);
    click(d.canvasPoint(detail, mm));
    return d.selection().value(0);
  }

  ReportDesigner d;
  int detail = -1;
};

TEST_F(ReportDesignerTest, AModelMadeWithTheMousePrintsTheSameAfterSavingAndReopening) {
  const ElementRef label = insert(Tool::Label, {10, 5});
  ASSERT_TRUE(label.valid());
  EXPECT_EQ(d.armedTool(), Tool::Select);  // not sticky: back to selecting
  const ElementRef field = insert(Tool::Field, {60, 5});
  d.changeElements(
      {field}, [](Element& e) { e.text = QStringLiteral("NOMBRE"); }, QStringLiteral("Campo"));
  d.changeElements(
      {label},
      [](Element& e) {
        e.text = QStringLiteral("Alumno:");
        e.font.bold = true;
        e.frame = report::FrameLines::all();
      },
      QStringLiteral("Texto"));
  // Dragged 40 pixels right and 12 down: the element lands on the 4-pixel grid.
  const QRect r = d.elementRectOnCanvas(label);
  drag(r.center(), r.center() + QPoint(41, 13));
  const Element* moved = d.element(label);
  EXPECT_EQ(ReportDesigner::pixels(moved->rect.x()) % 4, 0);
  EXPECT_EQ(ReportDesigner::pixels(moved->rect.y()) % 4, 0);
  EXPECT_GT(moved->rect.x(), 10 + ReportDesigner::millimetres(36));

  const auto before = print(d.report());
  ASSERT_TRUE(before.error.isEmpty()) << before.error.toStdString();
  EXPECT_TRUE(before.texts.contains(QStringLiteral("Alumno:")));
  EXPECT_TRUE(before.texts.contains(QStringLiteral("NOMBRE-2")));

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("modelo.TBN"));
  QString error;
  ASSERT_TRUE(d.save(file, &error)) << error.toStdString();
  EXPECT_FALSE(d.isModified());
  ReportDesigner other;
  ASSERT_TRUE(other.load(file, &error)) << error.toStdString();
  expectSamePrint(before, print(other.report()), QStringLiteral("reopened"));
}

TEST_F(ReportDesignerTest, EveryChangeUndoesAndRedoes) {
  // Whoever hears of a change finds the selection made of elements that are there.
  int stale = 0;
  QObject::connect(&d, &ReportDesigner::modelChanged, [&] {
    for (const ElementRef& r : d.selection())
      if (!d.element(r)) ++stale;
  });
  const auto empty = print(d.report());
  const ElementRef label = insert(Tool::Label, {10, 5});
  const auto inserted = print(d.report());
  d.setSelection({label});
  d.moveSelection(5, 2);
  const auto moved = print(d.report());
  d.changeElements(
      {label}, [](Element& e) { e.text = QStringLiteral("Otro texto"); }, QStringLiteral("Texto"));
  const auto changed = print(d.report());
  EXPECT_TRUE(d.isModified());
  ASSERT_EQ(d.undoStack()->count(), 3);

  d.undoStack()->undo();
  expectSamePrint(moved, print(d.report()), QStringLiteral("property undone"));
  d.undoStack()->undo();
  expectSamePrint(inserted, print(d.report()), QStringLiteral("move undone"));
  d.undoStack()->undo();
  expectSamePrint(empty, print(d.report()), QStringLiteral("insert undone"));
  EXPECT_FALSE(d.isModified());
  EXPECT_TRUE(d.selection().isEmpty());  // the element is gone
  EXPECT_EQ(stale, 0);
  d.undoStack()->redo();
  d.undoStack()->redo();
  d.undoStack()->redo();
  expectSamePrint(changed, print(d.report()), QStringLiteral("all redone"));
}

TEST_F(ReportDesignerTest, SelectsByClickShiftAndRubberBand) {
  const ElementRef a =
      d.insertElement(detail, Element::label(QStringLiteral("A"), {{10, 5}, QSizeF(20, 5)}));
  const ElementRef b =
      d.insertElement(detail, Element::label(QStringLiteral("B"), {{40, 5}, QSizeF(20, 5)}));
  const ElementRef c =
      d.insertElement(detail, Element::label(QStringLiteral("C"), {{10, 20}, QSizeF(20, 5)}));
  click(d.elementRectOnCanvas(a).center());
  EXPECT_EQ(d.selection(), QList<ElementRef>({a}));
  click(d.elementRectOnCanvas(b).center(), Qt::ShiftModifier);
  EXPECT_EQ(d.selection(), QList<ElementRef>({a, b}));
  click(d.elementRectOnCanvas(a).center(), Qt::ShiftModifier);
  EXPECT_EQ(d.selection(), QList<ElementRef>({b}));
  // An empty spot clears; a band drawn round A and C selects both.
  click(d.canvasPoint(detail, {150, 25}));
  EXPECT_TRUE(d.selection().isEmpty());
  drag(d.canvasPoint(detail, {5, 2}), d.canvasPoint(detail, {32, 27}));
  EXPECT_EQ(d.selection(), QList<ElementRef>({a, c}));
  // A click that shakes by a pixel moves nothing.
  const QRectF still = d.element(a)->rect;
  drag(d.elementRectOnCanvas(a).center(), d.elementRectOnCanvas(a).center() + QPoint(1, 1));
  EXPECT_EQ(d.element(a)->rect, still);
  EXPECT_EQ(d.selection(), QList<ElementRef>({a, c}));
  // Arrow keys move by one pixel; Delete removes the selection.
  const double x = d.element(a)->rect.x();
  QTest::keyClick(d.canvas(), Qt::Key_Right);
  EXPECT_DOUBLE_EQ(d.element(a)->rect.x(), x + ReportDesigner::millimetres(1));
  QTest::keyClick(d.canvas(), Qt::Key_Delete);
  ASSERT_EQ(d.band(detail)->elements.size(), 1u);
  EXPECT_EQ(d.band(detail)->elements[0].text, QStringLiteral("B"));
}

TEST_F(ReportDesignerTest, SizesWithTheHandleOnTheGrid) {
  const ElementRef a = d.insertElement(
      detail,
      Element::label(QStringLiteral("A"),
                     {{ReportDesigner::millimetres(40), ReportDesigner::millimetres(8)},
                      QSizeF(ReportDesigner::millimetres(60), ReportDesigner::millimetres(16))}));
  d.setSelection({a});
  const QRect r = d.elementRectOnCanvas(a);
  drag(r.bottomRight(), r.bottomRight() + QPoint(21, 9));  // bottom-right handle
  EXPECT_EQ(ReportDesigner::pixels(d.element(a)->rect.width()), 80);
  EXPECT_EQ(ReportDesigner::pixels(d.element(a)->rect.height()), 24);
  EXPECT_EQ(ReportDesigner::pixels(d.element(a)->rect.x()), 40);
}

TEST_F(ReportDesignerTest, AlignmentCommandsFollowTheFirstSelected) {
  const QList<ElementRef> refs = {
      d.insertElement(detail, Element::label(QStringLiteral("A"), {{10, 2}, QSizeF(20, 4)})),
      d.insertElement(detail, Element::label(QStringLiteral("B"), {{30, 9}, QSizeF(10, 6)})),
      d.insertElement(detail, Element::label(QStringLiteral("C"), {{70, 20}, QSizeF(30, 2)}))};
  struct Case {
    Alignment how;
    QList<QRectF> expected;
  };
  const double body = d.report().page.body().width();
  const Case cases[] = {
      {Alignment::Left, {{10, 2, 20, 4}, {10, 9, 10, 6}, {10, 20, 30, 2}}},
      {Alignment::Right, {{10, 2, 20, 4}, {20, 9, 10, 6}, {0, 20, 30, 2}}},
      {Alignment::Top, {{10, 2, 20, 4}, {30, 2, 10, 6}, {70, 2, 30, 2}}},
      {Alignment::Bottom, {{10, 2, 20, 4}, {30, 0, 10, 6}, {70, 4, 30, 2}}},
      {Alignment::CentresHorizontally, {{10, 2, 20, 4}, {15, 9, 10, 6}, {5, 20, 30, 2}}},
      {Alignment::CentresVertically, {{10, 2, 20, 4}, {30, 1, 10, 6}, {70, 3, 30, 2}}},
      {Alignment::CentreInBandHorizontally,
       {{(body - 20) / 2, 2, 20, 4}, {(body - 10) / 2, 9, 10, 6}, {(body - 30) / 2, 20, 30, 2}}},
      {Alignment::CentreInBandVertically, {{10, 13, 20, 4}, {30, 12, 10, 6}, {70, 14, 30, 2}}},
      // Between A (10..30) and C (70..100): 90 mm with 60 of elements, two gaps of 15.
      {Alignment::SpaceEquallyHorizontally, {{10, 2, 20, 4}, {45, 9, 10, 6}, {70, 20, 30, 2}}},
      // Between A (2..6) and C (20..22): 20 mm with 12 of elements, two gaps of 4.
      {Alignment::SpaceEquallyVertically, {{10, 2, 20, 4}, {30, 10, 10, 6}, {70, 20, 30, 2}}},
  };
  for (const Case& c : cases) {
    d.setSelection(refs);
    d.align(c.how);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(d.element(refs[i])->rect, c.expected[i])
          << "alignment " << int(c.how) << ", element " << i;
    d.undoStack()->undo();
  }
  d.setSelection({refs[0]});
  EXPECT_FALSE(d.canAlign(Alignment::Left));
  EXPECT_TRUE(d.canAlign(Alignment::CentreInBandVertically));
}

TEST_F(ReportDesignerTest, ZoomDoublesUpTo300AndHalvesWhileAbove10) {
  struct Case {
    int from;
    bool in;
    int to;
  };
  const Case cases[] = {{100, true, 200}, {200, true, 300}, {300, true, 300},
                        {100, false, 50}, {25, false, 13},  {20, false, 20}};
  for (const Case& c : cases) {
    d.setZoom(c.from);
    c.in ? d.zoomIn() : d.zoomOut();
    EXPECT_EQ(d.zoom(), c.to) << c.from << (c.in ? " in" : " out");
  }
  // The page grows with the zoom.
  d.setZoom(100);
  const int width = d.canvas()->width();
  d.setZoom(200);
  EXPECT_NEAR(d.canvas()->width(), 2 * width, 60);
}

TEST_F(ReportDesignerTest, CopyPasteOrderAndNewModel) {
  const ElementRef a =
      d.insertElement(detail, Element::label(QStringLiteral("A"), {{10, 2}, QSizeF(20, 4)}));
  d.insertElement(detail, Element::rectangle({{5, 1}, QSizeF(50, 20)}));
  d.insertElement(d.bandIndex(report::BandKind::PageHeader),
                  Element::label(QStringLiteral("Cabecera"), {{0, 0}, QSizeF(40, 5)}));
  d.setSelection({a});
  d.copy();
  d.paste();
  ASSERT_EQ(d.band(detail)->elements.size(), 3u);
  const Element& pasted = d.band(detail)->elements[2];
  EXPECT_EQ(pasted.text, QStringLiteral("A"));
  EXPECT_NE(pasted.name, d.band(detail)->elements[0].name);
  EXPECT_GT(pasted.rect.x(), 10);
  // The rectangle under the text goes to the back, the text to the front.
  d.setSelection({{detail, 1}});
  d.sendToBack();
  EXPECT_EQ(d.band(detail)->elements[0].kind, ElementKind::Rectangle);
  d.setSelection({{detail, 1}});
  d.bringToFront();
  EXPECT_EQ(d.band(detail)->elements[2].text, QStringLiteral("A"));
  EXPECT_EQ(d.band(detail)->elements[2].rect.x(), 10);
  // A new model keeps the bands with their heights and drops every element.
  d.removeAllElements();
  EXPECT_FALSE(d.isModified());
  ASSERT_EQ(d.bandCount(), 2);
  EXPECT_TRUE(d.band(0)->elements.empty());
  EXPECT_TRUE(d.band(1)->elements.empty());
  EXPECT_EQ(d.band(1)->height, 30);
}

// Every template the program ships opens in the designer and, saved from it, prints the same.
TEST(ShippedTemplates, OpenAndSaveWithoutChangingWhatTheyPrint) {
  uitest::ensureApplication();
  QTemporaryDir dir;
  int count = 0, printable = 0;
  QDirIterator it(tavtest::sourceDir() + "/resources/programa", QDir::Files);
  while (it.hasNext()) {
    const QString file = it.next();
    if (file.endsWith(QStringLiteral(".INI"), Qt::CaseInsensitive)) continue;
    ReportDesigner d;
    QString error;
    ASSERT_TRUE(d.load(file, &error)) << file.toStdString() << ": " << error.toStdString();
    // Its look in the designer is drawn without the engine refusing any of its elements.
    d.resize(400, 300);
    EXPECT_FALSE(d.canvas()->grab().isNull());
    const QString saved = dir.filePath(QFileInfo(file).fileName());
    ASSERT_TRUE(d.save(saved, &error)) << error.toStdString();
    auto reread = report::readTemplate(saved, &error);
    ASSERT_TRUE(reread) << error.toStdString();
    auto original = report::readTemplate(file, &error);
    const auto printed = print(*original);
    expectSamePrint(printed, print(*reread), QFileInfo(file).fileName());
    if (printed.error.isEmpty()) ++printable;
    ++count;
  }
  EXPECT_GT(count, 300);
  EXPECT_GT(printable, count * 9 / 10);  // the comparison is of pages, not of two refusals
}

// What stands in for data in the designer (a field's name, an expression's formula) stays in its
// box, so it never covers the caption beside it; a text is shown as it prints.
TEST(DesignLook, StandInsForDataAreCutAtTheirBoxTextsAreNot) {
  uitest::ensureApplication();
  report::Band band(report::BandKind::Detail, 20);
  band.add(Element::expression(
      QStringLiteral("TRIM(CURSO) + ' ' + TRIM(NIVEL) + ' ' + TRIM(GRUPO)"), QRectF(0, 0, 20, 5)));
  band.add(Element::field(QStringLiteral("NOMBRE_APELLIDOS_ALUMNO"), QRectF(0, 6, 10, 5)));
  band.add(Element::label(QStringLiteral("Firma del tutor o de la tutora"), QRectF(0, 12, 10, 5)));
  const report::TextMeasure measure;
  QList<bool> cortados;
  for (const report::Primitive& p : designLook(band, {}, measure))
    if (const auto* t = std::get_if<report::TextItem>(&p)) cortados.append(t->clip);
  EXPECT_EQ(cortados, (QList<bool>{true, true, false}));
}

// A system value shows in the designer as the user chose it from the list, whatever the
// engine's word for it; another expression shows its formula; a circle is drawn as printed.
TEST(DesignLook, SystemValuesShowTheirCaptionsAndCirclesTheirShape) {
  uitest::ensureApplication();
  report::Band band(report::BandKind::Detail, 30);
  for (const char* e : {"TIME", "detailcount()", "REPORTTITLE", "NOTA * 2"})
    band.add(Element::expression(QString::fromLatin1(e), QRectF(0, 0, 40, 5)));
  band.add(Element::ellipse(QRectF(50, 0, 20, 20)));
  const report::TextMeasure measure;
  QStringList textos;
  int circulos = 0;
  for (const report::Primitive& p : designLook(band, {}, measure)) {
    if (const auto* t = std::get_if<report::TextItem>(&p)) textos += t->lines;
    if (const auto* r = std::get_if<report::RectItem>(&p)) circulos += r->ellipse;
  }
  EXPECT_EQ(textos, QStringList({"[Hora]", "[Contador Detalle]", "[Título]", "NOTA * 2"}));
  EXPECT_EQ(circulos, 1);
}

}  // namespace
}  // namespace tav::design

namespace tav::design {
namespace {

// With a kind armed, a rectangle drawn on a band is the element inserted, snapped to the grid;
// a click gives the kind's usual size; a drag smaller than the smallest element counts as a click.
TEST_F(ReportDesignerTest, AnElementDrawnWithTheMouseIsTheRectangleDrawn) {
  d.arm(Tool::Memo);
  drag(d.canvasPoint(detail, {10, 5}), d.canvasPoint(detail, {90, 25}));
  const ElementRef dibujado = d.selection().value(0);
  ASSERT_TRUE(dibujado.valid());
  const QRectF r = d.element(dibujado)->rect;
  const double paso = ReportDesigner::millimetres(d.options().gridX);
  EXPECT_NEAR(r.left(), 10, paso);
  EXPECT_NEAR(r.top(), 5, paso);
  EXPECT_NEAR(r.right(), 90, paso);
  EXPECT_NEAR(r.bottom(), 25, paso);
  EXPECT_EQ(d.armedTool(), Tool::Select);
  EXPECT_EQ(d.undoStack()->count(), 1);  // one step

  const QSizeF usual = d.element(insert(Tool::Memo, {10, 40}))->rect.size();
  EXPECT_GT(usual.width(), 20);
  d.arm(Tool::Memo);
  drag(d.canvasPoint(detail, {10, 60}), d.canvasPoint(detail, {10.5, 60.5}));
  EXPECT_EQ(d.element(d.selection().value(0))->rect.size(), usual);
}

}  // namespace
}  // namespace tav::design
