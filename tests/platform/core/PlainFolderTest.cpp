#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "core/FileLock.h"
#include "core/Files.h"
#include "core/PlainFile.h"
#include "core/PlainFolder.h"
#include "core/PrivateFiles.h"

using namespace tav::core;

namespace {

// The mode of `path` itself (a link is not followed); 0 when nothing is there.
mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// A data folder other workstations write (`data`) and a place outside it (`outside`), open to
// all, that nothing planted in the data folder may lead the program into.
class PlainFolder : public ::testing::Test {
 public:
  void SetUp() override {
    old_ = ::umask(022);
    ASSERT_TRUE(QFile::setPermissions(outside.path(), QFileDevice::Permissions(0x7777)));
    put(outside.filePath("suyo.txt"));
    outsideMode_ = modeOf(outside.path());
  }
  void TearDown() override { ::umask(old_); }

  static void put(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("de otro");
  }
  QString at(const QString& name) const { return data.filePath(name); }
  // The place outside as it was: its one file, its mode.
  void expectOutsideUntouched() const {
    EXPECT_EQ(
        QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{"suyo.txt"});
    EXPECT_EQ(modeOf(outside.path()), outsideMode_);
    EXPECT_EQ(modeOf(outside.filePath("suyo.txt")) & 0777, 0644u);
  }

  QTemporaryDir data, outside;

 private:
  mode_t old_ = 0, outsideMode_ = 0;
};

// What can be planted at a folder's name instead of the folder.
struct Planted {
  const char* what;
  std::function<bool(PlainFolder&, const QString& name)> plant;
};

// Each is refused, with the name in the way in the error and in its text, whether it stands at
// the folder's own name or at a name on the way to it; nothing is made, written or made private
// through it, and the place outside is as it was.
TEST_F(PlainFolder, WhateverElseIsAtAFoldersNameIsRefusedAndNothingGoesThroughIt) {
  const Planted cases[] = {
      {"a link to a folder outside",
       [](PlainFolder& t, const QString& name) {
         return QFile::link(t.outside.path(), t.at(name));
       }},
      {"a link to a file outside",
       [](PlainFolder& t, const QString& name) {
         return QFile::link(t.outside.filePath("suyo.txt"), t.at(name));
       }},
      {"a link to a free name outside",
       [](PlainFolder& t, const QString& name) {
         return QFile::link(t.outside.filePath("nueva"), t.at(name));
       }},
      {"a link to the data folder itself",
       [](PlainFolder& t, const QString& name) { return QFile::link(t.data.path(), t.at(name)); }},
      {"a fifo",
       [](PlainFolder& t, const QString& name) {
         return ::mkfifo(QFile::encodeName(t.at(name)).constData(), 0666) == 0;
       }},
      {"a plain file",
       [](PlainFolder& t, const QString& name) {
         put(t.at(name));
         return true;
       }},
  };
  for (const Planted& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& name : {QStringLiteral("Fotos"), QStringLiteral("BAK")}) {
      ASSERT_TRUE(c.plant(*this, name));
    }
    const QString inTheWay = at("Fotos");
    const std::function<void()> uses[] = {
        [&] { ensurePlainFolder(inTheWay, data.path()); },
        [&] { ensurePlainFolder(inTheWay + "/nuevos/hoy", data.path(), true); },
        [&] { makePrivateFolder(at("BAK"), data.path()); },
        [&] { (void)plainFolderExists(inTheWay + "/nuevos", data.path()); },
    };
    for (const auto& use : uses) {
      try {
        use();
        ADD_FAILURE() << "not refused";
      } catch (const NotAPlainFolderError& e) {
        EXPECT_TRUE(e.folder() == inTheWay || e.folder() == at("BAK")) << e.folder().toStdString();
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(e.folder())) &&
                    e.message().contains("no una carpeta"))
            << e.message().toStdString();
      }
    }
    expectOutsideUntouched();
    EXPECT_EQ(QDir(data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              (QStringList{"BAK", "Fotos"}));
    for (const QString& name : {QStringLiteral("Fotos"), QStringLiteral("BAK")})
      ASSERT_TRUE(QFile::remove(at(name)));
  }
}

