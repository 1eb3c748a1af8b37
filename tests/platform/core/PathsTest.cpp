#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "core/FolderListings.h"
#include "core/Paths.h"
#include "core/UserError.h"

using namespace tav::core;

namespace {

class PathsTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString root() const { return tmp.path(); }

  void touch(const QString& relative) {
    const QString path = root() + u'/' + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
  }
};

}  // namespace

TEST(InstallRootTest, RootFromCommandLineThenEnvironmentThenXdg) {
  auto env = [](std::initializer_list<std::pair<const char*, const char*>> vars) {
    QProcessEnvironment e;
    for (const auto& [k, v] : vars) e.insert(QString::fromUtf8(k), QString::fromUtf8(v));
    return e;
  };
  const auto all =
      env({{"TAV32_ROOT", "/env/root"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}});
  struct Case {
    QStringList args;
    QProcessEnvironment env;
    QString expected;
  } cases[] = {
      {{"tav32", "--root", "/cli/root"}, all, "/cli/root"},
      {{"tav32", "--root=/cli/eq/"}, all, "/cli/eq"},
      {{"tav32", "--otra", "x"}, all, "/env/root"},
      {{"tav32", "--root"}, all, "/env/root"},  // no value: ignored
      {{"tav32"}, env({{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}), "/xdg/tav32"},
      {{"tav32"},
       env({{"XDG_DATA_HOME", "relativa"}, {"HOME", "/home/u"}}),
       "/home/u/.local/share/tav32"},
      {{"tav32"}, env({{"TAV32_ROOT", ""}, {"HOME", "/home/u"}}), "/home/u/.local/share/tav32"},
      {{"tav32", "--root", "rel/dir"}, all, QDir::current().absoluteFilePath("rel/dir")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InstallRoot::rootFromArguments(c.args, c.env), c.expected)
        << qPrintable(c.args.join(' '));
  }
}

TEST_F(PathsTest, StoredWindowsPathsMapUnderTheRootIgnoringCase) {
  touch("c/TAV32P/CONFIGUR.DBF");
  touch("c/TAV/C2026/DOC.INI");
  touch("programa/DBREFER/CONFIGUR.MDX");
  QDir().mkpath(root() + "/a");
  InstallRoot install(root());
  const QString r = root();

  // A stored folder of exactly 50 characters, as the widest folder fields hold.
  const QString long50 = "C:\\TAV\\CENTRO_DE_EDUCACION_SECUNDARIA_OBLIGAT_2026";
  ASSERT_EQ(long50.size(), 50);

  struct Case {
    QString stored;
    QString expected;
  } cases[] = {
      {"C:\\TAV32P\\Configur.dbf", r + "/c/TAV32P/CONFIGUR.DBF"},
      {"c:/tav32p/configur.DBF", r + "/c/TAV32P/CONFIGUR.DBF"},
      {"C:\\TAV32P/Configur.dbf", r + "/c/TAV32P/CONFIGUR.DBF"},
      {"C:\\TAV\\C2026", r + "/c/TAV/C2026"},
      {"C:\\TAV\\C2026\\", r + "/c/TAV/C2026/"},
      {"C:\\TAV\\C2026                                    ", r + "/c/TAV/C2026"},  // padded field
      {"C:\\TAV\\c2026\\doc.ini", r + "/c/TAV/C2026/DOC.INI"},
      {"C:\\tav\\c2026\\Fotos\\NUEVA.DBF",
       r + "/c/TAV/C2026/Fotos/NUEVA.DBF"},  // missing part keeps case
      {long50, r + "/c/TAV/CENTRO_DE_EDUCACION_SECUNDARIA_OBLIGAT_2026"},
      {"A:\\", r + "/a/"},
      {"a:", r + "/a/"},
      {"B:\\COPIA.ZIP", r + "/b/COPIA.ZIP"},
      {"\\TAV32P\\configur.dbf", r + "/c/TAV32P/CONFIGUR.DBF"},  // no drive: drive C
      {"C:\\TAV\\..\\..\\..\\TAV32P\\.\\CONFIGUR.DBF",
       r + "/c/TAV32P/CONFIGUR.DBF"},  // never above C:
      {"C:\\TAV32P.\\CONFIGUR.DBF ",
       r + "/c/TAV32P/CONFIGUR.DBF"},  // Windows drops end dots/blanks
      {"dbrefer\\configur.mdx", r + "/programa/DBREFER/CONFIGUR.MDX"},  // relative: program folder
      {"\\\\SERVIDOR\\Tav\\C2026", r + "/unc/SERVIDOR/Tav/C2026"},
      {"//SERVIDOR/Tav/C2026", r + "/unc/SERVIDOR/Tav/C2026"},  // a network path with slashes
      {"//servidor\\tav/", r + "/unc/servidor/tav/"},
      {"", ""},
      {"   ", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(install.hostPath(c.stored), c.expected) << qPrintable(c.stored);
  EXPECT_EQ(install.programFolder(), r + "/programa");
}

// The way back, for what the program shows: a host path below a drive (or the network folder)
// of the root gives its stored name, which maps to it again; anything else has none.
TEST_F(PathsTest, HostPathsBelowADriveGiveTheirStoredName) {
  InstallRoot install(root());
  const QString r = root();
  struct Case {
    QString host;
    QString stored;
  } cases[] = {
      {r + "/c/TAVDATOS/C2025/TAV32n19.TXT", "C:\\TAVDATOS\\C2025\\TAV32n19.TXT"},
      {r + "/c/TAV32P/", "C:\\TAV32P"},
      {r + "/a", "A:\\"},
      {r + "/c/TAV/../TAV32P/./X.DBF", "C:\\TAV32P\\X.DBF"},
      {r + "/unc/SERVIDOR/Tav/C2026", "\\\\SERVIDOR\\Tav\\C2026"},
      {r + "/unc/SERVIDOR", ""},
      {r + "/programa/dbrefer", ""},  // the program folder is no drive
      {r, ""},
      {r + "x/c/TAV", ""},  // a folder beside the root, not in it
      {"/tmp/c/TAV", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(install.storedPath(c.host), c.stored) << qPrintable(c.host);
    if (!c.stored.isEmpty()) {
      EXPECT_EQ(QDir::cleanPath(install.hostPath(c.stored)), QDir::cleanPath(c.host))
          << qPrintable(c.host);
    }
  }
}

// Messages name files as the school knows them: the stored name maps back from the host path.
TEST_F(PathsTest, HostPathsInsideTheRootAreShownByTheirStoredName) {
  touch("c/TAV32P/CLAVES.TXT");
  InstallRoot install(root());
  const QString r = root();
  const struct {
    QString host, shown;
  } cases[] = {
      {r + "/c/TAV32P/CLAVES.TXT", "C:\\TAV32P\\CLAVES.TXT"},
      {r + "/a/", "A:\\"},
      {r + "/c/TAV32P/../TAV/./C2026", "C:\\TAV\\C2026"},
      {r + "/unc/srv/datos/x.dbf", "\\\\srv\\datos\\x.dbf"},
      {r + "/programa/TAV32.INI", QDir::toNativeSeparators(r + "/programa/TAV32.INI")},
      {"/otra/parte/f.txt", QDir::toNativeSeparators("/otra/parte/f.txt")},
      {r + "x/c/f", QDir::toNativeSeparators(r + "x/c/f")},  // a sibling folder is outside
  };
  for (const auto& c : cases) EXPECT_EQ(install.shownPath(c.host), c.shown) << qPrintable(c.host);
  // Both ways meet.
  EXPECT_EQ(install.hostPath(install.shownPath(r + "/c/TAV32P/CLAVES.TXT")),
            r + "/c/TAV32P/CLAVES.TXT");
}

TEST_F(PathsTest, NativePathsOnlyGetTheirCaseResolved) {
  touch("Datos/ALUMNOS.DBF");
  InstallRoot install(root());
  EXPECT_EQ(install.hostPath(root() + "/datos/alumnos.dbf"), root() + "/Datos/ALUMNOS.DBF");
  EXPECT_EQ(install.hostPath(root() + "/datos//nuevo/X.dbf"), root() + "/Datos//nuevo/X.dbf");
}

TEST_F(PathsTest, NativePathsOutsideTheRootAreRefusedUnlessAllowed) {
  InstallRoot install(root());
  for (const QString& fuera : {QStringLiteral("/etc/passwd"), QStringLiteral("/no/existe/Ni\\Esto"),
                               root() + "/../otra/ALUMNOS.DBF", root() + "x/ALUMNOS.DBF"}) {
    EXPECT_THROW(install.hostPath(fuera), tav::core::UserError) << qPrintable(fuera);
  }
  install.allowOutsideRoot(true);
  EXPECT_EQ(install.hostPath("/no/existe/Ni\\Esto"), "/no/existe/Ni\\Esto");
  qputenv("TAV32_RUTAS_EXTERNAS", "1");
  EXPECT_EQ(InstallRoot(root()).hostPath("/no/existe"), "/no/existe");
  qunsetenv("TAV32_RUTAS_EXTERNAS");
}

TEST_F(PathsTest, ExactSpellingWinsOverOtherCases) {
  touch("d/doc.ini");
  touch("d/DOC.INI");
  EXPECT_EQ(resolveNoCase(root() + "/d/doc.ini"), root() + "/d/doc.ini");
  EXPECT_EQ(resolveNoCase(root() + "/d/DOC.INI"), root() + "/d/DOC.INI");
  EXPECT_TRUE(
      resolveNoCase(root() + "/D/Doc.Ini").compare(root() + "/d/doc.ini", Qt::CaseInsensitive) ==
      0);
}

TEST_F(PathsTest, FindFileNoCaseFindsCompanionsOrNothing) {
  touch("datos/Alumnos.mdx");
  touch("datos/ALUMNOS.dbt");
  EXPECT_EQ(findFileNoCase(root() + "/DATOS/ALUMNOS.MDX"), root() + "/datos/Alumnos.mdx");
  EXPECT_EQ(findFileNoCase(root() + "/datos/alumnos.DBT"), root() + "/datos/ALUMNOS.dbt");
  EXPECT_EQ(findFileNoCase(root() + "/datos/ALUMNOS.CDX"), QString());
  EXPECT_EQ(findFileNoCase(root() + "/otra/ALUMNOS.MDX"), QString());
  EXPECT_EQ(findFileNoCase(""), QString());
}

// A name in another case is found from a listing of its folder that is kept while the folder
// is unchanged; whatever is made, renamed or removed in it afterwards is seen at the next lookup,
// a file made in the same instant as the change before it too (the folder's stamp comes from a
// coarse clock and may not move between the two).
TEST_F(PathsTest, TheFolderListingSeesWhatIsMadeInTheFolderAfterIt) {
  touch("prog/Gral_Alu.TLA");
  const QString prog = root() + "/prog";
  // Once the folder's last change is a moment old, its listing is kept.
  auto envejecer = [] { QThread::msleep(120); };
  envejecer();
  EXPECT_EQ(findFileNoCase(prog + "/GRAL_ALU.tla"), prog + "/Gral_Alu.TLA");
  EXPECT_EQ(findFileNoCase(prog + "/NUEVO.TLA"), QString());
  touch("prog/Nuevo.tla");
  EXPECT_EQ(findFileNoCase(prog + "/NUEVO.TLA"), prog + "/Nuevo.tla");
  touch("prog/Otro.tla");  // at once: the folder's stamp may be the one just listed
  EXPECT_EQ(findFileNoCase(prog + "/OTRO.TLA"), prog + "/Otro.tla");

  envejecer();
  EXPECT_EQ(findFileNoCase(prog + "/OTRO.TLA"), prog + "/Otro.tla");
  ASSERT_TRUE(QFile::rename(prog + "/Otro.tla", prog + "/Tercero.tla"));
  EXPECT_EQ(findFileNoCase(prog + "/OTRO.TLA"), QString());
  EXPECT_EQ(findFileNoCase(prog + "/TERCERO.TLA"), prog + "/Tercero.tla");
  envejecer();
  EXPECT_EQ(findFileNoCase(prog + "/TERCERO.TLA"), prog + "/Tercero.tla");
  ASSERT_TRUE(QFile::remove(prog + "/Tercero.tla"));
  EXPECT_EQ(findFileNoCase(prog + "/TERCERO.TLA"), QString());
}

// Names missing from a large folder (templates not installed, looked for at every start) cost a
// look at the folder's stamp each, not a listing of it each: three hundred of them, and a name
// found, take one listing of the folder (what they cost in time is bench/lookup_bench's).
TEST_F(PathsTest, ManyLookupsInAnUnchangedFolderListItOnce) {
  const QString prog = root() + "/prog";
  QDir().mkpath(prog);
  for (int i = 0; i < 3000; ++i) {
    QFile f(prog + QStringLiteral("/Plantilla%1.TLA").arg(i));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QThread::msleep(120);  // the folder's last change a moment old: its listing is kept
  const qint64 before = folderListingsTaken();
  for (int i = 0; i < 300; ++i)
    EXPECT_EQ(findFileNoCase(prog + QStringLiteral("/NO_INSTALADA%1.TLA").arg(i)), QString());
  EXPECT_EQ(findFileNoCase(prog + "/PLANTILLA7.tla"), prog + "/Plantilla7.TLA");
  EXPECT_EQ(folderListingsTaken() - before, 1);
}

TEST_F(PathsTest, CreateMakesTheMissingFoldersBeforeTheLastName) {
  touch("c/TTEMP/viejo.txt");
  InstallRoot install(root());

  const QString page =
      install.hostPath("C:\\ttemp\\Escaner\\hoja1.bmp", InstallRoot::Parents::Create);
  EXPECT_EQ(page, root() + "/c/TTEMP/Escaner/hoja1.bmp");
  EXPECT_TRUE(QFileInfo(root() + "/c/TTEMP/Escaner").isDir());
  EXPECT_FALSE(QFileInfo::exists(page));  // only folders are made

  const QString bak = install.hostPath("E:\\TAV\\BAK\\", InstallRoot::Parents::Create);
  EXPECT_EQ(bak, root() + "/e/TAV/BAK/");
  EXPECT_TRUE(QFileInfo(bak).isDir());

  const QString keep = install.hostPath("F:\\X\\Y.DBF");
  EXPECT_FALSE(QFileInfo::exists(root() + "/f"));  // the default creates nothing
  EXPECT_EQ(keep, root() + "/f/X/Y.DBF");
}
