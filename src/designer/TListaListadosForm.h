/*
 * Sets up ElectorListados through its constructor alone, with the pupils' listing class, the
 * window title and a factory for TConfListas.
 */
#pragma once
// The chooser of the pupil listings that users define.
#include "TConfListas.h"
#include "ElectorListados.h"

namespace tav::designer {

class TListaListadosForm : public ElectorListados {
  Q_OBJECT

 public:
  // The factory captures principal by reference, so principal must outlive the form.
  TListaListadosForm(const common::ContextoPrincipal& principal, QWidget* parent = nullptr)
      : ElectorListados(principal, ClaseListado::DeAlumnos(), QStringLiteral("Listados de alumnos"),
                        [&principal](QWidget* padre) { return new TConfListas(principal, padre); },
                        parent) {
    setObjectName(QStringLiteral("ListaListadosForm"));
  }
};

}  // namespace tav::designer
