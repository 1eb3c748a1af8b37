#pragma once
// The forms of every subsystem the program is built with (TAV_SUBSISTEMAS of the top CMakeLists).
namespace tav::common {
class RegistroFormularios;
}

// Calls each subsystem's registration function, in the order of the list.
void RegistrarSubsistemas(tav::common::RegistroFormularios& registro);
