// Picture files named by a template: read through the installation's path mapping, regular files
// only and up to a size, so that a named pipe or a device never stops the layout.
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <future>

#include "ReportTestUtil.h"
#include "core/Paths.h"
#include "report/TemplateRunner.h"

using namespace tav::report;
using namespace tav::report::testing;

namespace {

// The pictures a one-row report shows, one image element per file name.
std::vector<QImage> shownPictures(const QStringList& files, const LayoutOptions& options) {
  MemoryDataSource s({"NOMBRE"});
  s.addRow({"uno"});
  Report r;
  r.source = "A";
  Band detail(BandKind::Detail, 26);
  for (int i = 0; i < files.size(); ++i)
    detail.add(Element::imageFromFile(files[i], QRectF(i * 22, 0, 20, 25)));
  r.detail = detail;
  const Document doc = layoutReport(r, {{"A", &s}}, options);
  std::vector<QImage> shown;
  for (const Primitive& p : doc.pages[0].items)
    if (auto* img = std::get_if<ImageItem>(&p)) shown.push_back(img->image);
  return shown;
}

TEST(TemplateImage, ANamedPipeOrAnOversizedFileShowsNothingAndNeverHangs) {
  QTemporaryDir dir;
  const QString pipe = dir.filePath("LOGO.BMP");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  auto layout = std::async(std::launch::async, [&] { return shownPictures({pipe}, {}); });
  if (layout.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    QFile writer(pipe);  // lets the stuck reader go before the test fails
    writer.open(QIODevice::WriteOnly);
    writer.close();
    layout.wait();
    FAIL() << "the layout waited on a named pipe";
  }
  EXPECT_TRUE(layout.get().empty());

  const QString picture = dir.filePath("ESCUDO.PNG");
  ASSERT_TRUE(QImage::fromData(encodedPicture(Qt::red, "PNG")).save(picture));
  EXPECT_FALSE(loadImageFile(picture).isNull());
  EXPECT_TRUE(loadImageFile(picture, QFileInfo(picture).size() - 1).isNull());
  EXPECT_TRUE(loadImageFile(dir.path()).isNull());  // a folder
  EXPECT_TRUE(loadImageFile("/dev/zero").isNull());
  EXPECT_TRUE(loadImageFile(dir.filePath("NO_EXISTE.PNG")).isNull());
}

TEST(TemplateImage, StoredPathsGoThroughTheInstallationsMapping) {
  QTemporaryDir dir;
  const tav::core::InstallRoot root(dir.path());
  QDir().mkpath(dir.filePath("c/TAV32P"));
  QDir().mkpath(dir.filePath("unc/SERVIDOR/Logos"));
  ASSERT_TRUE(
      QImage::fromData(encodedPicture(Qt::red, "PNG")).save(dir.filePath("c/TAV32P/LOGO.PNG")));
  ASSERT_TRUE(QImage::fromData(encodedPicture(Qt::blue, "PNG"))
                  .save(dir.filePath("unc/SERVIDOR/Logos/ESCUDO.PNG")));
  QTemporaryDir outside;
  const QString elsewhere = outside.filePath("FUERA.PNG");
  ASSERT_TRUE(QImage::fromData(encodedPicture(Qt::green, "PNG")).save(elsewhere));

  LayoutOptions options;
  options.mapPath = [&](const QString& stored) { return root.hostPath(stored); };
  const std::vector<QImage> shown =
      shownPictures({"C:\\tav32p\\logo.png", "//servidor/logos/escudo.png", elsewhere}, options);
  ASSERT_EQ(shown.size(), 2u);  // the path outside the installation is refused
  EXPECT_EQ(shown[0].pixel(20, 25), qRgb(255, 0, 0));
  EXPECT_EQ(shown[1].pixel(20, 25), qRgb(0, 0, 255));
}

}  // namespace
