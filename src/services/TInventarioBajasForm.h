#pragma once
// "Inventario. Bajas": units of one article taken out of the rooms where they stand (worn out,
// lost). The user marks stock rows and adjusts the units of each; "Dar de Baja" takes them out and
// writes one history row of minus their sum, through the inventory library, all or nothing.
// The articles form opens it on its current article.
#include <QDialog>

#include "services/RejillaTraspasos.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
namespace tav::common {
class ContextoPrincipal;
}

namespace tav::services {

class TInventarioBajasForm : public QDialog {
  Q_OBJECT
 public:
  TInventarioBajasForm(common::ContextoPrincipal& principal, const QString& articulo,
                       QWidget* parent = nullptr);

  void DarDeBajaClick();

  common::ContextoPrincipal& Principal;
  QLineEdit* Codigo;
  QLineEdit* Articulo;
  RejillaTraspasos* Rejilla;
  QDateEdit* FechaBaja;
  QLineEdit* Motivo;
  QPushButton* BotonMarcar;
  QPushButton* BotonDesmarcar;
  QPushButton* BotonBaja;
  QPushButton* BotonCerrar;
  QPushButton* BotonAyuda;
};

}  // namespace tav::services
