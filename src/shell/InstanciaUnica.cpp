#include "shell/InstanciaUnica.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "ui/MessageBox.h"

namespace tav::shell {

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
    case InstanciaUnica::Estado::Obtenida:
      return true;
    case InstanciaUnica::Estado::YaFunciona:
      tav::ui::showMessage(parent, QStringLiteral("Tav32 ya está funcionando"));
      return false;
    case InstanciaUnica::Estado::Error:
      tav::ui::showMessage(parent, QStringLiteral("Error creando mutex"));
      return false;
  }
  return false;
}

}  // namespace tav::shell
