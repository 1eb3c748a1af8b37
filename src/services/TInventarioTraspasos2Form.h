#pragma once
// "Inventario. Traspaso de Artículos entre Locales": units of one article moved from the rooms
// where it stands, each stock row to a destination of its own. "Traspasar", once the user agrees
// to what it will move, moves every marked row at once through the inventory library (all or
// nothing, no history row) and tells what it moved.
#include "services/Inventario.h"
#include "services/RejillaTraspasos.h"

class QComboBox;
class QToolButton;

namespace tav::services {

class TInventarioTraspasos2Form : public MarcoTraspasos {
  Q_OBJECT
 public:
  explicit TInventarioTraspasos2Form(common::ContextoPrincipal& principal,
                                     QWidget* parent = nullptr);

  // The article whose stock rows are listed (empty: none).
  void ElegirArticulo(const QString& articulo);
  void TraspasarClick() override;

  QComboBox* Articulo;
  // The search of the articles by description; the article picked is chosen in the box.
  QToolButton* BotonBuscarArticulo;
};

}  // namespace tav::services
