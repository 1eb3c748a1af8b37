#pragma once
// "Inventario: Departamentos": the material charged to each department (the INVENTEX rows of its
// code), seen and corrected by hand. The user sees only the departments of their department list;
// a list that allows none of the school's departments (an empty one among them) sees them all.
#include <QDialog>

class QPushButton;
namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbEdit;
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::services {

class TInventarioDepartForm : public QDialog {
  Q_OBJECT
 public:
  explicit TInventarioDepartForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TInventarioDepartForm() override;

  // "&Guardar": the stock row, when it is being edited or inserted.
  void GuardarClick();
  // "&Cancelar": drops the stock row's edit and closes.
  void CancelarClick();
  // Search button: the "Buscar" dialog over the departments' code and name.
  void BuscarClick();
  // Print button: "Depart.TLI".
  void ImprimirClick();
  // "Artículos" and "Locales": their forms, under this form's own level.
  void ArticulosClick();
  void LocalesClick();

  common::ContextoPrincipal& Principal;
  data::TableDataset* Dptos;
  data::TableDataset* Existencias;  // stock rows charged to the current department
  data::TableDataset* Articulos;
  data::TableDataset* Locales;
  ui::DbNavigator* NavegadorDptos;
  ui::DbEdit* Codigo;
  ui::DbEdit* Nombre;
  ui::DbGrid* Rejilla;
  ui::DbNavigator* NavegadorExistencias;
  QPushButton* BotonCerrar;
  QPushButton* BotonBuscar;
  QPushButton* BotonImprimir;
  QPushButton* BotonArticulos;
  QPushButton* BotonLocales;
  QPushButton* BotonGuardar;
  QPushButton* BotonCancelar;

 private:
  // The departments of the user's list, or every one when the list allows none of them.
  void FiltraDepartamentos();
  QString DptoActual() const;
};

}  // namespace tav::services
