// The scanners through SANE, on its "test" backend: devices, options, pages, the sheet feeder,
// and the page images a reading leaves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>

#include "SanePrueba.h"
#include "core/PlainFolder.h"
#include "core/UserError.h"
#include "scan/Pages.h"
#include "scan/Scanner.h"

using namespace tav::scan;
using sanetest::SaneDePrueba;

namespace {

// Fixture for the tests that talk to SANE. Google Test doesn't run the body when SetUp skips, so
// no scanner is opened where the test backend can't be used; the TwoColour and PageFolder tests
// don't depend on it.
class ScannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString reason = SaneDePrueba::motivoParaSaltar();
    if (!reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
  }
};

// Counts the pixels that are neither pure white nor pure black.
int greys(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) {
      // The mask drops the alpha byte, which RGB32 fills with 0xFF, so white compares as 0xFFFFFF
      // and black as 0.
      const QRgb c = rgb.pixel(x, y) & 0xFFFFFF;
      if (c != 0xFFFFFF && c != 0) ++n;
    }
  return n;
}

}  // namespace

TEST_F(ScannerTest, ListsTheDevicesAndOpensThemByName) {
  // Set up before listDevices or a Scanner touches SANE; being declared first, it is also
  // destroyed after the scanners below.
  SaneDePrueba sane;
  const QList<Device> devices = listDevices();
  ASSERT_EQ(devices.size(), 2);
  EXPECT_EQ(devices[0].name, QStringLiteral("test:0"));
  EXPECT_TRUE(devices[1].label().contains(QStringLiteral("test:1")));
  Scanner second(QStringLiteral("test:1"));
  EXPECT_EQ(second.name(), QStringLiteral("test:1"));
  Scanner first;  // none named: the first one
  EXPECT_EQ(first.name(), QStringLiteral("test:0"));
  EXPECT_THROW(Scanner(QStringLiteral("test:9")), tav::core::UserError);
}

TEST_F(ScannerTest, ResolutionAndAreaGiveThePageItsSize) {
  SaneDePrueba sane;
  Scanner scanner;
  ASSERT_TRUE(scanner.setMode(Mode::Color));
  // 20 x 40 mm at 5 dots a millimetre is 100 x 200 pixels, and 10 x 20 mm at 10 dots (254 dpi) is
  // the same. The empty rectangle stands for the whole glass: 200 / 25.4 * 50 = 393.7, so 394.
  struct Case {
    int dpi;
    QRectF mm;
    QSize pixels;
  };
  // 127 dpi is 5 dots a millimetre; the whole glass of the test device is 200 mm square.
  for (const Case& c :
       {Case{127, QRectF(0, 0, 20, 40), QSize(100, 200)},
        Case{254, QRectF(10, 10, 10, 20), QSize(100, 200)}, Case{50, QRectF(), QSize(394, 394)}}) {
    ASSERT_TRUE(scanner.setResolution(c.dpi));
    ASSERT_TRUE(scanner.setArea(c.mm));
    const Page page = scanner.acquire();
    ASSERT_EQ(page.status, Page::Status::Ok) << page.error.toStdString();
    EXPECT_NEAR(page.image.width(), c.pixels.width(), 1) << c.dpi;
    EXPECT_NEAR(page.image.height(), c.pixels.height(), 1) << c.dpi;
    // An inch is 0.0254 m, so 127 dpi has to be recorded in the image as 5000 dots per metre.
    EXPECT_EQ(page.image.dotsPerMeterX(), qRound(c.dpi / 0.0254));
  }
}

TEST_F(ScannerTest, ColourModeKeepsColoursAndLineArtGivesTwoColours) {
  SaneDePrueba sane("Color pattern");
  Scanner scanner;
  scanner.setResolution(50);
  ASSERT_TRUE(scanner.setMode(Mode::Color));
  const Page colour = scanner.acquire();
  ASSERT_EQ(colour.status, Page::Status::Ok) << colour.error.toStdString();
  // greys() counts coloured pixels too, since it leaves out just pure black and pure white.
  EXPECT_GT(greys(colour.image), 0);
  ASSERT_TRUE(scanner.setMode(Mode::Lineart));
  const Page lineart = scanner.acquire();
  ASSERT_EQ(lineart.status, Page::Status::Ok) << lineart.error.toStdString();
  EXPECT_EQ(greys(lineart.image), 0);
  EXPECT_EQ(lineart.image.size(), colour.image.size());
}

TEST_F(ScannerTest, TheFeederGivesItsStackThenNoPaper) {
  SaneDePrueba sane;
  Scanner scanner;
  ASSERT_TRUE(scanner.hasFeeder());
  ASSERT_TRUE(scanner.setSource(Source::Feeder));
  scanner.setResolution(25);
  int pages = 0;
  // Kept outside the loop so that the status that ended it can be checked; the limit of 50 stops a
  // feeder that never runs out.
  Page page;
  while ((page = scanner.acquire()).status == Page::Status::Ok && pages < 50) ++pages;
  EXPECT_EQ(page.status, Page::Status::NoPaper);
  EXPECT_EQ(pages, 10);  // the test device's stack
  // Back on the flatbed every acquisition is one page again.
  ASSERT_TRUE(scanner.setSource(Source::Flatbed));
  EXPECT_EQ(scanner.acquire().status, Page::Status::Ok);
  EXPECT_EQ(scanner.acquire().status, Page::Status::Ok);
}

