/*
 * Small helpers for the absence count screens, which set up read-only columns, the opening period,
 * the visibility of the results and the movement between groups.
 */
#include "absences/PantallaRecuento.h"

#include <QDate>
#include <QPushButton>
#include <QWidget>

#include "ui/DbDateEdit.h"

namespace tav::absences {

ui::GridColumn ColumnaRecuento(const QString& campo, int ancho, const QString& titulo,
                               const QString& grupo) {
  ui::GridColumn c;
  c.field = campo;
  c.width = ancho;
  c.title = titulo;
  c.group = grupo;
  c.readOnly = true;
  return c;
}

void PeriodoDelMes(ui::DateLineEdit* desde, ui::DateLineEdit* hasta) {
  const QDate hoy = QDate::currentDate();
  desde->setDate(QDate(hoy.year(), hoy.month(), 1));
  hasta->setDate(hoy);
}

void MuestraResultado(QWidget* panel, std::initializer_list<QPushButton*> botones, bool si) {
  panel->setVisible(si);
  for (QPushButton* b : botones)
    if (b) b->setEnabled(si);
}

bool Paso(int& posicion, int cuantas, int paso) {
  // With 3 entries, +1 from position 2 is refused, and so is -1 from 0. With no entries both
  // directions are refused at position 0.
  if (paso > 0 ? posicion >= cuantas - 1 : posicion <= 0) return false;
  posicion += paso;
  return true;
}

}  // namespace tav::absences
