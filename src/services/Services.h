#pragma once
// Services, billing and school resources: one public header. Their forms are reached by name
// through the form registry, never by their headers.

namespace tav::common {
class RegistroFormularios;
}  // namespace tav::common

namespace tav::services {

// Puts every form of services and billing into the registry, each under its class's own name.
void registrarFormularios(common::RegistroFormularios& registro);

}  // namespace tav::services
