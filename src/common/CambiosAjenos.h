#pragma once
// The question a grid asks at "Guardar" when another workstation changed some of its cells after
// they were shown: the grade grids and the absence grids ask it alike.
#include <QString>
#include <QStringList>

#include "ui/MessageBox.h"

class QWidget;

namespace tav::common {

// `que` names what changed ("faltas", "calificaciones"); `avisos` one line per cell (the first 15
// are listed, then how many more). Sí: this grid's values replace the others; No: the others stay;
// Cancelar: nothing is saved. "No" is the default, so that Enter keeps the other user's work.
ui::Button PreguntaCambiosAjenos(QWidget* owner, const QString& que, const QStringList& avisos);

// The line a save's summary ends with when "No" kept some: "Se han dejado 2 celdas como se
// guardaron en otro puesto." (`uno`, `varios`: what was kept, "celda", "celdas"); empty for none.
QString TextoRespetados(int respetados, const char* uno, const char* varios);

}  // namespace tav::common
