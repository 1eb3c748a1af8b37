#include "common/ContextoPrincipal.h"

#include <QDialog>
#include <memory>
#include <optional>

#include "common/Accesos.h"
#include "common/ServiciosQt.h"
#include "ui/Forms.h"

namespace tav::common {

ContextoPrincipal::ContextoPrincipal(const tav::core::InstallRoot& root)
    : Raiz(root),
      Bases([this](const QString& stored) { return Raiz.hostPath(stored); }),
      servicios_(std::make_unique<ServiciosQt>(*this)) {}

bool ContextoPrincipal::AbrirFormulario(const QString& clase, QWidget* propietario, int nivel) {
  const RegistroFormularios::Fabrica fabrica = Formularios.fabrica(clase);
  if (!fabrica) return false;
  // A read-only user's form changes no shared table, from the moment it is made (SoloLectura
  // then holds them as long as the form exists).
  std::optional<tav::dbf::ReadOnlyHold> retencion;
  if (nivel == AccesoLectura) retencion.emplace();
  std::unique_ptr<QDialog> form(fabrica(*this, propietario));  // freed if the level fails
  if (!form) return false;
  SoloLectura(nivel, form.get());
  tav::ui::execAndDelete(form.release());
  return true;
}

void ContextoPrincipal::SostenerAno() {
  anoSostenido_.reset();
  if (PathDatos.isEmpty()) return;
  auto lock = std::make_unique<tav::core::FolderLock>(PathDatos, tav::core::FolderLock::Mode::Shared);
  // A year being restored is held exclusively for a moment: this program then works on it
  // without the hold rather than not start.
  if (lock->tryLock(2000) == tav::core::FolderLock::Result::Locked) anoSostenido_ = std::move(lock);
}

ContextoPrincipal::AnoEnExclusiva::AnoEnExclusiva(ContextoPrincipal& contexto,
                                                  const QString& carpeta)
    : contexto_(contexto), lock_(carpeta, tav::core::FolderLock::Mode::Exclusive) {}

ContextoPrincipal::AnoEnExclusiva::~AnoEnExclusiva() {
  lock_.unlock();
  contexto_.SostenerAno();
}

std::unique_ptr<ContextoPrincipal::AnoEnExclusiva> ContextoPrincipal::TomarAnoEnExclusiva(
    int esperaMs) {
  anoSostenido_.reset();
  std::unique_ptr<AnoEnExclusiva> exclusiva(new AnoEnExclusiva(*this, PathDatos));
  if (exclusiva->lock_.tryLock(esperaMs) == tav::core::FolderLock::Result::Locked) return exclusiva;
  return nullptr;  // its destructor took the shared hold back
}

}  // namespace tav::common
