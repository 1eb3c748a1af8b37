#pragma once
// "Altas y bajas": the stock movements of one catalogue (textbooks or school material) per
// publisher or supplier and item, with the item's balance under its movements, and the stock
// listings. One form serves both catalogues; each family gives its tables, texts and listing.
// The balance is the sum of all the item's movements, by item number, so that a publisher or
// supplier renamed after some movements loses none of them (the listing counts the same way).
#include <QDialog>
#include <QList>
#include <functional>

#include "services/Existencias.h"
#include "dbf/Types.h"
#include "ui/GridModel.h"

class QComboBox;
class QLabel;
class QPushButton;
namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::services {

struct FamiliaExistencias {
  const Almacen& almacen;
  QString caption, etiqueta, aviso;  // window title, selector label and its prompt
  QString tablaNombres;              // EDITORIA, PROVEED (field campoNombre of the almacen)
  QList<ui::GridColumn> columnasArticulo;
  QString botonActual, ayudaActual, botonTodos, ayudaTodos;
  // The listing: the names table (one field campoNombre, C 25), the rows table (campoNombre C 25,
  // then camposFila, then `numero`), the item's values for camposFila, and the template.
  QString tablaNombresListado, tablaFilasListado, plantilla;
  QList<dbf::FieldDef> camposFila;
  std::function<void(const data::TableDataset& articulo, data::TableDataset& fila)> copiaFila;
};

class ExistenciasForm : public QDialog {
  Q_OBJECT
 public:
  // numero > 0: opened on that item with `nombre` (its publisher or supplier) chosen, when that
  // name is in the list; otherwise nothing is chosen.
  ExistenciasForm(common::ContextoPrincipal& principal, QWidget* parent, FamiliaExistencias familia,
                  qint64 numero = 0, const QString& nombre = {});
  ~ExistenciasForm() override;

  // Chooses a publisher (supplier): its items and their movements are shown; empty hides them.
  void ElegirNombre(const QString& nombre);
  QString NombreElegido() const;
  void GuardarClick();
  void CancelarClick();
  // Stock listing: mode 1 the chosen name, mode 2 every item with a name.
  void Imprimir(int modo);

  common::ContextoPrincipal& Principal;
  data::TableDataset* Articulos;
  data::TableDataset* Movimientos;
  QComboBox* EditorialBoxEdit;
  ui::DbGrid* wwLibrosDBGrid;
  ui::DbNavigator* DBNavigator2;
  ui::DbGrid* wwAltasBajasDBGrid;
  ui::DbNavigator* DBNavigator1;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QPushButton* HelpBtn;
  QPushButton* BotonImprimir1;
  QPushButton* BotonImprimir2;

 protected:
  void done(int r) override;

 private:
  FamiliaExistencias familia_;
};

}  // namespace tav::services
