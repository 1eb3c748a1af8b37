/*
 * Sets up ElectorListados through its constructor alone, with the teachers' listing class, the
 * window title and a factory for TConfListasProf.
 */
#pragma once
// The chooser of the teacher listings that users define.
#include "TConfListasProf.h"
#include "ElectorListados.h"

namespace tav::designer {

class TListaListadosProfForm : public ElectorListados {
  Q_OBJECT

 public:
  // The factory captures principal by reference, so principal must outlive the form.
  TListaListadosProfForm(const common::ContextoPrincipal& principal, QWidget* parent = nullptr)
      : ElectorListados(principal, ClaseListado::DeProfesores(), QStringLiteral("Listados de profesores"),
                        [&principal](QWidget* padre) { return new TConfListasProf(principal, padre); },
                        parent) {
    setObjectName(QStringLiteral("ListaListadosProfForm"));
  }
};

}  // namespace tav::designer
