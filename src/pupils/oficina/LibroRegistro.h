#pragma once
// The books of the document register: the entries or the exits between two dates, browsed in a
// read-only grid and printed. The two books are one form told apart by their DefinicionLibro
// (Registro.h); each has a class of its own so that the menu opens it by name.
//
// The dates filter the register as dates ("Desde" to "Hasta", both included; an empty date leaves
// that end open), so that a range over the turn of the year holds December and January in order.
// The filter dialog replaces the date filter and a change of date replaces the dialog's: the
// grid, and the printed book, show whichever was set last. Printing writes the scratch tables of
// the workstation folder and runs the book's template.
#include <QDialog>

#include "pupils/oficina/Registro.h"

class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DateLineEdit;
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::pupils {

class TLibroRegistroForm : public QDialog {
  Q_OBJECT
 public:
  // Opens the book's table read-only in number order; creates the register tables when the
  // folder has none yet. Throws the engine's error when the table cannot be opened.
  TLibroRegistroForm(common::ContextoPrincipal& principal, const DefinicionLibro& libro,
                     QWidget* parent = nullptr);

  // A change of either date: the register filtered from "Desde" to "Hasta", at its first row.
  void DesdeDateChange();
  // "Filtrar": the filter dialog on the register, CONTENIDO first.
  void SpeedButton2Click();
  // "Buscar": the locate dialog on CONTENIDO, the value anywhere in it, whatever its case.
  void SpeedButton1Click();
  // Writes the scratch tables with what the grid shows and runs the template.
  void BotonImprimirClick();

  const DefinicionLibro& Libro;
  common::ContextoPrincipal& Principal;
  data::TableDataset* Tabla;
  ui::DbGrid* Rejilla;
  ui::DbNavigator* Navegador;
  ui::DateLineEdit* DesdeDate;
  ui::DateLineEdit* HastaDate;
  QToolButton* SpeedButton1;  // buscar
  QToolButton* SpeedButton2;  // filtrar
  QToolButton* BotonImprimir;
  QToolButton* C;  // back to the main menu
};

}  // namespace tav::pupils
