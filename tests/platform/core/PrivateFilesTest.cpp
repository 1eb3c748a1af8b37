#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "DiscoLleno.h"
#include "core/PlainFile.h"
#include "core/PrivateFiles.h"

namespace {

// The mode bits of `path` as the kernel reports them.
mode_t modeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

// Each case under the umask most machines have, which leaves new files readable by all.
class PrivateFiles : public ::testing::Test {
 protected:
  void SetUp() override { old_ = ::umask(022); }
  void TearDown() override { ::umask(old_); }
  QTemporaryDir dir_;
  mode_t old_ = 0;
};

TEST_F(PrivateFiles, WrittenFilesFoldersAndTablesAreOwnerOnly) {
  const QString file = dir_.filePath("CLAVES.TXT");
  tav::core::writePrivateFile(file, "familia;1234\n");
  EXPECT_EQ(modeOf(file), 0600u);
  // Replacing a file that was readable by all leaves it owner-only too.
  QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadOther);
  tav::core::writePrivateFile(file, "otra\n");
  EXPECT_EQ(modeOf(file), 0600u);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "otra\n");

  const QString folder = dir_.filePath("a/b/TAV32P");
  tav::core::makePrivateFolder(folder, dir_.path());
  EXPECT_EQ(modeOf(folder), 0700u);

  for (const char* n : {"REMESA.DBF", "remesa.mdx", "Remesa.DBT", "REMESAS.DBF"}) {
    QFile t(dir_.filePath(n));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
  }
  tav::core::makeTablePrivate(dir_.filePath("REMESA.DBF"));
  EXPECT_EQ(modeOf(dir_.filePath("REMESA.DBF")), 0600u);
  EXPECT_EQ(modeOf(dir_.filePath("remesa.mdx")), 0600u);
  EXPECT_EQ(modeOf(dir_.filePath("Remesa.DBT")), 0600u);
  EXPECT_EQ(modeOf(dir_.filePath("REMESAS.DBF")), 0644u) << "another table is left alone";
  EXPECT_TRUE(tav::core::readableByOthers(dir_.filePath("REMESAS.DBF")));
}

// The tables lie in a folder others write: a link planted under the name of a table's file
// never has the mode of what it points to changed, nor is written through.
TEST_F(PrivateFiles, ALinkAtTheNameIsNeitherMadePrivateNorWrittenThrough) {
  QTemporaryDir fuera;
  const QString ajeno = fuera.filePath("ajeno");
  {
    QFile f(ajeno);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ajeno");
  }
  ASSERT_EQ(modeOf(ajeno), 0644u);
  {
    QFile t(dir_.filePath("REMESA.DBF"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QFile::link(ajeno, dir_.filePath("REMESA.MDX")));
  tav::core::makeTablePrivate(dir_.filePath("REMESA.DBF"));
  EXPECT_EQ(modeOf(dir_.filePath("REMESA.DBF")), 0600u);
  EXPECT_THROW(tav::core::makePrivate(dir_.filePath("REMESA.MDX")), tav::core::NotAPlainFileError);
  EXPECT_EQ(modeOf(ajeno), 0644u);

  ASSERT_TRUE(QFile::link(ajeno, dir_.filePath("CLAVES.TXT")));
  tav::core::writePrivateFile(dir_.filePath("CLAVES.TXT"), "claves");
  EXPECT_FALSE(QFileInfo(dir_.filePath("CLAVES.TXT")).isSymLink());
  EXPECT_EQ(modeOf(dir_.filePath("CLAVES.TXT")), 0600u);
  QFile f(ajeno);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "ajeno");
}

TEST_F(PrivateFiles, AFailedWriteKeepsTheEarlierFile) {
  const QString file = dir_.filePath("FICHERO.TXT");
  tav::core::writePrivateFile(file, "bueno");
  const QString ro = dir_.filePath("solo");
  ASSERT_TRUE(QDir().mkpath(ro));
  QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  if (::geteuid() != 0) {
    EXPECT_THROW(tav::core::writePrivateFile(ro + "/X.TXT", "x"), tav::core::IoError);
  }
  EXPECT_THROW(tav::core::writePrivateFile(dir_.filePath("falta/X.TXT"), "x"), tav::core::IoError);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "bueno");
}

// A file whose last bytes do not reach the disk (here kept in the write buffer until the file
// is closed, then refused by a full disk) is an error, and the earlier file stays as it was.
TEST_F(PrivateFiles, AWriteThatFailsOnTheWayToTheDiskIsAnError) {
  const QString file = dir_.filePath("CLAVES.TXT");
  tav::core::writePrivateFile(file, "antes\n");
  {
    tavtest::DiscoLleno lleno(100);
    EXPECT_THROW(tav::core::writePrivateFile(file, QByteArray(3000, 'x')), tav::core::IoError);
  }
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "antes\n");
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"CLAVES.TXT"});
}

}  // namespace
