#pragma once
// A context on the demonstration school's year, for the steps of the demo that run the
// program's own routines (averages, the textbooks' mass assignment) instead of writing rows.
#include <memory>

#include "common/ContextoPrincipal.h"

namespace tav::demo {

inline std::unique_ptr<common::ContextoPrincipal> ContextoDemo(const core::InstallRoot& raiz,
                                                               const QString& terminal,
                                                               const QString& carpeta, int ano,
                                                               const QString& idCentro) {
  auto p = std::make_unique<common::ContextoPrincipal>(raiz);
  p->PathDatos = carpeta;
  p->PathTerminal = terminal;
  p->Ano = ano;
  p->IdCentro = idCentro;
  p->ApuntarBases();
  return p;
}

}  // namespace tav::demo