TEST_F(ScannerTest, AFailingDeviceSaysWhy) {
  // The backend's read-status-code option makes reading report a paper jam. Opening still works,
  // and the failure comes back in the Page, as a status and a text, instead of as an exception.
  SaneDePrueba sane("Solid black", "read-status-code \"SANE_STATUS_JAMMED\"");
  Scanner scanner;
  const Page page = scanner.acquire();
  EXPECT_EQ(page.status, Page::Status::Failed);
  EXPECT_FALSE(page.error.isEmpty());
}

TEST(TwoColour, WhiteStaysWhiteAndEveryOtherColourTurnsBlack) {
  QImage image(5, 1, QImage::Format_RGB32);
  // 254, 255, 255 is one step from white and still has to turn black: the rule is exact white, not
  // a brightness threshold.
  const QList<QRgb> in{qRgb(255, 255, 255), qRgb(254, 255, 255), qRgb(200, 30, 30), qRgb(0, 0, 0),
                       qRgb(128, 128, 128)};
  for (int x = 0; x < in.size(); ++x) image.setPixel(x, 0, in[x]);
  const QImage out = twoColour(image);
  const QList<QRgb> expected{qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0),
                             qRgb(0, 0, 0)};
  for (int x = 0; x < in.size(); ++x)
    EXPECT_EQ(out.pixel(x, 0) & 0xFFFFFF, expected[x] & 0xFFFFFF) << x;
}

TEST(PageFolder, WritesNumberedBitmapsAndClearsThemAll) {
  QTemporaryDir dir;
  const PageFolder pages(dir.filePath(QStringLiteral("ttemp")));
  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  for (int n : {1, 2, 3, 100}) pages.write(n, image);
  EXPECT_EQ(pages.count(), 3);  // 100 is not next to 3
  EXPECT_TRUE(pages.pagePath(2).endsWith(QStringLiteral("/hoja2.bmp")));
  QFile bmp(pages.pagePath(3));
  ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
  EXPECT_EQ(bmp.read(2), QByteArray("BM"));
  EXPECT_EQ(QImage(pages.currentPath()).size(), QSize(8, 4));
  pages.clearNumbered();
  EXPECT_EQ(pages.count(), 0);
  // count() stops at the first gap, but clearing doesn't: page 100, beyond the gap, is removed as
  // well.
  EXPECT_FALSE(QFile::exists(pages.pagePath(100)));
  EXPECT_TRUE(QFile::exists(pages.currentPath()));  // the last page acquired stays
}

// The pages' folder exchanged for a link to a folder outside, holding a page of somebody else's,
// at the moment it has been checked: pages are written into, counted in and cleared from the
// folder that was checked; nothing outside is written, read or removed.
TEST(PageFolder, PagesGoOnlyThroughTheFolderThatWasChecked) {
  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  const struct {
    const char* what;
    std::function<void(const PageFolder&)> use;
    QStringList left;  // in the folder checked
  } cases[] = {
      {"a page written", [&](const PageFolder& p) { p.write(3, image); },
       {"hoja.bmp", "hoja1.bmp", "hoja2.bmp", "hoja3.bmp"}},
      {"the pages counted", [](const PageFolder& p) { EXPECT_EQ(p.count(), 2); },
       {"hoja.bmp", "hoja1.bmp", "hoja2.bmp"}},
      {"the pages cleared", [](const PageFolder& p) { p.clearNumbered(); }, {"hoja.bmp"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir root, outside;
    // Has the name of a page, so an access through the link would show: a write or a clear would
    // change the folder outside, and count() would give 1 instead of 2.
    QFile theirs(outside.filePath("hoja1.bmp"));
    ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
    theirs.write("de otro");
    theirs.close();
    const QString folder = QDir::cleanPath(root.filePath("c/TTEMP"));
    const PageFolder pages(folder, root.path());
    // Written before the hook is set, so the folder already exists when it is swapped.
    for (int n : {1, 2}) pages.write(n, image);
    const QString moved = folder + ".movida";
    tav::core::setFolderCheckedHook([&](const QString& path) {
      // Checks of other paths are let through untouched; the swap is for the pages' folder alone.
      if (path != folder) return;
      ASSERT_TRUE(QDir().rename(path, moved));
      ASSERT_TRUE(QFile::link(outside.path(), path));
    });
    {
      // Clears the hook as soon as the use ends: it refers to locals of this round, which are gone
      // in the next.
      const auto noHook = qScopeGuard([] { tav::core::setFolderCheckedHook({}); });
      c.use(pages);
    }
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"hoja1.bmp"});
    ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
    EXPECT_EQ(theirs.readAll(), "de otro");
    // The checked folder now lives under its moved name, and what the use did has to be found
    // there.
    EXPECT_EQ(QDir(moved).entryList(QDir::Files), c.left);
  }
}