// What is missing is made, one name or several, and found afterwards; made owner-only, the
// folder and those made on the way to it are the owner's alone, and so becomes one that an
// earlier version left open to all. Looking for a missing folder makes nothing.
TEST_F(PlainFolder, MissingFoldersAreMadeAndMadePrivateOnTheFolderItself) {
  EXPECT_FALSE(plainFolderExists(at("Fotos"), data.path()));
  EXPECT_FALSE(plainFolderExists(at("Fotos.RECUPERA/nuevos"), data.path()));
  EXPECT_TRUE(QDir(data.path()).isEmpty());
  EXPECT_TRUE(plainFolderExists(data.path(), data.path()));

  ensurePlainFolder(at("Fotos"), data.path());
  EXPECT_TRUE(plainFolderExists(at("Fotos"), data.path()));
  EXPECT_EQ(modeOf(at("Fotos")), S_IFDIR | 0755u);

  makePrivateFolder(at("Fotos.RECUPERA/nuevos"), data.path());
  EXPECT_TRUE(plainFolderExists(at("Fotos.RECUPERA/nuevos"), data.path()));
  EXPECT_EQ(modeOf(at("Fotos.RECUPERA")), S_IFDIR | 0700u);
  EXPECT_EQ(modeOf(at("Fotos.RECUPERA/nuevos")), S_IFDIR | 0700u);

  ASSERT_TRUE(QDir().mkdir(at("BAK")));
  ASSERT_TRUE(QFile::setPermissions(at("BAK"), QFileDevice::Permissions(0x7777)));
  makePrivateFolder(at("BAK"), data.path());
  EXPECT_EQ(modeOf(at("BAK")), S_IFDIR | 0700u);
  // Again: nothing changes.
  makePrivateFolder(at("BAK"), data.path());
  ensurePlainFolder(at("Fotos"), data.path());
  EXPECT_EQ(modeOf(at("BAK")), S_IFDIR | 0700u);
}

// The base is the installation's: it is made when missing, and a link the installation made to
// reach it is followed; below it, nothing is. A folder outside the base is refused.
TEST_F(PlainFolder, TheBaseIsTakenAsTheInstallationMadeIt) {
  const QString year = outside.filePath("C2026");
  ensurePlainFolder(year + "/Fotos", year);
  EXPECT_TRUE(QFileInfo(year + "/Fotos").isDir());

  ASSERT_TRUE(QFile::link(year, at("C2026")));
  makePrivateFolder(at("C2026/BAK"), at("C2026"));
  EXPECT_EQ(modeOf(year + "/BAK"), S_IFDIR | 0700u);
  EXPECT_THROW(ensurePlainFolder(at("C2026/BAK"), data.path()), NotAPlainFolderError);

  EXPECT_THROW(ensurePlainFolder(outside.filePath("otra"), data.path()), IoError);
  EXPECT_THROW(ensurePlainFolder(at("../fuera"), data.path()), IoError);
  EXPECT_FALSE(QFileInfo::exists(outside.filePath("otra")));
}

// A folder held open is used through what was opened: the name exchanged for a link to a folder
// outside, at the moment between the check and the use, changes nothing outside. Everything the
// held folder does lands in the folder that was checked, and the folder knows it has lost its
// name.
TEST_F(PlainFolder, AHeldFolderIsUsedThroughWhatWasOpenedWhateverIsAtItsNameAfterwards) {
  ASSERT_TRUE(QDir().mkpath(at("Fotos.RECUPERA/nuevos")));
  put(at("Fotos.RECUPERA/nuevos/viejo.txt"));
  const QString moved = at("Fotos.RECUPERA.movida");
  setFolderCheckedHook([&](const QString& path) {
    if (path != at("Fotos.RECUPERA")) return;
    ASSERT_TRUE(QDir().rename(path, moved));
    ASSERT_TRUE(QFile::link(outside.path(), path));
  });
  HeldFolder staging = HeldFolder::ensure(at("Fotos.RECUPERA"), data.path(), true);
  setFolderCheckedHook({});

  std::optional<HeldFolder> nuevos = staging.child("nuevos");
  ASSERT_TRUE(nuevos);
  HeldFolder antiguos = staging.makeChild("antiguos", true);
  nuevos->write("nuevo.txt", "nuevo");
  nuevos->rename("nuevo.txt", antiguos, "nuevo.txt");
  staging.write("LISTO", {});
  staging.remove("LISTO");
  staging.removeTree("nuevos");
  staging.removeContents();
  EXPECT_FALSE(staging.stillAtItsName());

  expectOutsideUntouched();
  EXPECT_TRUE(QDir(moved).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// What is made for work in a held folder (a lock file and what is set aside from its way, a copy
// in from a path or from another held folder, a name found whatever its case, an empty folder
// removed) is done in the folder that was checked, the name exchanged for a link to a folder
// outside right after the check.
TEST_F(PlainFolder, LocksCopiesAndNamesSetAsideStayInTheHeldFolder) {
  ASSERT_TRUE(QDir().mkpath(at("PENDIENTE/ABRIR.LCK")));  // a folder in the way of the lock
  ASSERT_TRUE(QDir().mkpath(at("PENDIENTE/vacia")));
  put(at("PENDIENTE/Origen.txt"));
  const QString moved = at("PENDIENTE.movida");
  setFolderCheckedHook([&](const QString& path) {
    if (path != at("PENDIENTE")) return;
    ASSERT_TRUE(QDir().rename(path, moved));
    ASSERT_TRUE(QFile::link(outside.path(), path));
  });
  const HeldFolder folder = HeldFolder::ensure(at("PENDIENTE"), data.path());
  setFolderCheckedHook({});

  FileLock lock(folder, "ABRIR.LCK");
  EXPECT_EQ(lock.tryLock(), FileLock::Result::Error);
  EXPECT_EQ(lock.setAsideWhatIsInTheWay(), at("PENDIENTE/ABRIR.LCK.APARTADO"));
  EXPECT_EQ(lock.setAsideWhatIsInTheWay(), QString());  // nothing in the way any more
  EXPECT_EQ(lock.tryLock(), FileLock::Result::Locked);
  EXPECT_EQ(FileLock(folder, "ABRIR.LCK").tryLock(), FileLock::Result::Busy);

  EXPECT_EQ(folder.nameNoCase("origen.TXT"), "Origen.txt");
  EXPECT_EQ(folder.nameNoCase("otro.txt"), QString());
  CopiaFichero(folder, "copia.txt", folder, "Origen.txt");
  CopiaFichero(folder, "de fuera.txt", outside.filePath("suyo.txt"));
  EXPECT_EQ(setAside(folder, "copia.txt"), "copia.txt.APARTADO");
  EXPECT_TRUE(folder.removeEmptyFolder("vacia"));
  EXPECT_FALSE(folder.removeEmptyFolder("ABRIR.LCK"));  // a file now
  lock.unlock();

  expectOutsideUntouched();
  EXPECT_EQ(QDir(moved).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{"ABRIR.LCK.APARTADO", "copia.txt.APARTADO", "de fuera.txt",
                         "Origen.txt"}));
  QFile copy(QDir(moved).filePath("copia.txt.APARTADO"));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), "de otro");
}

