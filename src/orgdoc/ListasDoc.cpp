/*
 * Turns comma lists into lists of codes, one form for plain lists and one that also accepts a
 * single value.
 */
#include "orgdoc/ListasDoc.h"

#include "common/Clipper.h"

namespace tav::orgdoc {

using common::Clipper::StripSpaces;

QStringList CadenaToStringList(const QString& texto) {
  QStringList lista;
  QString resto = StripSpaces(texto);
  for (qsizetype coma = resto.indexOf(QLatin1Char(',')); coma >= 0;
       coma = resto.indexOf(QLatin1Char(','))) {
    // The item keeps a blank before its comma: "A , B" gives "A " and "B".
    lista << resto.left(coma);
    resto = StripSpaces(resto.mid(coma + 1));
  }
  if (!resto.isEmpty()) lista << resto;
  return lista;
}

QStringList PartidaOEntera(const QString& valor) {
  if (valor.contains(QLatin1Char(','))) return CadenaToStringList(valor);
  return {StripSpaces(valor)};
}

}  // namespace tav::orgdoc
