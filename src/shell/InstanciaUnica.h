#pragma once
// One running instance per installation.
#include <QString>

#include "core/FileLock.h"

class QWidget;

namespace tav::shell {

// The lock that keeps a single running instance. It is held on the installation root folder
// itself, not on a file in it that a user could delete to start a second instance: the system
// drops it when the process ends in any way, so a crashed instance never leaves the program
// locked out.
class InstanciaUnica {
 public:
  enum class Estado { Obtenida, YaFunciona, Error };

  explicit InstanciaUnica(const QString& carpetaRaiz);
  ~InstanciaUnica();
  InstanciaUnica(const InstanciaUnica&) = delete;
  InstanciaUnica& operator=(const InstanciaUnica&) = delete;

  Estado estado() const { return estado_; }
  // The folder the lock is held on.
  const QString& fichero() const { return lock_.path(); }

 private:
  tav::core::FolderLock lock_;
  Estado estado_ = Estado::Error;
};

// Shows "Tav32 ya está funcionando" or "Error creando mutex" when the lock was not obtained;
// true when the program may go on.
bool ComprobarInstanciaUnica(const InstanciaUnica& instancia, QWidget* parent = nullptr);

}  // namespace tav::shell