// What a file opened at a name is, as the file itself tells it: its other names (a hard link to a
// file outside), the little the disk holds of a file made large by a truncation; a link at the
// name is a link, never the file it leads to.
TEST_F(PlainFolder, WhatIsOpenedAtANameIsToldByTheFileItself) {
  ASSERT_EQ(::link(QFile::encodeName(outside.filePath("suyo.txt")).constData(),
                   QFile::encodeName(at("DURO.TXT")).constData()),
            0);
  {
    QFile sparse(at("HUECOS.TXT"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(qint64(1) << 30));
  }
  ASSERT_TRUE(QFile::link(outside.filePath("suyo.txt"), at("ENLACE.TXT")));
  const HeldFolder folder = HeldFolder::ensure(data.path(), data.path());

  const HeldFolder::Entry hard = folder.opened("DURO.TXT");
  EXPECT_EQ(hard.kind, HeldFolder::Kind::File);
  EXPECT_EQ(hard.links, 2);
  EXPECT_EQ(hard.size, 7);
  const HeldFolder::Entry sparse = folder.opened("HUECOS.TXT");
  EXPECT_EQ(sparse.size, qint64(1) << 30);
  EXPECT_LT(sparse.allocated, sparse.size / 1024);
  EXPECT_EQ(folder.opened("ENLACE.TXT").kind, HeldFolder::Kind::Link);
  EXPECT_EQ(folder.opened("NADA.TXT").kind, HeldFolder::Kind::Missing);
}

// A tree is removed by walking what it holds: a link inside is removed, never followed, and
// neither is a link at the tree's own name. Something else than a folder at a folder's name is
// refused, and a name that would lead out of the folder is no name.
TEST_F(PlainFolder, ATreeIsRemovedWithoutFollowingWhatIsInItAndNamesStayInTheFolder) {
  ASSERT_TRUE(QDir().mkpath(at("HORARIO.IMP/dentro/mas")));
  put(at("HORARIO.IMP/dentro/mas/a.txt"));
  ASSERT_TRUE(QFile::link(outside.path(), at("HORARIO.IMP/dentro/enlace")));
  ASSERT_TRUE(QFile::link(outside.filePath("suyo.txt"), at("HORARIO.IMP/fichero")));
  ASSERT_TRUE(QFile::link(outside.path(), at("Fotos")));

  HeldFolder folder = HeldFolder::ensure(data.path(), data.path());
  EXPECT_EQ(folder.kind("Fotos"), HeldFolder::Kind::Link);
  EXPECT_THROW((void)folder.child("Fotos"), NotAPlainFolderError);
  EXPECT_THROW((void)folder.makeChild("Fotos"), NotAPlainFolderError);
  EXPECT_THROW((void)folder.child(".."), IoError);
  EXPECT_THROW((void)folder.read("../x"), IoError);
  EXPECT_THROW((void)folder.read("Fotos"), IoError);
  folder.removeTree("HORARIO.IMP");
  folder.removeTree("Fotos");
  folder.removeTree("nada");
  EXPECT_EQ(folder.entries().size(), 0);
  expectOutsideUntouched();
}

}  // namespace
