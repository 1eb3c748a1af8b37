#pragma once
// "Traspasos": units of articles moved from one room to another. Choosing the origin lists its
// stock rows; the user marks rows and adjusts the units to move, and "Traspasar" moves every
// marked row at once through the inventory library (all or nothing, no history row).
#include <QDialog>
#include <QList>

#include "services/Inventario.h"
#include "services/RejillaTraspasos.h"

class QComboBox;
class QLabel;
class QPushButton;
namespace tav::common {
class ContextoPrincipal;
}

namespace tav::services {

class TInventarioTraspasosForm : public QDialog {
  Q_OBJECT
 public:
  explicit TInventarioTraspasosForm(common::ContextoPrincipal& principal,
                                    QWidget* parent = nullptr);

  // The room the stock rows are taken from (empty: none); lists its rows.
  void ElegirOrigen(const QString& local);
  void ElegirDestino(const QString& local);
  void TraspasarClick();

  common::ContextoPrincipal& Principal;
  QComboBox* LocalOrigen;
  QComboBox* LocalDestino;
  QLabel* Texto;
  RejillaTraspasos* Rejilla;
  QPushButton* BotonMarcar;
  QPushButton* BotonDesmarcar;
  QPushButton* BotonTraspasar;
  QPushButton* BotonAyuda;
  QPushButton* BotonCerrar;

 private:
  void MostrarControles();
  QString Codigo(QComboBox* caja) const;
};

}  // namespace tav::services
