#pragma once
// The condition grid shared by the bulk replacement and the bulk deletion of pupils: one row per
// field of ALUMNOS with its number and name, a filter column and, for the replacement, a
// new-content column; and the legend of the filter signs.
#include <QStringList>
#include <QVector>

#include "pupils/matricula/CondicionesAlumnos.h"

class QLabel;
class QTableWidget;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::pupils {

// The field names of ALUMNOS of the current year, in field order (read and closed again).
QStringList CamposDeAlumnos(const common::ContextoPrincipal& p);

// A grid with the titles Titulos (the first two the number and the field), one row per field of
// Campos from Desde on, numbered by the field's position.
QTableWidget* CreaRejillaCondiciones(QWidget* padre, const QStringList& Titulos,
                                     const QStringList& Campos, int Desde);

// The texts of column Columna, one per field row (empty cells included).
QVector<TextoCampo> TextosDeColumna(const QTableWidget& Rejilla, int Columna);

// Empties the typed columns (from the third on).
void LimpiaRejilla(QTableWidget& Rejilla);

// The legend of the filter signs; with Parcial, also the line on partial matches.
QLabel* LeyendaFiltros(QWidget* padre, bool Parcial);

}  // namespace tav::pupils
