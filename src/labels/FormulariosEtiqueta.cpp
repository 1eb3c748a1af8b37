#include "labels/FormulariosEtiqueta.h"

#include "labels/TEtiqBUP.h"
#include "labels/TEtiqBch.h"
#include "labels/TEtiqEso.h"
#include "labels/TEtiqLOCE.h"

namespace tav::labels {

const QHash<int, FormularioEtiqueta>& FormulariosEtiqueta() {
  static const QHash<int, FormularioEtiqueta> formularios = {
      {1, Crear<TEtiqBUP>},
      {2, CrearEso},
      {3, CrearEso},
      {4, CrearEso},
      {6, Crear<TEtiqBch>},
      {7, Crear<TEtiqBch>},
      {15, Crear<TEtiqLOCE>},
      {16, Crear<TEtiqLOCE>},
      {17, Crear<TEtiqLOCE>},
      {18, Crear<TEtiqLOCE>},
      {19, Crear<TEtiqLOCE>},
      {20, Crear<TEtiqLOCE>},
      {21, Crear<TEtiqLOCE>},
      {22, Crear<TEtiqLOCE>},
  };
  return formularios;
}

}  // namespace tav::labels
