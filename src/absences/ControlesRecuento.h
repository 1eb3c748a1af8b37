#pragma once
// The controls the absence listings and statistics lay out alike: a control under its caption,
// the date boxes of a period, the shift box, the level and course lists, and the grid's columns
// with a footer line that the form fills in code.
#include <QList>
#include <QMap>
#include <QString>

#include "ui/GridModel.h"

class QBoxLayout;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::ui {
class DateLineEdit;
}

namespace tav::absences {

// Adds `control` under its caption to the row.
void AnadeRotulado(QBoxLayout* fila, const QString& rotulo, QWidget* control);
QLineEdit* CajaTurno(QWidget* padre);
QComboBox* ListaDesplegable(const QString& nombre, QWidget* padre);
ui::DateLineEdit* CajaFecha(const QString& nombre, QWidget* padre);
QPushButton* Boton(const QString& nombre, const QString& texto, const QString& pista,
                   QWidget* padre);

// The columns with `totales` (field -> value) written under them as their footer.
QList<ui::GridColumn> ConPie(QList<ui::GridColumn> columnas, const QMap<QString, int>& totales,
                             const QString& rotuloPrimera = {});

}  // namespace tav::absences
