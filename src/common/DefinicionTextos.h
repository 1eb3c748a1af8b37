#pragma once
// What tells one numbered-text form (TTextosNumeradosForm.h) from another: its code-table
// description, the text field, the scratch tables and the messages and templates.
#include <QString>
#include <QStringList>

#include "common/DefinicionFamilia.h"

namespace tav::common {

// What tells the members apart.
struct DefinicionTextos {
  DefinicionFamilia familia;   // table, caption, key and its message, …
  QString campoTexto;          // the text: a character field or a memo
  QString tituloTexto;         // its column title
  QString tablaNumeros;        // scratch table of the numbers ("TempObsN")
  QString campoNumeros;        // its code field ("ABREVOBS2")
  QString tablaSeleccion;      // scratch table of the marked rows ("TempObs0")
  QString limite;              // "No puede haber más de 999 …"
  QString ningunoMarcado;      // "No ha seleccionado …"
  QString plantillaTodos;      // every row
  QString plantillaSeleccion;  // the marked rows
  QStringList instrucciones;   // the labels over the grid
};

}  // namespace tav::common
