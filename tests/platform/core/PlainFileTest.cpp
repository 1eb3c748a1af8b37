#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "EnProcesoConPlazo.h"
#include "core/PlainFile.h"

using namespace tav::core;

namespace {

QByteArray contentOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nada>");
}

mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// A folder that other workstations write (`data`) and a place outside it that must never be
// touched through it (`outside`).
class PlainFile : public ::testing::Test {
 public:
  QTemporaryDir data, elsewhere;
  QString at(const QString& name) const { return data.filePath(name); }
  QString outside(const QString& name) const { return elsewhere.filePath(name); }
  void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
};

// What can be planted at a file's name instead of the file: each is refused on reading, with a
// text naming the file, at once (a pipe is not waited on), and a write replaces it, never going
// through it: the file outside is neither made nor changed.
struct Planted {
  const char* what;
  std::function<void(PlainFile&, const QString& name)> plant;
};

TEST_F(PlainFile, WhateverElseIsAtTheNameIsRefusedOnReadingAndReplacedOnWriting) {
  const Planted cases[] = {
      {"un enlace a un fichero de fuera",
       [](PlainFile& t, const QString& name) {
         t.put(t.outside("secreto.txt"), "de fuera");
         ASSERT_TRUE(QFile::link(t.outside("secreto.txt"), t.at(name)));
       }},
      {"un enlace a un nombre libre de fuera",
       [](PlainFile& t, const QString& name) {
         ASSERT_TRUE(QFile::link(t.outside("nuevo.txt"), t.at(name)));
       }},
      {"una tubería",
       [](PlainFile& t, const QString& name) {
         ASSERT_EQ(::mkfifo(QFile::encodeName(t.at(name)).constData(), 0666), 0);
       }},
      {"un enlace a una tubería de fuera",
       [](PlainFile& t, const QString& name) {
         ASSERT_EQ(::mkfifo(QFile::encodeName(t.outside("tuberia")).constData(), 0666), 0);
         ASSERT_TRUE(QFile::link(t.outside("tuberia"), t.at(name)));
       }},
      {"un enlace a un dispositivo",
       [](PlainFile& t, const QString& name) {
         ASSERT_TRUE(QFile::link("/dev/zero", t.at(name)));
       }},
  };
  int n = 0;
  for (const Planted& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = QStringLiteral("FICH%1.DAT").arg(++n);
    c.plant(*this, name);
    if (HasFatalFailure()) return;

    const int read = tavtest::EnProcesoConPlazo([&] {
      try {
        readPlainFile(at(name));
      } catch (const NotAPlainFileError& e) {
        return e.message().contains(name);
      }
      return false;
    });
    EXPECT_EQ(read, 0) << (read < 0 ? "the read waited" : "not refused, or the file not named");

    const int written = tavtest::EnProcesoConPlazo([&] {
      replacePlainFile(at(name), "nuevo");
      return true;
    });
    ASSERT_EQ(written, 0);
    EXPECT_TRUE(S_ISREG(modeOf(at(name))));
    EXPECT_EQ(readPlainFile(at(name)), QByteArray("nuevo"));
  }
  // Outside, the one file that was there is as it was, and nothing was made.
  EXPECT_EQ(contentOf(outside("secreto.txt")), "de fuera");
  EXPECT_FALSE(QFileInfo::exists(outside("nuevo.txt")));
  EXPECT_EQ(
      QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
      QStringList({"secreto.txt", "tuberia"}));
  // Nor is anything left beside the files written.
  EXPECT_EQ(QDir(data.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                .size(),
            n);
}

TEST_F(PlainFile, APlainFileReadsWholeOrUpToItsLimitAndAMissingOneIsNothing) {
  EXPECT_EQ(readPlainFile(at("FALTA.DAT")), std::nullopt);
  QByteArray big(200000, 'x');
  big[199999] = 'y';
  put(at("GRANDE.DAT"), big);
  EXPECT_EQ(readPlainFile(at("GRANDE.DAT")), big);
  EXPECT_EQ(readPlainFile(at("GRANDE.DAT"), 10), QByteArray(10, 'x'));
  put(at("VACIO.DAT"), {});
  EXPECT_EQ(readPlainFile(at("VACIO.DAT")), QByteArray());
  // A folder at the name is no file either.
  ASSERT_TRUE(QDir().mkpath(at("CARPETA.DAT")));
  EXPECT_THROW(readPlainFile(at("CARPETA.DAT")), NotAPlainFileError);
}

// Until it is committed, the replacement leaves the file as it was, and a replacement given up
// leaves nothing behind; the file replaced keeps its permissions.
TEST_F(PlainFile, AReplacementTakesEffectOnlyWhenCommittedAndKeepsThePermissions) {
  put(at("DOC.INI"), "viejo");
  ASSERT_TRUE(QFile::setPermissions(
      at("DOC.INI"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
  {
    PlainFileReplacement r(at("DOC.INI"));
    r.write("nue");
    EXPECT_EQ(contentOf(at("DOC.INI")), "viejo");
  }
  EXPECT_EQ(contentOf(at("DOC.INI")), "viejo");
  EXPECT_EQ(QDir(data.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"DOC.INI"}));
  {
    PlainFileReplacement r(at("DOC.INI"));
    r.write("nue");
    r.write(QByteArray("vo"));
    r.commit();
  }
  EXPECT_EQ(contentOf(at("DOC.INI")), "nuevo");
  EXPECT_EQ(modeOf(at("DOC.INI")) & 0777, 0640u);
  EXPECT_EQ(QDir(data.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"DOC.INI"}));
  // A folder that is not there: an error that names the file.
  try {
    replacePlainFile(data.filePath("no/hay/X.DAT"), "x");
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_TRUE(e.message().contains("X.DAT")) << qPrintable(e.message());
  }
}

}  // namespace
