// The PDF writer against the painter: a page of every primitive rasterised by poppler must look
// as renderPageImage() draws it, the text must read back, a picture shown on many pages is kept
// once, and a file that cannot be written leaves nothing behind.
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <csignal>

#include "BuildFolders.h"
#include "ProcesosALaVez.h"
#include "ReportTestUtil.h"
#include "report/PdfFont.h"

using namespace tav::report;
using namespace tav::report::testing;

namespace {

// A drawing of the program's own, in device pixels from the map as the program's items draw
// (a hatch would be drawn in device pixels too, and so look different at every resolution).
class Drawing : public PaintItem {
 public:
  void paint(QPainter& p, const DeviceMap& map, const QRectF& rectMm) const override {
    const QRect r = map.rect(rectMm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160));
    p.drawEllipse(r.adjusted(0, 0, -r.width() / 2, 0));
    p.fillRect(QRect(r.center().x(), r.top(), r.width() / 4, r.height()), QColor(220, 120, 0));
  }
};

QImage crest() {
  QImage img(60, 40, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.fillRect(QRect(0, 0, 30, 40), QColor(200, 30, 30));
  p.fillRect(QRect(30, 10, 30, 20), QColor(30, 160, 30, 255));
  return img;
}

TextItem text(QRectF rect, QStringList lines, HAlign align = HAlign::Left,
              VAlign valign = VAlign::Top) {
  TextItem t;
  t.rect = rect;
  t.lines = lines;
  t.lineHeight = 6;
  t.font = FontSpec{"Arial", 12};
  t.align = align;
  t.valign = valign;
  return t;
}

Document everyPrimitive() {
  Document doc;
  doc.setup.paper = PaperSize::Custom;
  doc.setup.customWidth = 200;
  doc.setup.customHeight = 215;
  doc.pages.emplace_back();
  auto& items = doc.pages.back().items;
  items.emplace_back(text({20, 20, 120, 12}, {"¿Quién repite? Año académico", "Begoña Núñez ✓"}));
  items.emplace_back(text({20, 40, 120, 12}, {"Centrado en su caja"}, HAlign::Center));
  items.emplace_back(
      text({20, 55, 120, 20}, {"A la derecha, abajo"}, HAlign::Right, VAlign::Bottom));
  TextItem bold = text({20, 80, 120, 20}, {"Negrita subrayada"}, HAlign::Left, VAlign::Center);
  bold.font.bold = true;
  bold.font.underline = true;
  bold.color = QColor(180, 0, 0);
  items.emplace_back(bold);
  TextItem clipped = text({20, 105, 30, 6}, {"Texto que no cabe en su caja cortada"});
  clipped.clip = true;
  items.emplace_back(clipped);
  items.emplace_back(LineItem{{20, 120}, {190, 120}, 0.5});
  items.emplace_back(LineItem{{100, 125}, {100, 170}, 0.3, QColor(0, 0, 200)});
  items.emplace_back(LineItem{{20, 130}, {80, 170}, 0.4});
  items.emplace_back(RectItem{{110, 125, 40, 20}, 0.5, Qt::black, QColor(255, 230, 150)});
  items.emplace_back(RectItem{{155, 125, 35, 20}, 0.8, QColor(0, 120, 0), QColor(), true});
  items.emplace_back(RectItem{{110, 150, 30, 20}, 0, Qt::black, QColor(90, 90, 200), true});
  items.emplace_back(CheckItem{{20, 180, 8, 8}, true});
  items.emplace_back(CheckItem{{35, 180, 8, 8}, false});
  items.emplace_back(CheckItem{{50, 180, 8, 8}, true, false, QColor(200, 0, 0)});
  items.emplace_back(ImageItem{{70, 180, 60, 30}, crest()});
  items.emplace_back(CustomItem{{140, 180, 50, 30}, std::make_shared<Drawing>()});
  return doc;
}

QImage rasterise(const QString& pdf, int dpi) {
  const QString stem = pdf + QStringLiteral("-page");
  QProcess p;
  p.start(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile"), pdf, stem});
  EXPECT_TRUE(p.waitForFinished(60000));
  return QImage(stem + QStringLiteral(".ppm")).convertToFormat(QImage::Format_RGB32);
}

// Pixels that differ clearly between the two pictures, against those inked in either. The PDF's
// paper is in whole points, so the raster may have a row or column more than the picture.
double mismatch(const QImage& a, const QImage& b, QImage* where = nullptr) {
  EXPECT_LE(qAbs(a.width() - b.width()) + qAbs(a.height() - b.height()), 20);
  const int width = qMin(a.width(), b.width()), height = qMin(a.height(), b.height());
  qint64 inked = 0, differing = 0;
  for (int y = 0; y < height; ++y) {
    const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      const int d = qMax(qAbs(qRed(pa[x]) - qRed(pb[x])), qMax(qAbs(qGreen(pa[x]) - qGreen(pb[x])),
                                                               qAbs(qBlue(pa[x]) - qBlue(pb[x]))));
      if (qGray(pa[x]) < 250 || qGray(pb[x]) < 250) ++inked;
      if (d > 96) {
        ++differing;
        if (where) where->setPixel(x, y, qRgb(255, 0, 0));
      }
    }
  }
  return inked ? double(differing) / double(inked) : 0;
}

// Pixels of the picture darker than the paper's half grey.
qint64 ink(const QImage& image) {
  qint64 n = 0;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) n += qGray(p[x]) < 128;
  }
  return n;
}

