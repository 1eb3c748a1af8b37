#pragma once
// Grades and evaluation's one public header: what the program and the other folders may ask of
// them. Their forms are reached by name through the form registry, never by their headers.
#include "evaluation/ListEva4.h"  // the previous-course averages list, printed by statistics too
namespace tav::common {
class RegistroFormularios;
}

namespace tav::evaluation {

// Puts every grade form that the menu or another folder opens into the registry, each under its
// class's own name.
void registrarFormularios(common::RegistroFormularios& registro);

}  // namespace tav::evaluation
