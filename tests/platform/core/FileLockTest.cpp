#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/FileLock.h"
#include "core/PlainFolder.h"

using tav::core::FileLock;
using tav::core::FolderLock;
using tav::core::HeldFolder;

namespace {

// Forks a child that takes the lock and then waits to be killed; returns once the child holds it.
pid_t holderProcess(const QString& path) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    FileLock lock(path);
    const char c = lock.tryLock() == FileLock::Result::Locked ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    for (;;) ::pause();
  }
  char c = 0;
  (void)!::read(ready[0], &c, 1);
  ::close(ready[0]);
  ::close(ready[1]);
  return c == 'y' ? pid : -1;
}

void kill9(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

}  // namespace

TEST(FileLock, ALiveHolderKeepsOthersOutAndAKilledOneLeavesNothingBehind) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("ESTRUCT.LCK");
  const pid_t holder = holderProcess(path);
  ASSERT_GT(holder, 0);

  FileLock mine(path);
  EXPECT_EQ(mine.tryLock(100), FileLock::Result::Busy);
  EXPECT_FALSE(mine.isLocked());

  kill9(holder);
  EXPECT_TRUE(QFile::exists(path));                     // a killed holder leaves its file…
  EXPECT_EQ(mine.tryLock(), FileLock::Result::Locked);  // …which locks at once
  mine.unlock();
  EXPECT_FALSE(QFile::exists(path));  // a holder that unlocks removes it
}

TEST(FileLock, TheSameFileOpenedTwiceInOneProcessIsLockedOnce) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("X.LCK");
  FileLock a(path), b(path);
  ASSERT_EQ(a.tryLock(), FileLock::Result::Locked);
  EXPECT_EQ(b.tryLock(50), FileLock::Result::Busy);
  a.unlock();
  EXPECT_EQ(b.tryLock(), FileLock::Result::Locked);
}

TEST(FileLock, ContentLeftInTheFileByAnotherProgramMeansNothing) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("ESTRUCT.LCK");
  for (const QByteArray& left : {QByteArray(), QByteArray("4242\nTAV32\notra-maquina\n")}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(left);
    f.close();
    FileLock lock(path);
    EXPECT_EQ(lock.tryLock(), FileLock::Result::Locked) << left.toStdString();
  }
}

TEST(FileLock, AFolderThatCannotHoldTheFileIsAnError) {
  FileLock lock("/nonexistent-folder/ESTRUCT.LCK");
  EXPECT_EQ(lock.tryLock(), FileLock::Result::Error);
}

// Whoever writes the folder of a lock file can put something else at its name: a link is never
// followed (the file it points to is neither made nor locked), and no other kind of file is used.
TEST(FileLock, ALinkOrAFolderAtThePathIsAnErrorAndNothingIsMadeWhereALinkPoints) {
  QTemporaryDir dir, fuera;
  const QDir d(dir.path());
  const QString destino = QDir(fuera.path()).filePath("creado");
  ASSERT_TRUE(QFile::link(destino, d.filePath("COLGANTE.LCK")));  // to nothing yet
  QFile existente(QDir(fuera.path()).filePath("existente"));
  ASSERT_TRUE(existente.open(QIODevice::WriteOnly));
  existente.close();
  ASSERT_TRUE(QFile::link(existente.fileName(), d.filePath("EXISTENTE.LCK")));
  ASSERT_TRUE(d.mkdir("CARPETA.LCK"));
  for (const char* nombre : {"COLGANTE.LCK", "EXISTENTE.LCK", "CARPETA.LCK"}) {
    FileLock lock(d.filePath(nombre));
    EXPECT_EQ(lock.tryLock(), FileLock::Result::Error) << nombre;
    lock.unlock();
  }
  EXPECT_FALSE(QFileInfo::exists(destino));
  EXPECT_TRUE(QFileInfo::exists(existente.fileName()));
  EXPECT_TRUE(QFileInfo(d.filePath("EXISTENTE.LCK")).isSymLink());
}

// A folder held open is locked as it was opened: with its name given meanwhile to another
// folder, the lock is on the folder held (an open of it by its new name conflicts, and so does
// another lock through it) and the folder now at the name stays free.
TEST(FolderLock, AHeldFolderIsLockedWhateverIsAtItsNameAfterwards) {
  QTemporaryDir dir;
  const QString nombre = QDir(dir.path()).filePath("Fotos.RECUPERA");
  ASSERT_TRUE(QDir().mkpath(nombre));
  const HeldFolder carpeta = HeldFolder::ensure(nombre, dir.path());
  ASSERT_TRUE(QDir().rename(nombre, nombre + ".movida"));
  ASSERT_TRUE(QDir().mkpath(nombre));
  FolderLock lock(carpeta);
  ASSERT_EQ(lock.tryLock(), FolderLock::Result::Locked);
  EXPECT_EQ(FolderLock(nombre + ".movida").tryLock(), FolderLock::Result::Busy);
  EXPECT_EQ(FolderLock(carpeta).tryLock(), FolderLock::Result::Busy);
  EXPECT_EQ(FolderLock(nombre).tryLock(), FolderLock::Result::Locked);
}