QString shotPath(const QString& name) {
  const QString dir = tavtest::binaryDir() + "/screenshots";
  QDir().mkpath(dir);
  return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

}  // namespace

TEST(PdfWriter, EveryPrimitiveLooksAsThePainterDrawsIt) {
  QTemporaryDir dir;
  const Document doc = everyPrimitive();
  const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
  QString error;
  ASSERT_TRUE(exportPdf(doc, pdf, &error)) << error.toStdString();
  // At the file's own resolution both snap every edge to the same device pixels.
  constexpr int kDpi = kPdfDpi;
  const QImage printed = rasterise(pdf, kDpi);
  const QImage painted = renderPageImage(doc, 0, kDpi);
  QImage where = painted;
  const double off = mismatch(printed, painted, &where);
  if (off >= 0.02) {  // for a look at what differs
    printed.save(shotPath(QStringLiteral("pdfwriter-printed")));
    where.save(shotPath(QStringLiteral("pdfwriter-differs")));
  }
  EXPECT_LT(off, 0.02) << "share of inked pixels that differ";
}

// Accented letters are drawn in the default face from parts (the letter and its accent, each a
// glyph of its own): a line of nothing else, large, must carry as much ink in the PDF as the
// painter gives it. A page of every primitive hides the loss of a few letters in its share of
// differing pixels, and the text read back comes from the text mapping, not from the outlines.
TEST(PdfWriter, AccentedLettersKeepTheirInk) {
  Document doc;
  doc.setup.paper = PaperSize::Custom;
  doc.setup.customWidth = 200;
  doc.setup.customHeight = 40;
  doc.pages.emplace_back();
  for (const bool bold : {false, true}) {
    TextItem t = text({10, bold ? 22.0 : 6.0, 185, 14}, {"áéíóúñÁÉÍÓÚÑüÜàç"});
    t.font.size = 28;
    t.lineHeight = 14;
    t.font.bold = bold;
    doc.pages.back().items.emplace_back(t);
  }
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("acentos.pdf"));
  ASSERT_TRUE(exportPdf(doc, pdf));
  const QImage printed = rasterise(pdf, kPdfDpi);
  const QImage painted = renderPageImage(doc, 0, kPdfDpi);
  const qint64 want = ink(painted), got = ink(printed);
  ASSERT_GT(want, 20000);
  // Edges are smoothed a little differently by the two; a letter lost is some 3 % of the ink.
  const double ratio = double(got) / double(want);
  if (qAbs(ratio - 1) >= 0.02) printed.save(shotPath(QStringLiteral("pdfwriter-acentos")));
  EXPECT_NEAR(ratio, 1.0, 0.02) << "ink in the PDF against the painter's";
}

// The font program embedded holds every glyph drawn whole: each used glyph of the subset has the
// outline it has in the face, parts of composite glyphs included (glyph numbers are kept).
TEST(PdfWriter, TheSubsetDrawsEveryUsedGlyphAsTheFaceDoes) {
  for (const bool bold : {false, true}) {
    SCOPED_TRACE(bold ? "bold" : "regular");
    QFont qfont(QStringLiteral("Arial"));
    qfont.setBold(bold);
    QRawFont face = QRawFont::fromFont(qfont);
    ASSERT_TRUE(face.isValid());
    PdfFont font(face);
    ASSERT_TRUE(font.trueType());
    const QString letters = QStringLiteral("áéíóúñÁÉÍÓÚÑüÜàçAbz");
    std::vector<quint16> glyphs;
    font.glyphs(letters, glyphs);
    const QRawFont subset(font.program(), 100);
    ASSERT_TRUE(subset.isValid());
    face.setPixelSize(100);
    for (qsizetype i = 0; i < letters.size(); ++i) {
      const quint16 g = glyphs[size_t(i)];
      ASSERT_NE(g, 0) << QString(letters[i]).toStdString();
      const QPainterPath want = face.pathForGlyph(g), got = subset.pathForGlyph(g);
      EXPECT_FALSE(want.isEmpty()) << QString(letters[i]).toStdString();
      EXPECT_EQ(got.elementCount(), want.elementCount()) << QString(letters[i]).toStdString();
      EXPECT_TRUE(got.boundingRect() == want.boundingRect()) << QString(letters[i]).toStdString();
    }
  }
}

