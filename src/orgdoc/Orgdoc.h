#pragma once
// The school's annual organisation document: its window, its assistant and the builders of its
// pages. One public header: the window is reached through the routine it registers.

namespace tav::common {
class RegistroFormularios;
}  // namespace tav::common

namespace tav::orgdoc {

// Puts the routine that opens the document's window (and the window itself) into the registry.
void registrarFormularios(common::RegistroFormularios& registro);

}  // namespace tav::orgdoc
