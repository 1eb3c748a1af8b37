#pragma once
// The pupil records' one public header: what the program and the other folders may ask of them.
// Their forms are reached by name through the form registry, never by their headers.
namespace tav::common {
class RegistroFormularios;
}

namespace tav::pupils {

// Puts every form of the pupil records that the menu or another folder opens into the registry,
// each under its class's own name.
void registrarFormularios(common::RegistroFormularios& registro);

}  // namespace tav::pupils
