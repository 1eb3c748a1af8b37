#pragma once
// "Inventario: Artículos": the inventory's articles (ARTICULO) with their stock by room and their
// history of additions and removals. The stock and history rows are written only by the inventory
// library (services/Inventario.h): a new article's first history row, a change of code and a
// deletion all go through it, so the article and its rows never part company.
#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbCheckBox;
class DbEdit;
class DbGrid;
class DbLookupCombo;
class DbNavigator;
}  // namespace tav::ui

namespace tav::services {

class AltaDeArticulo;
class VisorGrafico;

class TInventarioArticulosForm : public QDialog {
  Q_OBJECT
 public:
  explicit TInventarioArticulosForm(common::ContextoPrincipal& principal,
                                    QWidget* parent = nullptr);
  ~TInventarioArticulosForm() override;

  // "Guardar": the article, then the stock row being edited.
  void GuardarClick();
  // Deletes the current article; one with stock or history is deleted, with them, only when the
  // user agrees.
  void BorrarClick();
  // "Altas" / "Bajas": the addition or removal form on the current article.
  void AltasClick();
  void BajasClick();
  void FamiliasClick();
  // The sheet of the current article: its data and its rooms, through "UnArtic.TLI".
  void ImprimirClick();
  // "Traspasos": the transfer of this article's units between rooms.
  void TraspasosClick();
  // "Locales": the rooms form, on the room of the current stock row when there is one.
  void LocalesClick();
  // The searches by code (the start of the code, any case) and by description.
  void BuscarCodigoClick();
  void BuscarDescripcionClick();
  // "Incorporar imagen del artículo": a picture file copied into the photographs folder under
  // the article's code. The copy is complete before the article points at it, and a former
  // picture is deleted only after that, so a failure never leaves the article without a file.
  void PonFotoClick();
  // "Eliminar imagen del Artículo". The file deleted is the one IMAGEN names, so a name this form
  // would not have written (a folder in it, "..", no picture extension: old or copied data) is
  // refused before asking, and nothing is deleted.
  void QuitaFotoClick();
  // The picture of the current article, or none.
  void RefrescaImagen();

  common::ContextoPrincipal& Principal;
  data::TableDataset* Articulos;
  data::TableDataset* Existencias;  // INVENTEX rows of the current article
  data::TableDataset* Historia;     // INVENTAB rows of the current article
  data::TableDataset* Locales;
  data::TableDataset* Dptos;
  data::TableDataset* Familias;
  data::TableDataset* Subfamilias;
  ui::DbNavigator* Navegador;
  ui::DbLookupCombo* FamiliaCombo;
  ui::DbLookupCombo* SubfamiliaCombo;
  ui::DbCheckBox* RegIndiv;
  QLabel* LabelExistencias;
  QSpinBox* Unidades;  // "Unidades": the units bought, only while a new article is inserted
  QTabWidget* Pestanas;
  ui::DbGrid* RejillaExistencias;
  ui::DbGrid* RejillaHistoria;
  QPushButton* BotonCerrar;
  QPushButton* BotonBuscar;
  QPushButton* BotonImprimir;
  QPushButton* SpeedButton1;
  QPushButton* BotonTraspasos;
  QPushButton* BotonLocales;
  QPushButton* BotonBorrar;
  QPushButton* BotonAltas;
  QPushButton* BotonBajas;
  QPushButton* BotonFamilias;
  QPushButton* BotonGuardar;
  QPushButton* BotonAyuda;
  QPushButton* BotonPonFoto;
  QPushButton* BotonQuitaFoto;
  VisorGrafico* Visor;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void ElCodigoCambia();
  void MuestraUnidades();
  void AbreMovimiento(QDialog& f);
  void Refresca();
  QString codigoAlEditar_;
  bool restaurando_ = false;
  std::unique_ptr<AltaDeArticulo> alta_;  // a new article's row being written
};

}  // namespace tav::services
