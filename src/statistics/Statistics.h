#pragma once
// The folder's one public header: what the program and the other folders may ask of it. Its
// forms are reached by name through the form registry, never by their headers.

namespace tav::common {
class RegistroFormularios;
}  // namespace tav::common

namespace tav::statistics {

// Puts every statistics and result-list form into the registry, each under its class's own name.
void registrarFormularios(common::RegistroFormularios& registro);

}  // namespace tav::statistics
