#pragma once
// The question both absence grids ask before dropping what the user typed.
#include <QList>
#include <QString>

#include "absences/NucleoFaltas.h"

class QWidget;

namespace tav::absences {

// Whether the user lets the changed cells go: asked `pregunta` (Sí/No, Enter answers No), or yes
// without asking when every cell holds the code it showed when loaded (blanks aside).
bool DescartaCeldas(QWidget* owner, const QList<CeldaFalta>& celdas, const QString& pregunta);

}  // namespace tav::absences
