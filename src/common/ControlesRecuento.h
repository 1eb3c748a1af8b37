#pragma once
// The controls the listings and statistics of several folders lay out alike: a control under its
// caption, the date boxes of a period, the shift box, the level and course lists, the results
// panel that steps through groups, and the grid's columns with a footer line that the form fills
// in code.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

#include "ui/GridModel.h"

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QPushButton;
class QWidget;

namespace tav::data {
class TableDataset;
}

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

// A grid of counts the user may correct before printing. Whatever is printed must still add up
// and show what was typed by hand: a cell changed in the grid is drawn marked (kColorCorregida)
// until the table is closed (the next count), and each time a row is saved the totals row (the
// one `esTotal` picks) is set again to the sum of the other rows, for the fields `campos` (none:
// every numeric field). No `esTotal`: only the marks. `estilo` is the grid's own colouring,
// applied first. The grid shows `tabla`; called again for the grid (a new table), the correction
// of the table before ends.
struct TotalesRecuento {
  std::function<bool(const data::TableDataset&)> esTotal;
  QStringList campos;
};
inline constexpr unsigned kColorCorregida = 0xFFE08A;  // a pale amber
void PermiteCorregirRecuento(
    ui::DbGrid* grid, data::TableDataset* tabla, TotalesRecuento totales,
    std::function<void(const ui::GridRow&, const ui::GridColumn&, ui::CellStyle&)> estilo = {});

}  // namespace tav::common
