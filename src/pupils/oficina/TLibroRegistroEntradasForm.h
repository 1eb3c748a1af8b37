#pragma once
// "Libro de Registro de ENTRADAS": the book of the documents received (LibroRegistro.h).
#include "pupils/oficina/LibroRegistro.h"

namespace tav::pupils {

class TLibroRegistroEntradasForm : public TLibroRegistroForm {
  Q_OBJECT
 public:
  explicit TLibroRegistroEntradasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr)
      : TLibroRegistroForm(principal, LibroEntradas(), parent) {}
};

}  // namespace tav::pupils
