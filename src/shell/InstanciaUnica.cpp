/*
 * Takes the lock on the installation folder in the constructor and turns the result into a
 * go-ahead or a message; the lock lasts as long as the object.
 */
#include "shell/InstanciaUnica.h"

#include <QDir>

#include "ui/MessageBox.h"

namespace tav::shell {

InstanciaUnica::InstanciaUnica(const QString& carpetaRaiz) : lock_(carpetaRaiz) {
  // The folder must exist before it can be locked; if it cannot be made, estado_ keeps its initial
  // Error.
  if (!QDir().mkpath(carpetaRaiz)) return;
  switch (lock_.tryLock()) {
    case tav::core::FolderLock::Result::Locked:
      estado_ = Estado::Obtenida;
      break;
    case tav::core::FolderLock::Result::Busy:
      estado_ = Estado::YaFunciona;
      break;
    case tav::core::FolderLock::Result::Error:
      estado_ = Estado::Error;
      break;
  }
}

InstanciaUnica::~InstanciaUnica() = default;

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
