#pragma once
// "Libro de Registro de SALIDAS": the book of the documents sent (LibroRegistro.h).
#include "pupils/oficina/LibroRegistro.h"

namespace tav::pupils {

class TLibroRegistroSalidasForm : public TLibroRegistroForm {
  Q_OBJECT
 public:
  explicit TLibroRegistroSalidasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr)
      : TLibroRegistroForm(principal, LibroSalidas(), parent) {}
};

}  // namespace tav::pupils
