#include "shell/Arranque.h"
#include "shell/Shell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/Paths.h"
#include "shell/Menu.h"
#include "common/uWaitForm.h"
#include "ui/MessageBox.h"

namespace tav::shell {

using common::TWaitForm;

InstanciaUnica::InstanciaUnica(const QString& carpetaRaiz) {
  if (!QDir().mkpath(carpetaRaiz)) return;
  fichero_ = QDir(carpetaRaiz).filePath(QStringLiteral("Tav32.lck"));
  fd_ = ::open(QFile::encodeName(fichero_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return;
  // flock locks belong to the open file: a second open of the same file, in this process or in
  // another, cannot take it while this one holds it.
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    estado_ = Estado::Obtenida;
    return;
  }
  estado_ = errno == EWOULDBLOCK ? Estado::YaFunciona : Estado::Error;
  ::close(fd_);
  fd_ = -1;
}

InstanciaUnica::~InstanciaUnica() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock; the file itself stays for the next run
}

bool ComprobarInstanciaUnica(const InstanciaUnica& instancia, QWidget* parent) {
  switch (instancia.estado()) {
    case InstanciaUnica::Estado::Obtenida: return true;
    case InstanciaUnica::Estado::YaFunciona: tav::ui::showMessage(parent, QStringLiteral("Tav32 ya está funcionando")); return false;
    case InstanciaUnica::Estado::Error: tav::ui::showMessage(parent, QStringLiteral("Error creando mutex")); return false;
  }
  return false;
}

int ArrancarTav32(int argc, char** argv, const std::function<void(common::RegistroFormularios&)>& registrar) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TAV32"));
  QApplication::setApplicationDisplayName(QStringLiteral("TAV32"));

  const QString raiz = tav::core::InstallRoot::rootFromArguments(QApplication::arguments());
  InstanciaUnica instancia(raiz);
  if (!ComprobarInstanciaUnica(instancia)) return 1;

  // The main window; its start-up needs the screen width and may end the program (the user left
  // the school-years form, the login failed).
  TPrincipal principal{tav::core::InstallRoot(raiz)};
  principal.Registrar(registrar);
  const QScreen* pantalla = QGuiApplication::primaryScreen();
  if (!principal.FormCreate(pantalla ? pantalla->geometry().width() : 800)) return 0;

  // The wait window serves every long job of the run.
  TWaitForm waitForm;
  principal.WaitForm = &waitForm;

  // The official-record dialog of the grade records is made here, after the main window (it reads
  // the data folder when it is created), once that work is in the program.

  principal.show();
  const int resultado = QApplication::exec();
  principal.WaitForm = nullptr;
  return resultado;
}

}  // namespace tav::shell
