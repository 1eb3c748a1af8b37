#pragma once
// The grade labels stuck into the pupils' record books: one public header. Their forms are reached
// by name through the form registry, never by their headers.

namespace tav::common {
class RegistroFormularios;
}  // namespace tav::common

namespace tav::labels {

// Puts every grade-label form into the registry, each under its class's own name.
void registrarFormularios(common::RegistroFormularios& registro);

}  // namespace tav::labels
