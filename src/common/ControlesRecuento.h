#pragma once
// The controls the listings and statistics of several folders lay out alike: a control under its
// caption, the date boxes of a period, the shift box, the level and course lists, the results
// panel that steps through groups, and the grid's columns with a footer line that the form fills
// in code.
#include <QList>
#include <QMap>
#include <QString>

#include "ui/GridModel.h"

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QPushButton;
class QWidget;

namespace tav::ui {
class DateLineEdit;
class DbGrid;
}

namespace tav::common {

// Adds `control` under its caption to the row.
void AnadeRotulado(QBoxLayout* fila, const QString& rotulo, QWidget* control);
QLineEdit* CajaTurno(QWidget* padre);
QComboBox* ListaDesplegable(const QString& nombre, QWidget* padre);
ui::DateLineEdit* CajaFecha(const QString& nombre, QWidget* padre);
QPushButton* Boton(const QString& nombre, const QString& texto, const QString& pista,
                   QWidget* padre);

// The results panel of a listing or statistic that steps through groups: the group's name in
// bold with the kind counted beside it (when `conRotulos`), then the read-only grid of counts.
// The caller may add more under the grid through `Capa`.
struct PanelRecuentos {
  QWidget* Panel1 = nullptr;
  QVBoxLayout* Capa = nullptr;
  QLabel* GrupoLabel = nullptr;
  QLabel* TipoLabel = nullptr;
  ui::DbGrid* RecuentosDBGrid = nullptr;
};
PanelRecuentos CreaPanelRecuentos(QWidget* padre, bool conRotulos);

// The columns with `totales` (field -> value) written under them as their footer.
QList<ui::GridColumn> ConPie(QList<ui::GridColumn> columnas, const QMap<QString, int>& totales,
                             const QString& rotuloPrimera = {});

}  // namespace tav::common