TEST(PdfWriter, TextReadsBackInOrderWithAccentsAndTheCreatorIsNamed) {
  const Document doc = everyPrimitive();
  EXPECT_TRUE(
      inOrder(pdfText(doc), {"¿Quién repite? Año académico", "Begoña Núñez ✓",
                             "Centrado en su caja", "A la derecha, abajo", "Negrita subrayada"}));
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
  ASSERT_TRUE(exportPdf(doc, pdf));
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {pdf});
  ASSERT_TRUE(info.waitForFinished(30000));
  const QString out = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Creator:\\s+Tav32"))))
      << out.toStdString();
  EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
      << out.toStdString();
  // Each face embedded once as a subset with its text mapping, and poppler finds nothing wrong.
  QProcess fonts;
  fonts.start(QStringLiteral("pdffonts"), {pdf});
  ASSERT_TRUE(fonts.waitForFinished(30000));
  const QStringList lines =
      QString::fromUtf8(fonts.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  // heading, rule, the two faces of Arial and the face Qt takes ✓ from
  ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('\n')).toStdString();
  for (const QString& face : lines.mid(2))
    EXPECT_TRUE(face.contains(
        QRegularExpression(QStringLiteral("CID TrueType\\s+Identity-H\\s+yes yes yes"))))
        << face.toStdString();
  EXPECT_EQ(info.readAllStandardError() + fonts.readAllStandardError(), QByteArray());
}

TEST(PdfWriter, APictureOnEveryPageIsStoredOnce) {
  // Noise does not compress: one copy of it is most of the file.
  QImage noise(200, 200, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, random.generate() | 0xFF000000u);
  Document doc;
  for (int i = 0; i < 40; ++i) {
    doc.pages.emplace_back();
    doc.pages.back().items.emplace_back(ImageItem{{20, 20, 40, 40}, noise});
    doc.pages.back().items.emplace_back(text({20, 70, 100, 6}, {QString("Página %1").arg(i + 1)}));
  }
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
  ASSERT_TRUE(exportPdf(doc, pdf));
  const qint64 picture = 200 * 200 * 3;
  EXPECT_GT(QFileInfo(pdf).size(), picture / 2);
  EXPECT_LT(QFileInfo(pdf).size(), picture * 3 / 2);
  EXPECT_EQ(pdfImageCount(doc), 40);  // drawn on every page all the same
}

TEST(PdfWriter, AFileThatCannotBeWrittenLeavesTheOldOneAndNoLeftovers) {
  QTemporaryDir dir;
  QString error;
  // The folder does not exist.
  const QString nowhere = dir.filePath(QStringLiteral("no/existe.pdf"));
  EXPECT_FALSE(exportPdf(everyPrimitive(), nowhere, &error));
  EXPECT_EQ(error, QStringLiteral("No se puede crear el fichero %1").arg(nowhere));

  // The disk refuses the file halfway (a file size limit in a child process): the file of that
  // name keeps what it had and no temporary file stays beside it.
  const QString pdf = dir.filePath(QStringLiteral("informe.pdf"));
  {
    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("el informe de ayer");
  }
  Document big;
  QImage noise(300, 300, QImage::Format_RGB32);
  QRandomGenerator random(3);
  for (int i = 0; i < 30; ++i) {
    for (int y = 0; y < noise.height(); ++y)
      for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, random.generate() | 0xFF000000u);
    big.pages.emplace_back();
    big.pages.back().items.emplace_back(ImageItem{{20, 20, 80, 80}, noise.copy()});
  }
  EXPECT_TRUE(tavtest::EnProcesosALaVez(1, [&](int) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100000, 100000};
    setrlimit(RLIMIT_FSIZE, &limit);
    QString message;
    const bool written = exportPdf(big, pdf, &message);
    return !written && message == QStringLiteral("No se puede escribir el fichero %1").arg(pdf) ? 0
                                                                                                : 1;
  }));
  QFile kept(pdf);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("el informe de ayer"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("informe.pdf")});
}
