// Zip archives: what may be extracted, what a check finds, and that a failed write keeps the
// archive that was there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "zip/ZipArchive.h"

namespace {

using tav::zip::SourceFile;

void escribir(const QString& fichero, const QByteArray& datos) {
  QFile f(fichero);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(datos);
}

TEST(ZipNames, OnlyPlainFileNamesMayBeExtracted) {
  const struct {
    const char* name;
    bool plain;
  } cases[] = {{"ALUMNOS.DBF", true}, {".hidden", true},   {"a..b", true},
               {"", false},           {".", false},        {"..", false},
               {"../x", false},       {"..\\x", false},    {"/etc/passwd", false},
               {"sub/x", false},      {"C:x", false},      {"x\\", false}};
  for (const auto& c : cases)
    EXPECT_EQ(tav::zip::isPlainFileName(QString::fromUtf8(c.name)), c.plain) << c.name;
}

TEST(ZipNames, CompressedKindsAreStoredAsTheyAre) {
  for (const char* n : {"0001.JPG", "foto.jpeg", "a.PNG", "copia.zip", "acta.pdf"})
    EXPECT_TRUE(tav::zip::isCompressedFormat(n)) << n;
  for (const char* n : {"ALUMNOS.DBF", "ALUMNOS.MDX", "DOC.INI", "jpg", "x.jpg.DBF"})
    EXPECT_FALSE(tav::zip::isCompressedFormat(n)) << n;
}

class ZipArchive : public ::testing::Test {
 protected:
  QString ruta(const QString& nombre) const { return QDir(dir.path()).filePath(nombre); }
  QTemporaryDir dir;
};

// The check reads every entry back and compares it with the file it came from as it is now.
TEST_F(ZipArchive, CheckFindsAChangedOrMissingFile) {
  escribir(ruta("A.DBF"), QByteArray(10000, 'a'));
  escribir(ruta("B.INI"), "b");
  const QList<SourceFile> ficheros{{ruta("A.DBF"), "A.DBF"}, {ruta("B.INI"), "B.INI"}};
  for (const QString clave : {QString(), QStringLiteral("clave")}) {
    if (!clave.isEmpty() && !tav::zip::aesSupported()) continue;
    SCOPED_TRACE(clave.toStdString());
    const QString archivo = ruta("copia.zip");
    tav::zip::writeArchive(archivo, ficheros, {"comentario", clave, {}});
    const tav::zip::ZipReader r(archivo);
    EXPECT_EQ(r.comment(), "comentario");
    EXPECT_NO_THROW(r.verifyAgainst(ficheros, clave));
    EXPECT_THROW(r.verifyAgainst(ficheros.mid(0, 1), clave), tav::zip::ZipError);
    escribir(ruta("B.INI"), "c");
    EXPECT_THROW(r.verifyAgainst(ficheros, clave), tav::zip::ZipError);
    escribir(ruta("B.INI"), "b");
  }
}

// A write that fails (a source gone) leaves the earlier archive whole under its name.
TEST_F(ZipArchive, FailedWriteKeepsTheEarlierArchive) {
  escribir(ruta("A.DBF"), "a");
  const QString archivo = ruta("copia.zip");
  tav::zip::writeArchive(archivo, {{ruta("A.DBF"), "A.DBF"}});
  EXPECT_THROW(tav::zip::writeArchive(archivo, {{ruta("A.DBF"), "A.DBF"}, {ruta("NO.DBF"), "NO.DBF"}}),
               tav::zip::ZipError);
  const tav::zip::ZipReader r(archivo);
  ASSERT_EQ(r.entries().size(), 1);
  EXPECT_EQ(r.entries()[0].name, "A.DBF");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no temporary file left
}

// An empty folder still gives an archive, with its comment, that reads back empty.
TEST_F(ZipArchive, EmptyArchiveIsWrittenAndReadBack) {
  const QString archivo = ruta("vacia.zip");
  tav::zip::writeArchive(archivo, {}, {"C:\\TAV\\C2026", {}, {}});
  const tav::zip::ZipReader r(archivo);
  EXPECT_TRUE(r.entries().isEmpty());
  EXPECT_EQ(r.comment(), "C:\\TAV\\C2026");
  EXPECT_NO_THROW(r.verifyAgainst({}));
}

}  // namespace
