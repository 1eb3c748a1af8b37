#pragma once
// The official grade records' one public header: what the program and the other folders may ask
// of them. Their forms are reached by name through the form registry, never by their headers.

namespace tav::common {
class RegistroFormularios;
}  // namespace tav::common

namespace tav::records {

// Puts every official-record form into the registry, each under its class's own name.
void registrarFormularios(common::RegistroFormularios& registro);

}  // namespace tav::records
