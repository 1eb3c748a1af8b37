/*
 * Checks CopiaFichero, which takes the target first and the source second, on real files. The
 * fixture gives each test a temporary folder of its own, so the tests share nothing and can run in
 * any order. They lay out files with put, copy, and compare bytes with get, or expect an exception
 * and then check that the target is as it was. Two of them also count the folder's entries, hidden
 * ones included, to catch a temporary file left behind.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Files.h"
#include "core/PlainFile.h"

using namespace tav::core;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString at(const QString& relative) const { return tmp.path() + u'/' + relative; }

  // Missing parent folders are made first, and an existing file is truncated by the open. A failed
  // ASSERT_TRUE returns only from put, not from the test that called it. The file is closed, and
  // its bytes written out, when f is destroyed.
  void put(const QString& relative, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(at(relative)).path());
    QFile f(at(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray get(const QString& relative) const {
    QFile f(at(relative));
    // The marker keeps a file that cannot be opened apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
};

// Sizes around the 2048-byte block, with every byte value in them.
QByteArray sample(int size) {
  QByteArray out(size, Qt::Uninitialized);
  // 7 is odd, so each full run of 256 bytes holds every value once, and i / 256 shifts each run by
  // one: byte 0 is 0, byte 256 is 1, byte 2048 is 8. A 2048-byte block written twice in a row
  // therefore shows up.
  for (int i = 0; i < size; ++i) out[i] = char((i * 7 + i / 256) & 0xFF);
  return out;
}

}  // namespace

TEST_F(FilesTest, CopiesWholeFilesOfAnySize) {
  for (int size : {0, 1, 2047, 2048, 2049, 4096, 100000}) {
    put("origen/LISTA.DBF", sample(size));
    // A missing target folder is an error, not made.
    EXPECT_THROW(CopiaFichero(at("destino/COPIA.DBF"), at("origen/LISTA.DBF")), IoError);
    EXPECT_FALSE(QFile::exists(at("destino")));
    QDir().mkpath(at("destino"));
    CopiaFichero(at("destino/COPIA.DBF"), at("origen/LISTA.DBF"));
    EXPECT_EQ(get("destino/COPIA.DBF"), sample(size)) << size;
    // The next size needs the folder missing again for its first, failing copy.
    QDir(at("destino")).removeRecursively();
  }
}

TEST_F(FilesTest, TargetEndingInASeparatorTakesTheSourceName) {
  put("D/x/LISTA.DBF", "datos");
  QDir().mkpath(at("A"));
  CopiaFichero(at("A/"), at("D/x/LISTA.DBF"));
  EXPECT_EQ(get("A/LISTA.DBF"), "datos");
  QDir().mkpath(at("B"));
  // A backslash is an ordinary name character on Linux, yet here it must end the path as a slash
  // does.
  CopiaFichero(at("B") + u'\\', at("D/x/LISTA.DBF"));
  EXPECT_EQ(get("B/LISTA.DBF"), "datos");
}

TEST_F(FilesTest, OverwritesALongerOrEmptiesTarget) {
  put("viejo.dbf", QByteArray(5000, 'v'));
  put("nuevo.dbf", "corto");
  CopiaFichero(at("viejo.dbf"), at("nuevo.dbf"));
  EXPECT_EQ(get("viejo.dbf"), "corto");
  put("vacio.dbf", "");
  CopiaFichero(at("viejo.dbf"), at("vacio.dbf"));
  EXPECT_EQ(get("viejo.dbf"), "");
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);  // nothing left over
}

TEST_F(FilesTest, MissingSourceRaisesAndTouchesNothing) {
  put("destino.dbf", "intacto");
  QDir().mkpath(at("carpeta"));
  const struct {
    const char* destino;
    const char* origen;
  } casos[] = {{"destino.dbf", "noexiste.dbf"},
               {"otro.dbf", "noexiste.dbf"},
               {"otro.dbf", "carpeta"}};  // a folder is not a file
  for (const auto& c : casos) {
    SCOPED_TRACE(c.origen);
    try {
      CopiaFichero(at(c.destino), at(c.origen));
      ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
      EXPECT_TRUE(e.message().contains(at(c.origen))) << e.message().toStdString();
    }
  }
  EXPECT_EQ(get("destino.dbf"), "intacto");
  EXPECT_FALSE(QFile::exists(at("otro.dbf")));
}

TEST_F(FilesTest, CopyingAFileOntoItselfKeepsIt) {
  put("DBREFER/TEMP.DBF", "plantilla");
  CopiaFichero(at("DBREFER/"), at("DBREFER/TEMP.DBF"));
  // The same file under a different text: comparing the paths as strings would miss it, and
  // truncating the target before reading the source would lose the content.
  CopiaFichero(at("DBREFER/../DBREFER/TEMP.DBF"), at("DBREFER/TEMP.DBF"));
  EXPECT_EQ(get("DBREFER/TEMP.DBF"), "plantilla");
}

TEST_F(FilesTest, UnwritableTargetRaisesAndKeepsWhatWasThere) {
  put("origen.dbf", "datos");
  put("fichero", "no es carpeta");
  try {
    // A regular file stands where the path needs a folder, so the target cannot be created.
    CopiaFichero(at("fichero/destino.dbf"), at("origen.dbf"));
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error de entrada/salida al copiar «")))
        << qPrintable(e.message());
    EXPECT_TRUE(e.message().contains(at("origen.dbf")));
    EXPECT_STREQ(e.what(), e.message().toStdString().c_str());
  }
  EXPECT_EQ(get("fichero"), "no es carpeta");

  put("ocupado/dentro.txt", "x");  // a folder where the copy should go
  EXPECT_THROW(CopiaFichero(at("ocupado"), at("origen.dbf")), IoError);
  EXPECT_EQ(get("ocupado/dentro.txt"), "x");
}

// A link at the source's name: the program's own folders may hold one an installation made, and
// it is followed; from a folder workstations write it is refused, so that the file it points to
// (anywhere on the machine) is never copied where others read it.
TEST_F(FilesTest, ALinkAtTheSourceIsFollowedOnlyFromTheProgramsOwnFolders) {
  put("fuera/SECRETO.TXT", "secreto");
  QDir().mkpath(at("datos"));
  QDir().mkpath(at("nuevo"));
  ASSERT_TRUE(QFile::link(at("fuera/SECRETO.TXT"), at("datos/ALUMNOS.DBF")));
  CopiaFichero(at("nuevo/DEL_PROGRAMA.DBF"), at("datos/ALUMNOS.DBF"), SourceFolder::Program);
  EXPECT_EQ(get("nuevo/DEL_PROGRAMA.DBF"), "secreto");
  try {
    CopiaFichero(at("nuevo/ALUMNOS.DBF"), at("datos/ALUMNOS.DBF"), SourceFolder::Shared);
    ADD_FAILURE() << "a link was followed";
  } catch (const NotAPlainFileError& e) {
    EXPECT_TRUE(e.message().contains("ALUMNOS.DBF")) << e.message().toStdString();
  }
  EXPECT_FALSE(QFile::exists(at("nuevo/ALUMNOS.DBF")));
  // The one entry is DEL_PROGRAMA.DBF, from the first copy.
  EXPECT_EQ(QDir(at("nuevo")).entryList(QDir::Files | QDir::Hidden).size(), 1);  // nothing left over
}
