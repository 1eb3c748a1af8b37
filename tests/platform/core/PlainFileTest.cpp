#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "EnProcesoConPlazo.h"
#include "EscrituraCortada.h"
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

// What the file replaced passes on: its owner's and group's rights and others' reading; never
// set-user, set-group or sticky bits, nor others' writing or running, that whoever writes the
// folder may have given the file to have every later version keep them.
TEST_F(PlainFile, AReplacementKeepsNoneOfThePlantedBitsOfTheFileItReplaces) {
  const struct {
    mode_t antes, despues;
  } cases[] = {
      {04755, 0754}, {02770, 0770}, {01664, 0664}, {0666, 0664},
      {0777, 0774},  {06777, 0774}, {0640, 0640},  {0604, 0604},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::number(c.antes, 8).toStdString());
    put(at("DOC.INI"), "viejo");
    ASSERT_EQ(::chmod(QFile::encodeName(at("DOC.INI")).constData(), c.antes), 0);
    ASSERT_EQ(modeOf(at("DOC.INI")) & 07777, c.antes);
    replacePlainFile(at("DOC.INI"), "nuevo");
    EXPECT_EQ(modeOf(at("DOC.INI")) & 07777, c.despues);
  }
}

// The temporary files of replacements killed half-way (by a real kill of the writing process)
// are removed, in the folder and in the folders in it; one that another process is writing now
// is left alone and still becomes the file; anything else of such a name that is not a plain
// file, and whatever lies behind a link to a folder, is not touched.
TEST_F(PlainFile, TheTemporaryFilesOfKilledReplacementsAreRemovedAndNoLiveOne) {
  ASSERT_TRUE(QDir().mkpath(at("Fotos")));
  ASSERT_TRUE(QDir().mkpath(outside("lejos")));
  ASSERT_TRUE(QFile::link(outside("lejos"), at("ENLAZADA")));
  for (const QString& ruta : {at("DOC.INI"), at("DOC.INI"), at("SOLIC.DAT"), at("Fotos/FOTO.INI"),
                              outside("lejos/X.INI")})
    ASSERT_TRUE(tavtest::EscrituraMuerta(ruta)) << qPrintable(ruta);
  const auto temporales = [](const QString& carpeta) {
    return QDir(carpeta).entryList({"*.tavtmp*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
  };
  ASSERT_EQ(temporales(data.path()).size(), 3);
  ASSERT_EQ(temporales(at("Fotos")).size(), 1);
  // Of the temporary files' kind by name only: a pipe and a link leading out.
  const QString tuberia = at(".PIPE.INI.tavtmp0123456789abcdef");
  const QString enlace = at(".LINK.INI.tavtmp0123456789abcdef");
  ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0666), 0);
  put(outside("ajeno"), "ajeno");
  ASSERT_TRUE(QFile::link(outside("ajeno"), enlace));

  tavtest::EscrituraViva viva(at("DIALOGOS.INI"), "de otro puesto");
  ASSERT_TRUE(viva.Lista());
  EXPECT_EQ(removeAbandonedReplacements(data.path()), 4);
  const QStringList quedan = temporales(data.path());
  EXPECT_EQ(quedan.size(), 3) << qPrintable(quedan.join(' '));
  EXPECT_EQ(quedan.filter(".DIALOGOS.INI.tavtmp").size(), 1);
  EXPECT_TRUE(quedan.contains(QFileInfo(tuberia).fileName()));
  EXPECT_TRUE(quedan.contains(QFileInfo(enlace).fileName()));
  EXPECT_EQ(temporales(at("Fotos")), QStringList());
  EXPECT_EQ(temporales(outside("lejos")).size(), 1);
  EXPECT_EQ(contentOf(outside("ajeno")), "ajeno");
  ASSERT_TRUE(viva.Termina());
  EXPECT_EQ(readPlainFile(at("DIALOGOS.INI")), QByteArray("de otro puesto"));
  EXPECT_EQ(temporales(data.path()),
            QStringList({QFileInfo(enlace).fileName(), QFileInfo(tuberia).fileName()}));
  EXPECT_EQ(removeAbandonedReplacements(data.path()), 0);
}

// Whatever is in the way of a name is renamed, never followed nor opened, to the first name of
// its kind that nothing is at, and the name is free again.
TEST_F(PlainFile, WhatIsInTheWayIsSetAsideUnderAFreeName) {
  ASSERT_TRUE(QDir().mkpath(at("CLAVE.KEY")));
  put(at("CLAVE.KEY/dentro"), "dentro");
  put(at("CLAVE.KEY.APARTADO"), "apartado antes");
  ASSERT_EQ(::mkfifo(QFile::encodeName(at("CLAVE.KEY.2.APARTADO")).constData(), 0666), 0);
  ASSERT_TRUE(QFile::link(outside("libre"), at("CLAVE.KEY.3.APARTADO")));
  EXPECT_EQ(setAside(at("CLAVE.KEY")), at("CLAVE.KEY.4.APARTADO"));
  EXPECT_FALSE(QFileInfo::exists(at("CLAVE.KEY")));
  EXPECT_EQ(contentOf(at("CLAVE.KEY.4.APARTADO/dentro")), "dentro");
  EXPECT_EQ(contentOf(at("CLAVE.KEY.APARTADO")), "apartado antes");
  EXPECT_TRUE(QFileInfo(at("CLAVE.KEY.3.APARTADO")).isSymLink());
  EXPECT_FALSE(QFileInfo::exists(outside("libre")));
  // A link is moved as the link it is.
  ASSERT_TRUE(QFile::link(outside("libre"), at("OTRA.KEY")));
  EXPECT_EQ(setAside(at("OTRA.KEY")), at("OTRA.KEY.APARTADO"));
  EXPECT_TRUE(QFileInfo(at("OTRA.KEY.APARTADO")).isSymLink());
  EXPECT_EQ(setAside(at("NADA.KEY")), QString());
}

}  // namespace
