/*
 * Links each label number to the entry that selects its form, so adding a label means adding its
 * header and a row here. Several numbers may share one form class; 2, 3 and 4 go through CrearEso
 * instead of the Crear template.
 */
#include "labels/FormulariosEtiqueta.h"

#include "labels/TEtiqBUP.h"
#include "labels/TEtiqBch.h"
#include "labels/TEtiqCF.h"
#include "labels/TEtiqCFCalif.h"
#include "labels/TEtiqCFMatricula.h"
#include "labels/TEtiqEso.h"
#include "labels/TEtiqLOCE.h"
#include "labels/TEtiqFEso.h"
#include "labels/TEtiqFEso2.h"
#include "labels/TEtiqPrimLOCE.h"
#include "labels/TEtiqPrimaria.h"

namespace tav::labels {

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. The order of the rows has no effect on lookups.
const QHash<int, FormularioEtiqueta>& FormulariosEtiqueta() {
  static const QHash<int, FormularioEtiqueta> formularios = {
      {1, Crear<TEtiqBUP>},
      {2, CrearEso},
      {3, CrearEso},
      {4, CrearEso},
      {5, Crear<TEtiqFEso>},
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
      {8, Crear<TEtiqCF>},
      {9, Crear<TEtiqPrimaria>},
      {10, Crear<TEtiqPrimaria>},
      {11, Crear<TEtiqPrimaria>},
      {12, Crear<TEtiqPrimLOCE>},
      {13, Crear<TEtiqPrimLOCE>},
      {14, Crear<TEtiqPrimLOCE>},
      {23, Crear<TEtiqCFMatricula>},
      {24, Crear<TEtiqCFCalif>},
      {25, Crear<TEtiqFEso2>},
  };
  return formularios;
}

}  // namespace tav::labels
