#pragma once
// "Inventario. Traspaso de Artículos entre Locales": units of one article moved from the rooms
// where it stands, each stock row to a destination of its own. "Traspasar" moves every marked row
// at once through the inventory library (all or nothing, no history row).
#include <QDialog>

#include "services/Inventario.h"
#include "services/RejillaTraspasos.h"

class QComboBox;
class QLabel;
class QPushButton;
namespace tav::common {
class ContextoPrincipal;
}

namespace tav::services {

class TInventarioTraspasos2Form : public QDialog {
  Q_OBJECT
 public:
  explicit TInventarioTraspasos2Form(common::ContextoPrincipal& principal,
                                     QWidget* parent = nullptr);

  // The article whose stock rows are listed (empty: none).
  void ElegirArticulo(const QString& articulo);
  void TraspasarClick();

  common::ContextoPrincipal& Principal;
  QComboBox* Articulo;
  QLabel* Texto;
  RejillaTraspasos* Rejilla;
  QPushButton* BotonMarcar;
  QPushButton* BotonDesmarcar;
  QPushButton* BotonTraspasar;
  QPushButton* BotonAyuda;
  QPushButton* BotonCerrar;

 private:
  void MostrarControles();
};

}  // namespace tav::services
