#pragma once
// The pupil listings that users define: the selection of pupils and their order, then the
// listing laid out, previewed or printed.
#include "InformeListado.h"

namespace tav::designer {

class TListas : public InformeListado {
  Q_OBJECT

 public:
  TListas(const common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // "Listar": true with the selection kept when the user accepts; false, unchanged, on cancel.
  bool SeleccionarAlumnos();

 private:
  const common::ContextoPrincipal& principal_;
};

}  // namespace tav::designer
