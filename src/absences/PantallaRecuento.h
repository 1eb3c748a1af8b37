#pragma once
// What the count screens of absences share: their read-only columns, the period they open with,
// the results panel shown or hidden with its buttons, and the steps through the groups counted.
#include <QString>
#include <initializer_list>

#include "ui/GridModel.h"

class QPushButton;
class QWidget;

namespace tav::ui {
class DateLineEdit;
}

namespace tav::absences {

// A column of counts: shown, never typed into.
ui::GridColumn ColumnaRecuento(const QString& campo, int ancho, const QString& titulo,
                               const QString& grupo = {});

// The period a count screen opens with: from the first of this month to today.
void PeriodoDelMes(ui::DateLineEdit* desde, ui::DateLineEdit* hasta);

// The results panel shown with its buttons enabled, or hidden with them disabled; the buttons a
// screen lacks come as null.
void MuestraResultado(QWidget* panel, std::initializer_list<QPushButton*> botones, bool si);

// One step (+1 or -1) of `posicion` among `cuantas` entries; false, and nothing moves, at the end
// it heads for.
bool Paso(int& posicion, int cuantas, int paso);

}  // namespace tav::absences
