#pragma once
// "Configurador de listados": the page set-up of a user-defined listing and its columns (title,
// position, width and filter of each). The pupil and teacher editors differ only in their
// tables and in the words of the column grid. The header row is stored whenever the user moves
// to another listing, previews or prints; leaving the window asks whether to keep a new listing
// or changes not stored yet.
#include <QDialog>

#include "MotorListado.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbEdit;
class DbGrid;
class DbNavigator;
class DbRadioGroup;
}  // namespace tav::ui

namespace tav::designer {

class EditorListado : public QDialog {
  Q_OBJECT

 public:
  EditorListado(const common::ContextoPrincipal& principal, const ClaseListado& clase,
                const QStringList& titulosColumnas, QWidget* parent = nullptr);

  // Positions on the listing of that key; a key no listing has makes a new listing (with a key
  // of its own). Then shows the editor modally.
  void EditarListado(int clave);
  // Positions on the listing, making it when missing, without showing the window.
  void Abrir(int clave);
  // Stores a new listing and positions on it.
  void NuevoListado();
  // The key of the listing shown; -1 when none.
  int ClaveActual() const;
  // Stores the header row when it has changes; false (and the user told why) when refused.
  bool GuardarCabecera();
  void done(int r) override;

  data::TableDataset* Cabecera() const { return cabecera_; }
  data::TableDataset* Columnas() const { return columnas_; }

  ui::DbEdit* EditTITULO;
  ui::DbEdit *MSup, *MInf, *MIzq, *MDer;
  ui::DbRadioGroup* BordesRG;
  QComboBox* FontName;
  ui::DbEdit* FontSize;
  QComboBox* PaperSize;
  ui::DbEdit *AltoPag, *AnchoPag;
  ui::DbRadioGroup* OrientaRG;
  ui::DbEdit *AltoLin, *NumCol;
  ui::DbNavigator* DBNavigator;
  ui::DbGrid* Rejilla;
  QPushButton *BImprimir, *BVer, *BitBtn1;

 private:
  void PaperSizeChange(int indice);
  void LeerCabecera();
  void Ejecutar(int accion);

  const common::ContextoPrincipal& principal_;
  const ClaseListado& clase_;
  data::TableDataset* cabecera_;
  data::TableDataset* columnas_;
  bool leyendo_ = false;
  int claveNueva_ = -1;  // a listing made here, not yet kept by the user
};

}  // namespace tav::designer
