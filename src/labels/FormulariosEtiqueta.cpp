#include "labels/FormulariosEtiqueta.h"

#include "labels/TEtiqEso.h"

namespace tav::labels {

const QHash<int, FormularioEtiqueta>& FormulariosEtiqueta() {
  static const QHash<int, FormularioEtiqueta> formularios = {
      {2, CrearEso},
      {3, CrearEso},
      {4, CrearEso},
  };
  return formularios;
}

}  // namespace tav::labels
