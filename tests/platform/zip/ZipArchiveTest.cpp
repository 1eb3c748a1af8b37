// Zip archives: what may be extracted, what a check finds, and that a failed write keeps the
// archive that was there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ZipAMano.h"
#include "core/PlainFolder.h"
#include "zip/ZipArchive.h"

namespace {

using tav::core::HeldFolder;
using tav::zip::SourceFile;

void escribir(const QString& fichero, const QByteArray& datos) {
  QFile f(fichero);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(datos);
}

QByteArray leer(const QString& fichero) {
  QFile f(fichero);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nada)");
}

// The folder extracted into, held as a restore holds it.
HeldFolder sitio(const QTemporaryDir& carpeta) {
  return HeldFolder::ensure(carpeta.path(), carpeta.path());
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
  for (const QString& clave : {QString(), QStringLiteral("clave")}) {
    if (!clave.isEmpty() && !tav::zip::aesSupported()) continue;
    SCOPED_TRACE(clave.toStdString());
    const QString archivo = ruta("copia.zip");
    tav::zip::writeArchive(archivo, ficheros, {"comentario", clave, {}});
    const tav::zip::ZipReader r(archivo, clave);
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

// A source is read as the plain file at its name: a link there (here to a file of the owner's
// alone) is neither archived nor checked through, a pipe or a folder is not waited on, and a
// file with another name too (a hard link, which may be any file of the disk) is not taken for
// the one named; the write stops naming it and leaves no archive.
TEST_F(ZipArchive, ASourceThatIsNotAPlainFileIsNeverReadThrough) {
  escribir(ruta("A.DBF"), "a");
  escribir(ruta("privado"), "secreto");
  ASSERT_TRUE(
      QFile::setPermissions(ruta("privado"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  ASSERT_TRUE(QFile::link(ruta("privado"), ruta("ENLACE.TXT")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(ruta("TUBO.TXT")).constData(), 0600), 0);
  ASSERT_TRUE(QDir(dir.path()).mkdir("CARPETA.DBF"));
  escribir(ruta("ajeno"), "de otro sitio");
  ASSERT_EQ(::link(QFile::encodeName(ruta("ajeno")).constData(),
                   QFile::encodeName(ruta("DURO.TXT")).constData()),
            0);
  const QString archivo = ruta("copia.zip");
  for (const QString nombre : {"ENLACE.TXT", "TUBO.TXT", "CARPETA.DBF", "DURO.TXT"}) {
    SCOPED_TRACE(nombre.toStdString());
    try {
      tav::zip::writeArchive(archivo, {{ruta("A.DBF"), "A.DBF"}, {ruta(nombre), nombre}});
      ADD_FAILURE() << "archived";
    } catch (const tav::zip::ZipError& e) {
      EXPECT_TRUE(e.message().contains(nombre)) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(archivo));
  }
  // An archive of the file itself is not checked good against a link to it.
  tav::zip::writeArchive(archivo, {{ruta("privado"), "ENLACE.TXT"}});
  EXPECT_THROW(tav::zip::ZipReader(archivo).verifyAgainst({{ruta("ENLACE.TXT"), "ENLACE.TXT"}}),
               tav::zip::ZipError);
}

// A file is read no further than the size it had when it was chosen: one that grew since (or
// one put at its name that says it is a terabyte) is archived cut there, and the check finds it
// different.
TEST_F(ZipArchive, AFileIsReadNoFurtherThanTheSizeItWasChosenWith) {
  escribir(ruta("A.DBF"), "0123456789");
  const QList<SourceFile> elegidos{{ruta("A.DBF"), "A.DBF", nullptr, 4}};
  tav::zip::writeArchive(ruta("copia.zip"), elegidos);
  const tav::zip::ZipReader r(ruta("copia.zip"));
  EXPECT_EQ(r.declaredSize(), 4u);
  QTemporaryDir fuera;
  r.extractAll(sitio(fuera));
  QFile a(QDir(fuera.path()).filePath("A.DBF"));
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), "0123");
  EXPECT_THROW(r.verifyAgainst(elegidos), tav::zip::ZipError);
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

// Only plain files come out of an archive: an entry the archive marks as a folder or a link
// (by its name or by the attributes of the system that made it) is refused before anything is
// written.
TEST_F(ZipArchive, OnlyPlainFilesAreExtracted) {
  const struct {
    const char* caso;
    tavtest::EntradaZip entrada;
    quint32 atributosDos;  // the low byte of the attributes, as DOS and Windows keep them
    bool normal;
  } casos[] = {{"fichero de Unix", {"A.DBF", "a", false, {}, 0100644}, 0, true},
               {"fichero de DOS", {"A.DBF", "a"}, 0x20, true},
               {"carpeta por su nombre", {"Fotos/", ""}, 0, false},
               {"enlace de Unix", {"A.DBF", "/etc/passwd", false, {}, 0120777}, 0, false},
               {"carpeta de Unix", {"A", "", false, {}, 040755}, 0, false},
               {"carpeta de DOS", {"A", ""}, 0x10, false},
               {"punto de reanálisis de Windows", {"A", ""}, 0x400, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QByteArray zip = tavtest::zipAMano({c.entrada});
    // The external attributes are the last four bytes before the entry's offset in its
    // central directory record.
    const int central = zip.indexOf("PK\x01\x02");
    zip[central + 38] = char(zip[central + 38] | c.atributosDos);
    zip[central + 39] = char(zip[central + 39] | (c.atributosDos >> 8));
    escribir(ruta("copia.zip"), zip);
    const tav::zip::ZipReader r(ruta("copia.zip"));
    ASSERT_EQ(r.entries().size(), 1);
    EXPECT_EQ(r.entries()[0].regular, c.normal);
    QTemporaryDir fuera;
    if (c.normal) {
      EXPECT_NO_THROW(r.extractAll(sitio(fuera)));
    } else {
      EXPECT_THROW(r.extractAll(sitio(fuera)), tav::zip::ZipError);
      EXPECT_TRUE(QDir(fuera.path()).isEmpty());
    }
  }
}

// An entry that declares a few bytes and inflates to megabytes is stopped at what it declares,
// before the rest reaches the disk.
TEST_F(ZipArchive, AnEntryThatInflatesPastItsDeclaredSizeIsStoppedThere) {
  escribir(ruta("bomba.zip"),
           tavtest::zipAMano({{"A.DBF", "a"}, {"GRANDE.DBF", QByteArray(32 << 20, '\0'), true, 1000}}));
  const tav::zip::ZipReader r(ruta("bomba.zip"));
  EXPECT_EQ(r.declaredSize(), 1001u);
  QTemporaryDir fuera;
  try {
    r.extractAll(sitio(fuera));
    ADD_FAILURE() << "the bomb was extracted";
  } catch (const tav::zip::ZipError& e) {
    EXPECT_TRUE(e.message().contains("GRANDE.DBF ocupa más de los 1000 bytes que declara")) << e.what();
  }
  EXPECT_LE(QFileInfo(QDir(fuera.path()).filePath("GRANDE.DBF")).size(), 1000);
}

// Extraction makes each file new in the folder held: a link somebody put at an entry's name is
// refused, never written through, and the folder's name exchanged for a link once the folder is
// held leads nowhere: the files are in the folder that was opened.
TEST_F(ZipArchive, ExtractionMakesEachFileNewInTheFolderHeld) {
  escribir(ruta("copia.zip"), tavtest::zipAMano({{"A.DBF", "a"}, {"B.DBF", "b"}}));
  const tav::zip::ZipReader r(ruta("copia.zip"));
  QTemporaryDir fuera;
  const QString suyo = QDir(fuera.path()).filePath("SUYO.DBF");
  escribir(suyo, "suyo");

  QTemporaryDir conEnlace;
  ASSERT_TRUE(QFile::link(suyo, QDir(conEnlace.path()).filePath("B.DBF")));
  EXPECT_THROW(r.extractAll(sitio(conEnlace)), tav::zip::ZipError);
  EXPECT_EQ(leer(suyo), "suyo");

  QTemporaryDir dato;
  const QString nuevos = QDir(dato.path()).filePath("nuevos");
  ASSERT_TRUE(QDir().mkpath(nuevos));
  const HeldFolder carpeta = HeldFolder::ensure(nuevos, dato.path());
  ASSERT_TRUE(QDir().rename(nuevos, nuevos + ".movida"));
  ASSERT_TRUE(QFile::link(fuera.path(), nuevos));
  r.extractAll(carpeta);
  EXPECT_EQ(QDir(fuera.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{"SUYO.DBF"});
  EXPECT_EQ(leer(nuevos + ".movida/A.DBF"), "a");
  EXPECT_EQ(leer(nuevos + ".movida/B.DBF"), "b");
}

// An encrypted archive is one encrypted entry holding the files: without the password nothing
// of them can be read, a wrong one is refused on opening, and with it the files are there as in
// a plain archive.
TEST_F(ZipArchive, EncryptedArchiveIsReadWholeThroughItsPassword) {
  if (!tav::zip::aesSupported()) GTEST_SKIP() << "libzip without AES";
  escribir(ruta("A.DBF"), QByteArray(10000, 'a'));
  escribir(ruta("FOTO.JPG"), "jpg");
  const QList<SourceFile> ficheros{{ruta("A.DBF"), "A.DBF"}, {ruta("FOTO.JPG"), "FOTO.JPG"}};
  const QString archivo = ruta("copia.zip");
  tav::zip::writeArchive(archivo, ficheros, {"C:\\TAV\\C2026", "clave", {}});
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);  // no temporary file left
  // Compressed once: the files within deflated, the archive holding them stored.
  EXPECT_LT(QFileInfo(archivo).size(), 1000);

  const tav::zip::ZipReader cerrada(archivo);
  ASSERT_EQ(cerrada.entries().size(), 1);
  EXPECT_TRUE(cerrada.entries()[0].encrypted);
  EXPECT_TRUE(cerrada.encrypted());
  EXPECT_EQ(cerrada.comment(), "C:\\TAV\\C2026");
  QTemporaryDir fuera;
  EXPECT_THROW(cerrada.checkOpened(), tav::zip::ZipPasswordError);
  EXPECT_THROW(cerrada.checkFlat(), tav::zip::ZipPasswordError);
  EXPECT_THROW(cerrada.readCrcs("clave"), tav::zip::ZipPasswordError);
  EXPECT_THROW(cerrada.extractAll(sitio(fuera), "clave"), tav::zip::ZipPasswordError);
  EXPECT_TRUE(QDir(fuera.path()).isEmpty());

  try {
    tav::zip::ZipReader r(archivo, "otra");
    ADD_FAILURE() << "opened with a wrong password";
  } catch (const tav::zip::ZipPasswordError& e) {
    EXPECT_TRUE(e.message().startsWith("La contraseña no es la de la copia")) << e.what();
  }

  const tav::zip::ZipReader r(archivo, "clave");
  ASSERT_EQ(r.entries().size(), 2);
  EXPECT_EQ(r.entries()[0].name, "A.DBF");
  EXPECT_EQ(r.entries()[1].name, "FOTO.JPG");
  EXPECT_EQ(r.declaredSize(), 10003u);
  EXPECT_TRUE(r.encrypted());
  EXPECT_EQ(r.comment(), "C:\\TAV\\C2026");
  EXPECT_NO_THROW(r.verifyAgainst(ficheros));
  r.extractAll(sitio(fuera));
  QFile a(QDir(fuera.path()).filePath("A.DBF"));
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), QByteArray(10000, 'a'));
}

}  // namespace

namespace {

// The reader's own refusal of two entries whose names differ in case alone, whatever reads the
// archive after it: extracted on a folder that finds files without regard to case, the second
// would silently take the first one's place.
TEST_F(ZipArchive, TwoNamesDifferingInCaseAloneAreRefusedByTheReader) {
  for (const auto& par : {std::pair<const char*, const char*>{"A.DBF", "a.dbf"},
                          {"ALUMNOS.MDX", "Alumnos.mdx"},
                          {"foto\xC3\xB1.jpg", "FOTO\xC3\x91.JPG"}}) {
    SCOPED_TRACE(par.second);
    escribir(ruta("copia.zip"), tavtest::zipAMano({{par.first, "uno"}, {par.second, "dos"}}));
    const tav::zip::ZipReader r(ruta("copia.zip"));
    ASSERT_EQ(r.entries().size(), 2);
    try {
      r.checkFlat();
      ADD_FAILURE() << "accepted";
    } catch (const tav::zip::ZipError& e) {
      EXPECT_TRUE(e.message().contains("dos veces")) << e.what();
    }
    QTemporaryDir fuera;
    EXPECT_THROW(r.extractAll(sitio(fuera)), tav::zip::ZipError);
    EXPECT_TRUE(QDir(fuera.path()).isEmpty());
  }
  // Names that differ otherwise are two files.
  escribir(ruta("copia.zip"), tavtest::zipAMano({{"A.DBF", "uno"}, {"AA.DBF", "dos"}}));
  EXPECT_NO_THROW(tav::zip::ZipReader(ruta("copia.zip")).checkFlat());
}

}  // namespace
