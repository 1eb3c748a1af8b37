// One running instance per installation: a second one refused, in this process or another, and
// the lock gone with its holder however it ends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "Instalacion.h"
#include "shell/InstanciaUnica.h"

using namespace tav::shell;

namespace {

using Bloqueo = tavtest::Instalacion;

TEST_F(Bloqueo, ASecondInstanceIsRefusedAndTheLockEndsWithItsHolder) {
  auto primera = std::make_unique<InstanciaUnica>(raiz.path());
  ASSERT_EQ(primera->estado(), InstanciaUnica::Estado::Obtenida);
  EXPECT_TRUE(ComprobarInstanciaUnica(*primera));

  {
    InstanciaUnica segunda(raiz.path());
    EXPECT_EQ(segunda.estado(), InstanciaUnica::Estado::YaFunciona);
    EXPECT_FALSE(ComprobarInstanciaUnica(segunda));
  }
  EXPECT_EQ(messages(), QStringList{"Tav32 ya está funcionando"});

  // Another process is refused as well.
  const pid_t hijo = fork();
  if (hijo == 0) {
    InstanciaUnica otra(raiz.path());
    _exit(otra.estado() == InstanciaUnica::Estado::YaFunciona ? 0 : 1);
  }
  int estado = -1;
  ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);

  // Once the holder is gone nothing it leaves behind keeps anyone out.
  primera.reset();
  InstanciaUnica tercera(raiz.path());
  EXPECT_EQ(tercera.estado(), InstanciaUnica::Estado::Obtenida);
}

TEST_F(Bloqueo, DeletingFilesOfTheRootDoesNotLetASecondInstanceIn) {
  InstanciaUnica primera(raiz.path());
  ASSERT_EQ(primera.estado(), InstanciaUnica::Estado::Obtenida);
  // Whatever a user may delete in the root while the program runs (a lock file among them).
  for (const QString& f : QDir(raiz.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
    ASSERT_TRUE(QFile::remove(raiz.filePath(f))) << qPrintable(f);
  const pid_t hijo = fork();
  if (hijo == 0)
    _exit(InstanciaUnica(raiz.path()).estado() == InstanciaUnica::Estado::YaFunciona ? 0 : 1);
  int estado = -1;
  ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  EXPECT_EQ(InstanciaUnica(raiz.path()).estado(), InstanciaUnica::Estado::YaFunciona);
}

TEST_F(Bloqueo, AnInstanceKilledWhileRunningLeavesNoLock) {
  int tubo[2];
  ASSERT_EQ(pipe(tubo), 0);
  const pid_t hijo = fork();
  if (hijo == 0) {
    InstanciaUnica mia(raiz.path());
    const char c = mia.estado() == InstanciaUnica::Estado::Obtenida ? 'S' : 'N';
    (void)!write(tubo[1], &c, 1);
    pause();  // killed below, holding the lock
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(tubo[0], &c, 1), 1);
  ASSERT_EQ(c, 'S');
  EXPECT_EQ(InstanciaUnica(raiz.path()).estado(), InstanciaUnica::Estado::YaFunciona);
  kill(hijo, SIGKILL);
  waitpid(hijo, nullptr, 0);
  EXPECT_EQ(InstanciaUnica(raiz.path()).estado(), InstanciaUnica::Estado::Obtenida);
  close(tubo[0]);
  close(tubo[1]);
}

TEST_F(Bloqueo, ALockThatCannotBeMadeIsReported) {
  QFile fichero(raiz.filePath("no-es-carpeta"));
  ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
  fichero.close();
  InstanciaUnica instancia(raiz.filePath("no-es-carpeta/raiz"));
  EXPECT_EQ(instancia.estado(), InstanciaUnica::Estado::Error);
  EXPECT_FALSE(ComprobarInstanciaUnica(instancia));
  EXPECT_EQ(messages(), QStringList{"Error creando mutex"});
}

}  // namespace
