#pragma once
// What the runner's entry puts together, for callers that run a designed model without its
// window (a report card of every pupil written straight to a file, the program's own checks).
namespace tav::common {
class ContextoPrincipal;
}

namespace tav::designer {

class EjecucionInforme;

// Plugs the report card's content (the grade grids and the chart of each pupil) into
// `ejecucion`, as every call of AbrirInforme does: each run makes its own content from the
// selection it starts with.
void ConectarContenidoBoletin(EjecucionInforme& ejecucion,
                              const common::ContextoPrincipal& principal);

}  // namespace tav::designer
