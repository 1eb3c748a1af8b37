#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "DesignTestUtil.h"
#include "core/IniFile.h"
#include "design/DesignerOptions.h"
#include "design/ReportDesigner.h"

namespace tav::design {
namespace {

using report::Element;

class DesignerOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::ensureApplication();
    report::Report r;
    r.pageHeader = report::Band(report::BandKind::PageHeader, 20);
    r.detail = report::Band(report::BandKind::Detail, 60);
    d.setReport(r);
    d.resize(900, 700);
    d.show();
    header = d.bandIndex(report::BandKind::PageHeader);
    detail = d.bandIndex(report::BandKind::Detail);
  }
  void set(const std::function<void(DesignerOptions&)>& change) {
    DesignerOptions o = d.options();
    change(o);
    d.setOptions(o);
  }
  QImage canvasImage() { return d.canvas()->grab().toImage(); }
  void drag(const QPoint& from, const QPoint& to) {
    QTest::mousePress(d.canvas(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, d.canvas()->mapToGlobal(to), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(d.canvas(), &move);
    QTest::mouseRelease(d.canvas(), Qt::LeftButton, {}, to);
  }

  ReportDesigner d;
  int header = -1, detail = -1;
};

// Whether any pixel of the 3 x 3 square round `p` is not white.
bool inkNear(const QImage& img, const QPoint& p) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (img.pixelColor(p + QPoint(dx, dy)) != Qt::white) return true;
  return false;
}

// Each axis has its own grid: a dragged element lands on a multiple of the step across and of
// the step down, and the dots drawn are the points it can land on.
TEST_F(DesignerOptionsTest, EachAxisSnapsToItsOwnGridStepAndTheDotsShowIt) {
  set([](DesignerOptions& o) {
    o.gridX = 10;
    o.gridY = 25;
  });
  const ElementRef ref =
      d.insertElement(detail, Element::label(QStringLiteral("A"), {5, 5, 20, 5}));
  const QPoint from = d.elementRectOnCanvas(ref).center();
  drag(from, from + QPoint(83, 61));
  const QRectF r = d.element(ref)->rect;
  const int x = ReportDesigner::pixels(r.x()), y = ReportDesigner::pixels(r.y());
  EXPECT_EQ(x % 10, 0) << x;
  EXPECT_EQ(y % 25, 0) << y;
  EXPECT_NEAR(x, ReportDesigner::pixels(5) + 83, 5);
  EXPECT_NEAR(y, ReportDesigner::pixels(5) + 61, 12.5);

  // The empty header band: a dot at each grid point, nothing between them.
  d.clearSelection();
  const QImage img = canvasImage();
  const QPoint corner = d.canvasPoint(header, {0, 0});
  for (int i = 2; i <= 5; ++i) {
    EXPECT_TRUE(inkNear(img, corner + QPoint(10 * i, 25))) << i;
    EXPECT_FALSE(inkNear(img, corner + QPoint(10 * i + 5, 25))) << i;
    EXPECT_FALSE(inkNear(img, corner + QPoint(10 * i, 37))) << i;
  }
  // No snapping, no dots.
  set([](DesignerOptions& o) { o.snapToGrid = false; });
  EXPECT_FALSE(inkNear(canvasImage(), corner + QPoint(30, 25)));
}

TEST_F(DesignerOptionsTest, TheArrowKeysMoveByTheirAxisStep) {
  set([](DesignerOptions& o) {
    o.keyStepX = 3;
    o.keyStepY = 7;
  });
  const ElementRef ref =
      d.insertElement(detail, Element::label(QStringLiteral("A"), {0, 0, 20, 5}));
  struct Case {
    Qt::Key key;
    int dx, dy;
  } cases[] = {
      {Qt::Key_Right, 3, 0}, {Qt::Key_Down, 0, 7}, {Qt::Key_Left, -3, 0}, {Qt::Key_Up, 0, -7}};
  for (const Case& c : cases) {
    const QRectF before = d.element(ref)->rect;
    QTest::keyClick(d.canvas(), c.key);
    const QRectF after = d.element(ref)->rect;
    EXPECT_EQ(ReportDesigner::pixels(after.x()) - ReportDesigner::pixels(before.x()), c.dx);
    EXPECT_EQ(ReportDesigner::pixels(after.y()) - ReportDesigner::pixels(before.y()), c.dy);
  }
}

// The first numbered mark of each ruler in each unit, and the rulers hidden: they take no room
// and nothing of them is painted.
TEST_F(DesignerOptionsTest, TheRulersCountInTheirUnitAndGoWhenHidden) {
  struct Case {
    RulerUnit unit;
    Qt::Orientation along;
    int zoom;
    QString label;
    double at;  // canvas pixels from the page's edge
  } cases[] = {
      {RulerUnit::Millimetres, Qt::Horizontal, 100, QStringLiteral("10"), 96 / 2.54},
      {RulerUnit::Millimetres, Qt::Horizontal, 50, QStringLiteral("20"), 96 / 2.54},
      {RulerUnit::Inches, Qt::Horizontal, 100, QStringLiteral("1"), 96},
      {RulerUnit::Inches, Qt::Vertical, 200, QStringLiteral("1"), 192},
      {RulerUnit::Characters, Qt::Horizontal, 100, QStringLiteral("10"), 96},
      {RulerUnit::Characters, Qt::Vertical, 100, QStringLiteral("10"), 160},
  };
  for (const Case& c : cases) {
    set([&](DesignerOptions& o) { o.rulerUnit = c.unit; });
    d.setZoom(c.zoom);
    const auto marks = d.rulerMarks(c.along);
    auto numbered =
        std::find_if(marks.begin(), marks.end(),
                     [](const ReportDesigner::RulerMark& m) { return !m.label.isEmpty(); });
    ASSERT_NE(numbered, marks.end()) << int(c.unit);
    EXPECT_EQ(numbered->label, c.label) << int(c.unit) << " zoom " << c.zoom;
    EXPECT_NEAR(numbered->at, c.at, 0.01) << int(c.unit);
    EXPECT_EQ(numbered->size, ReportDesigner::RulerMark::Size::Long);
  }
  d.setZoom(100);

  const QPoint shown = d.canvasPoint(detail, {0, 0});
  const QColor rulerColour = canvasImage().pixelColor(5, 200);
  set([](DesignerOptions& o) { o.showRuler = false; });
  EXPECT_TRUE(d.rulerMarks(Qt::Horizontal).isEmpty());
  EXPECT_EQ(shown - d.canvasPoint(detail, {0, 0}), QPoint(20, 20));
  EXPECT_NE(canvasImage().pixelColor(5, 200), rulerColour);
  set([](DesignerOptions& o) { o.showRuler = true; });
  EXPECT_EQ(d.canvasPoint(detail, {0, 0}), shown);
  EXPECT_EQ(canvasImage().pixelColor(5, 200), rulerColour);
}

// The band names are written in the options' font and colour: a larger font writes taller
// letters; hidden, they are not written.
TEST_F(DesignerOptionsTest, BandNamesAreWrittenInTheChosenFontAndColour) {
  // The red written over the header band (the first band's name).
  auto redArea = [this] {
    const QImage img = canvasImage();
    const QRect band = d.bandRectOnCanvas(header);
    QRect area;
    for (int y = band.top(); y <= band.bottom(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, y);
        if (c.red() > 200 && c.green() < 150 && c.blue() < 150) area |= QRect(x, y, 1, 1);
      }
    return area;
  };
  EXPECT_TRUE(redArea().isEmpty());  // grey by default
  set([](DesignerOptions& o) {
    o.bandNameColour = QColor(255, 0, 0);
    o.bandNameFont.setPointSize(8);
  });
  const QRect small = redArea();
  ASSERT_FALSE(small.isEmpty());
  set([](DesignerOptions& o) { o.bandNameFont.setPointSize(20); });
  const QRect large = redArea();
  EXPECT_GT(large.height(), small.height() * 3 / 2);
  EXPECT_GT(large.width(), small.width() * 3 / 2);
  set([](DesignerOptions& o) { o.showBandNames = false; });
  EXPECT_TRUE(redArea().isEmpty());
}

// Element frames in the chosen colour and style: the share of the top edge the pen inks tells
// solid, dashed and dotted apart.
TEST_F(DesignerOptionsTest, ElementFramesAreDrawnInTheChosenStyleAndColour) {
  const ElementRef ref = d.insertElement(detail, Element::label({}, {20, 10, 60, 15}));
  d.clearSelection();
  const QColor green(0, 160, 0);
  auto inked = [&] {
    const QImage img = canvasImage();
    const QRect r = d.elementRectOnCanvas(ref);
    int on = 0, all = 0;
    for (int x = r.left() + 4; x < r.right() - 4; ++x, ++all)
      on += img.pixelColor(x, r.top()) == green;
    return double(on) / all;
  };
  set([&](DesignerOptions& o) {
    o.frameColour = green;
    o.frameStyle = Qt::SolidLine;
  });
  EXPECT_EQ(inked(), 0);  // frames not shown
  struct Case {
    Qt::PenStyle style;
    double least, most;
  } cases[] = {{Qt::SolidLine, 0.99, 1}, {Qt::DashLine, 0.55, 0.8}, {Qt::DotLine, 0.2, 0.5}};
  for (const Case& c : cases) {
    set([&](DesignerOptions& o) {
      o.showFrames = true;
      o.frameStyle = c.style;
    });
    const double share = inked();
    EXPECT_GE(share, c.least) << int(c.style);
    EXPECT_LE(share, c.most) << int(c.style);
  }
}

// Every option survives the settings file, which keeps its other keys; a value the designer
// cannot use keeps its default.
TEST(DesignerOptionsFile, OptionsReadBackAsWrittenBesideTheFilesOtherKeys) {
  uitest::ensureApplication();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("QRDESIGN.INI"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\r\nReportFileExtension=.inf\r\n");
  }
  core::IniFile ini(path);
  DesignerOptions o;
  o.showBandNames = false;
  o.bandNameFont = QFont(QStringLiteral("DejaVu Serif"), 14);
  o.bandNameFont.setItalic(true);
  o.bandNameColour = QColor(0x12, 0x34, 0x56);
  o.showFrames = true;
  o.frameStyle = Qt::DashLine;
  o.frameColour = QColor(0xab, 0xcd, 0xef);
  o.snapToGrid = false;
  o.gridX = 8;
  o.gridY = 12;
  o.keyStepX = 2;
  o.keyStepY = 5;
  o.showRuler = false;
  o.rulerUnit = RulerUnit::Characters;
  writeDesignerOptions(ini, o);
  EXPECT_EQ(readDesignerOptions(ini), o);
  EXPECT_EQ(ini.readString(QStringLiteral("General"), QStringLiteral("ReportFileExtension")),
            QStringLiteral(".inf"));

  const DesignerOptions defaults;
  for (const auto& [key, bad] : {std::pair{"GridX", "cuatro"},
                                 {"GridY", "0"},
                                 {"Units", "Leguas"},
                                 {"FrameStyle", "Ondulado"},
                                 {"FrameColor", "verdoso"}})
    ini.writeString(QStringLiteral("Designer"), QString::fromLatin1(key), QString::fromLatin1(bad));
  const DesignerOptions read = readDesignerOptions(ini);
  EXPECT_EQ(read.gridX, defaults.gridX);
  EXPECT_EQ(read.gridY, 1);  // the least step
  EXPECT_EQ(read.rulerUnit, defaults.rulerUnit);
  EXPECT_EQ(read.frameStyle, defaults.frameStyle);
  EXPECT_EQ(read.frameColour, defaults.frameColour);
  EXPECT_EQ(read.keyStepY, 5);  // the good ones stay
}

}  // namespace
}  // namespace tav::design
