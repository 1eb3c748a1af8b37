#pragma once
// "Inventario: Locales": the school's rooms (LOCALES) and, below the current room, its stock rows
// (INVENTEX), typed by hand. Whatever moves or removes units of a room as a whole (a new code, a
// deletion, the move to another room) goes through the inventory library, as one piece of work.
#include <QDialog>

class QPushButton;
namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbComboBox;
class DbEdit;
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::services {

class VisorGrafico;

class TInventarioLocalesForm : public QDialog {
  Q_OBJECT
 public:
  explicit TInventarioLocalesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TInventarioLocalesForm() override;

  // "&Guardar": the room, then the stock row, each when it is being edited or inserted.
  void GuardarClick();
  // "&Cancelar": drops the edits of both and closes.
  void CancelarClick();
  // "Trasladar": every stock row of the current room handed to the room the dialog gives.
  void TrasladarClick();
  // "Traspasos": the transfer by room, starting from the current room.
  void TraspasosClick();
  // Print button: the sheet of the current room ("UnLocal.TLI") over TempLoc0 (the room) and
  // TempLoc1 (its stock rows with their articles' details) of the workstation folder.
  void ImprimirClick();
  // "Artículos": the articles form, when it is in the program.
  void ArticulosClick();
  // Search by code (a locate dialog at the start of CODLOCAL) and by description (typed as it
  // is searched, in upper case).
  void BuscarCodigoClick();
  void BuscarDescripcionClick();
  // Moves the rooms list to the room of that code; false, and unmoved, when there is none.
  bool IrAlLocal(const QString& codigo);
  // The rooms list in description or in code order.
  void OrdenDescripcionClick();
  void OrdenCodigoClick();
  // The picture of the current stock row's article.
  void RefrescaImagen();

  common::ContextoPrincipal& Principal;
  data::TableDataset* Locales;
  data::TableDataset* Existencias;  // stock rows of the current room
  data::TableDataset* Articulos;
  data::TableDataset* Dptos;
  ui::DbNavigator* NavegadorLocales;
  ui::DbEdit* Codigo;
  ui::DbEdit* Descripcion;
  ui::DbComboBox* Tipo;
  ui::DbEdit* Ancho;
  ui::DbEdit* Largo;
  ui::DbEdit* Superficie;
  ui::DbEdit* Puestos;
  ui::DbEdit* Observaciones;
  ui::DbGrid* Rejilla;
  ui::DbNavigator* NavegadorExistencias;
  QPushButton* BotonBuscar;
  QPushButton* SpeedButton1;
  QPushButton* BotonOrdenTNCG;
  QPushButton* BotonOrdenClave;
  QPushButton* BotonCerrar;
  VisorGrafico* Visor;
  QPushButton* BotonImprimir;
  QPushButton* BotonArticulos;
  QPushButton* BotonTraspasos;
  QPushButton* BotonTrasladar;
  QPushButton* BotonGuardar;
  QPushButton* BotonCancelar;

 private:
  void ConfirmaCambioDeCodigo();
  void AplicaCambioDeCodigo();
  void BorraExistencias();
  QString CodigoActual() const;
  QString codigoAlEditar_;  // the room's code when its edit began
  QString codigoNuevo_;     // the confirmed new code, applied once the row is saved
};

}  // namespace tav::services
