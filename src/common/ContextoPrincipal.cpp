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

}  // namespace tav::common
