#pragma once
// A one-column list of names kept in a table of its own, unique by name: the publishers of the
// textbooks and the suppliers of the school material. A grid in name order, a navigator and
// "Guardar", "&Cancelar", "&Salir". A name already in the list is refused by the table's unique
// tag. Renaming an entry leaves the former name in the catalogue rows and movements that hold it;
// stock is counted by item number, so a rename loses no copies.
#include <QDialog>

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

class ListaNombresForm : public QDialog {
  Q_OBJECT
 public:
  ListaNombresForm(common::ContextoPrincipal& principal, QWidget* parent, const QString& caption,
                   const QString& tabla, const QString& campo, const QString& titulo,
                   bool mayusculas);
  ~ListaNombresForm() override;

  void GuardarClick();
  void CancelarClick();

  common::ContextoPrincipal& Principal;
  data::TableDataset* Tabla;
  ui::DbGrid* wwDBGrid1;
  ui::DbNavigator* DBNavigator1;
  QPushButton* BotonGuardar;
  QPushButton* BotonCancelar;
  QPushButton* BotonSalir;

 protected:
  void done(int r) override;
};

}  // namespace tav::services
