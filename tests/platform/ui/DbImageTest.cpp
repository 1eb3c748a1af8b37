// The picture control: pictures stored by the old program (behind an 8-byte head) and bare ones
// both show; a picture loaded from a file is stored behind the head.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "UiTestSupport.h"
#include "data/Databases.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbImage.h"
#include "ui/MessageBox.h"

using namespace tav;
using namespace tav::ui;
using dbf::FieldDef;

namespace {

using uitest::encodedPicture;

// The head as the old program wrote it, byte by byte: 01 00 00 01, then the length of what
// follows as a little-endian uint32.
QByteArray head(qsizetype length) {
  // The length goes out low byte first: 300 is 0x12C, so the last four bytes are 2C 01 00 00. The
  // shifts bind tighter than the masks.
  const auto n = quint32(length);
  const char h[] = {
      1, 0, 0, 1, char(n & 0xFF), char(n >> 8 & 0xFF), char(n >> 16 & 0xFF), char(n >> 24)};
  // The size is passed because the head holds zero bytes; read as a C string it would end after
  // the first 01.
  return QByteArray(h, sizeof h);
}

// Drops the alpha byte, so an opaque blue pixel, 0xFF0000FF, compares equal to 0x0000FF. Needs a
// picture to be showing.
QRgb centre(const DbImage& w) {
  const QImage img = w.picture().toImage();
  return img.pixel(img.width() / 2, img.height() / 2) & 0xFFFFFF;
}

TEST(DbImageTest, ShowsPicturesWithAndWithoutTheHeadAndStoresNewOnesWithIt) {
  uitest::ensureApplication();
  MessageSink sink;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  dbf::TableDef def{{FieldDef::C("CLAVE", 2), FieldDef::B("FOTO")}, {}, 0, 0x59};
  dbf::TagDef byClave;
  byClave.name = byClave.expression = QStringLiteral("CLAVE");
  def.tags = {byClave};
  dbf::Table::create(dir.filePath("FOTOS.DBF"), def);
  const QByteArray bmp = encodedPicture(Qt::blue, "BMP");
  const QByteArray png = encodedPicture(Qt::red, "PNG");
  {
    // The block limits the exclusive open to the filling of the table; the dataset opens the same
    // file afterwards.
    auto t = dbf::Table::open(dir.filePath("FOTOS.DBF"), {dbf::OpenMode::Exclusive});
    for (auto [clave, foto] : {std::pair{"1", head(bmp.size()) + bmp}, {"2", png}, {"3", {}}}) {
      dbf::Record r = t->blank();
      r.setValue(0, QString::fromLatin1(clave));
      r.setValue(1, foto);
      t->append(r);
    }
  }

  data::Databases db;
  db.setPath(data::kTavDatos, dir.path());
  data::TableDataset ds(&db);
  ds.setDatabaseName(data::kTavDatos);
  ds.setTableName(QStringLiteral("FOTOS"));
  // Order by CLAVE makes next() walk the rows as 1, 2, 3.
  ds.setTagName(QStringLiteral("CLAVE"));
  ds.open();
  DbImage foto;
  foto.resize(100, 100);
  foto.setField(&ds, QStringLiteral("FOTO"));
  ASSERT_TRUE(foto.hasPicture()) << "bitmap behind the head";
  EXPECT_EQ(centre(foto), 0x0000FFu);
  ds.next();
  ASSERT_TRUE(foto.hasPicture()) << "bare PNG";
  EXPECT_EQ(centre(foto), 0xFF0000u);
  ds.next();
  // Row 3 has an empty FOTO, so the red picture of row 2 must not linger.
  EXPECT_FALSE(foto.hasPicture());

  const QByteArray green = encodedPicture(Qt::green, "PNG");
  const QString file = dir.filePath("verde.png");
  {
    // Leaving the block closes the file, which flushes the bytes before they are loaded.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(green);
  }
  // The dataset still stands on row 3, so that row receives the picture.
  ASSERT_TRUE(foto.loadFromFile(file));
  ds.post();
  EXPECT_EQ(centre(foto), 0x00FF00u);
  auto t = dbf::Table::open(dir.filePath("FOTOS.DBF"), {dbf::OpenMode::ReadOnly});
  // Record 3 is the third one appended. The PNG must follow the head byte for byte, not encoded
  // anew.
  EXPECT_EQ(t->read(3).value(1).toByteArray(), head(green.size()) + green);
  EXPECT_TRUE(sink.messages.isEmpty());
}

}  // namespace
