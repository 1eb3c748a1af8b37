#include "labels/Labels.h"

#include "common/RegistroFormularios.h"
#include "labels/TEtiqNotas.h"

namespace tav::labels {

// The grade-label dialog; the label forms are reached through it (FormulariosEtiqueta.h), never
// by name.
void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TEtiqNotas>();
}

}  // namespace tav::labels
