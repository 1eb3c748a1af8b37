#pragma once
// "Trasladar Artículos a otro Local": asks for the room that is to receive every article of the
// rooms form's current room. The move itself is the rooms form's (through the inventory library).
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
namespace tav::common {
class ContextoPrincipal;
}

namespace tav::services {

class TTrasladarArticulosForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTrasladarArticulosForm(common::ContextoPrincipal& principal,
                                   QWidget* parent = nullptr);

  // The room chosen with "&Trasladar", cut to the code's 4 characters; empty when the dialog was
  // cancelled or no room was chosen.
  QString LocalDestino() const { return destino_; }
  void ElegirLocal(const QString& codigo);
  void TrasladarClick();

  QComboBox* Local;
  QLabel* Descripcion;  // the chosen room's description, shown while a room is chosen
  QPushButton* BotonTrasladar;
  QPushButton* BotonCancelar;

 private:
  void MuestraDescripcion();
  QString destino_;
};

}  // namespace tav::services
