#include "labels/FormulariosEtiqueta.h"

#include "labels/TEtiqBUP.h"
#include "labels/TEtiqBch.h"
#include "labels/TEtiqEso.h"

namespace tav::labels {

const QHash<int, FormularioEtiqueta>& FormulariosEtiqueta() {
  static const QHash<int, FormularioEtiqueta> formularios = {
      {1, Crear<TEtiqBUP>},
      {2, CrearEso},
      {3, CrearEso},
      {4, CrearEso},
      {6, Crear<TEtiqBch>},
      {7, Crear<TEtiqBch>},
  };
  return formularios;
}

}  // namespace tav::labels
