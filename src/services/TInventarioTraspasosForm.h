#pragma once
// "Traspasos": units of articles moved from one room to another. Choosing the origin lists its
// stock rows; the user marks rows and adjusts the units to move, and "Traspasar", once the user
// agrees to what it will move, moves every marked row at once through the inventory library (all
// or nothing, no history row) and tells what it moved.
#include "services/Inventario.h"
#include "services/RejillaTraspasos.h"

class QComboBox;
class QToolButton;

namespace tav::services {

class TInventarioTraspasosForm : public MarcoTraspasos {
  Q_OBJECT
 public:
  explicit TInventarioTraspasosForm(common::ContextoPrincipal& principal,
                                    QWidget* parent = nullptr);

  // The room the stock rows are taken from (empty: none); lists its rows.
  void ElegirOrigen(const QString& local);
  void ElegirDestino(const QString& local);
  void TraspasarClick() override;

  QComboBox* LocalOrigen;
  QComboBox* LocalDestino;
  // Each box's search of the rooms by description; the room picked is chosen in its box.
  QToolButton* BotonBuscarOrigen;
  QToolButton* BotonBuscarDestino;
};

}  // namespace tav::services
