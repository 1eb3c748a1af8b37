#pragma once
// Where the label forms plug into the grade-label dialog: one entry per kind of label (the
// kind number of the dialog's list, 1-25), which creates the family's form and prepares it
// (PreparaEtiquetas, with whatever arguments the form takes). A kind without an entry is offered
// in the list all the same and says "No disponible en esta versión" when printed.
//
// A family adds its kinds with one line each in FormulariosEtiqueta.cpp:
//   {5, Crear<TEtiqFEso>},
// or, for a form whose PreparaEtiquetas takes arguments, a lambda of its own (see TEtiqEso).
#include <QHash>
#include <functional>
#include <memory>

#include "labels/TEtiqBase.h"

namespace tav::labels {

using FormularioEtiqueta = std::function<std::unique_ptr<TEtiqBase>(const ContextoEtiquetas&)>;

// The label forms built so far, by kind.
const QHash<int, FormularioEtiqueta>& FormulariosEtiqueta();

// The entry of a form whose PreparaEtiquetas takes no arguments.
template <class Form>
std::unique_ptr<TEtiqBase> Crear(const ContextoEtiquetas& contexto) {
  auto form = std::make_unique<Form>(contexto);
  form->PreparaEtiquetas();
  return form;
}

}  // namespace tav::labels
