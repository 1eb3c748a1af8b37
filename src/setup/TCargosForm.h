#pragma once
// "Categorías, Especialidades y Cargos": three small code tables of the year's data folder
// (CATEGOR, ESPECIAL, CARGOS), one page each, each a code of up to five characters and a name.
// One navigator above the pages works on the table of the page shown. Codes go through the
// shared code check (characters, then a look-up of the saved rows).
#include <QDialog>
#include <functional>

namespace tav::common {
class ContextoPrincipal;
}
class QPushButton;
class QTabWidget;
class QToolButton;
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::setup {

class TCargosForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 80300;
  enum Pagina { PaginaCategorias = 0, PaginaEspecialidades = 1, PaginaCargos = 2 };

  // Opens the three tables; throws the engine's error when one cannot be opened.
  explicit TCargosForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TCargosForm() override;

  // Shown inside the organisation-document assistant: "&Salir" hidden, the page "Cargos"
  // selected, and "Guardar" and "&Cancelar" leave the form open.
  void PrepararParaAsistente();
  bool DentroDeAsistente() const { return Asistente; }

  void GuardarClick();   // posts the visible page's pending change (then closes)
  void CancelarClick();  // discards it (then closes)
  void ImprimirClick();  // the visible page's template

  // The table, grid and template of a page.
  tav::data::TableDataset* TablaDe(int pagina) const;
  tav::ui::DbGrid* RejillaDe(int pagina) const;
  static QString PlantillaDe(int pagina);

  common::ContextoPrincipal& Principal;
  tav::data::TableDataset* Categor;
  tav::data::TableDataset* Especial;
  tav::data::TableDataset* Cargos;
  tav::ui::DbGrid* RejillaCategor;
  tav::ui::DbGrid* RejillaEspecial;
  tav::ui::DbGrid* RejillaCargos;
  QTabWidget* Paginas;
  tav::ui::DbNavigator* Navegador;
  QToolButton* BotonImprimir;
  QToolButton* BotonSalirRapido;  // hint "salir"
  QPushButton* BotonGuardar;
  QPushButton* BotonCancelar;
  QPushButton* BotonSalir;
  QPushButton* BotonAyuda;

 private:
  void PaginaCambiada(int pagina);
  void Terminar(int resultado);

  bool Asistente = false;
};

}  // namespace tav::setup
