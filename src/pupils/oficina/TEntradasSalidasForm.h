#pragma once
// "Registro de Entradas y Salidas": the document register, one page for the documents received
// (ENTRADAS) and one for those sent (SALIDAS), both tables in the register folder that every year
// and centre share. Each page edits its own table with its own navigator; the boxes of places,
// persons and units offer the lists of REG_AUX and take any text typed, which does not enter the
// list. A new document is proposed the highest number + 1 when it starts, and gets its number for
// good when it is saved: under the table's numbering lock the number is checked again, and one
// another workstation took meanwhile is replaced by the next free one.
#include <QDialog>
#include <array>

class QPushButton;
class QTabWidget;
class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbEditCombo;
class DbNavigator;
}  // namespace tav::ui

namespace tav::pupils {

class TEntradasSalidasForm : public QDialog {
  Q_OBJECT
 public:
  // Opens both tables (creating the register tables when the folder has none yet), fills the
  // boxes, moves each table to its last document and shows the entries page. Throws the engine's
  // error when a table cannot be opened.
  explicit TEntradasSalidasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // The page shown: its navigator shows, the other's hides.
  void PaginasPageChange();
  // "Buscar Entradas/Salidas": the locate dialog on the page's table, CONTENIDO, anywhere in it.
  void SpeedButton1Click();
  // "Nueva": a new document on the page's table (a pending change is saved first when it was
  // modified, dropped otherwise).
  void BitBtn4Click();
  // "Guardar": saves the page's document.
  void BitBtn1Click();
  // "Cancelar": drops the page's pending change.
  void BitBtn2Click();
  // "Libro Entradas" / "Libro Salidas": the books, modal.
  void BotonEntradasClick();
  void BotonSalidasClick();
  // The speed buttons beside the boxes: the definitions form, then the boxes filled again.
  void BotonNuevosRegAuxClick();
  // Fills the six boxes again from REG_AUX.
  void ActualizaCombos();

  // The table of the page shown.
  data::TableDataset* TablaActual() const;

  common::ContextoPrincipal& Principal;
  QTabWidget* Paginas;
  QWidget* HojaEntradas;
  QWidget* HojaSalidas;
  data::TableDataset* wwEntradasTable;
  data::TableDataset* wwSalidasTable;
  ui::DbNavigator* wwEntradasDBNavigator;
  ui::DbNavigator* wwSalidasDBNavigator;
  // The boxes, in the order of the lists (places, persons, units): entries, then exits.
  std::array<ui::DbEditCombo*, 3> CajasEntradas{};
  std::array<ui::DbEditCombo*, 3> CajasSalidas{};
  std::array<QToolButton*, 6> BotonesRegAux{};
  QToolButton* SpeedButton1;
  QToolButton* C;
  QPushButton* BitBtn4;  // "Nueva"
  QPushButton* BitBtn1;  // "Guardar"
  QPushButton* BitBtn2;  // "Cancelar"
  QPushButton* BotonEntradas;
  QPushButton* BotonSalidas;
  QPushButton* BotonCerrar;
  QPushButton* BotonAyuda;

 private:
  QWidget* CreaPagina(int pagina);
};

}  // namespace tav::pupils
