/*
 * Joins the page routines of four families into one table, built on first use and then reused.
 */
#include "orgdoc/ContextoDoc.h"

namespace tav::orgdoc {

const TablaPaginas& PaginasDoc() {
  static const TablaPaginas tabla = [] {
    TablaPaginas t;
    RegistrarPaginasOrganos(t);
    RegistrarPaginasHorarios(t);
    RegistrarPaginasMatricula(t);
    RegistrarPaginasResultados(t);
    return t;
  }();
  return tabla;
}

}  // namespace tav::orgdoc
