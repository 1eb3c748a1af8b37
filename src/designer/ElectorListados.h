#pragma once
// The chooser of user-defined listings: their titles, and the buttons that preview, print,
// edit, make and delete them. The pupil and teacher choosers differ only in their tables, their
// caption and the editor they open.
#include <QDialog>
#include <functional>

#include "MotorListado.h"

class QPushButton;

namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
}

namespace tav::designer {

class EditorListado;

class ElectorListados : public QDialog {
  Q_OBJECT

 public:
  using FabricaEditor = std::function<EditorListado*(QWidget* parent)>;

  ElectorListados(const common::ContextoPrincipal& principal, const ClaseListado& clase,
                  const QString& titulo, FabricaEditor editor, QWidget* parent = nullptr);

  // The selected listing's key; -1 when there is none.
  int ClaveActual() const;
  // Deletes the selected listing with its columns once the user confirms.
  void BorrarListado();
  void NuevoListado();
  void Editar();

  data::TableDataset* Listados() const { return listados_; }
  ui::DbGrid* Rejilla;
  QPushButton *BVer, *BImprimir, *BEditar, *BNuevo, *BBorrar, *BSalir;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Refrescar(int clave);

  const common::ContextoPrincipal& principal_;
  const ClaseListado& clase_;
  FabricaEditor editor_;
  data::TableDataset* listados_;
};

}  // namespace tav::designer
