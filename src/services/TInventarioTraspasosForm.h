#pragma once
// "Traspasos": units of articles moved from one room to another. Choosing the origin lists its
// stock rows; the user marks rows and adjusts the units to move, and "Traspasar" moves every
// marked row at once through the inventory library (all or nothing, no history row).
#include <QDialog>
#include <QList>

#include "services/Inventario.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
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
  // Units to move of row `fila`: above its units it is refused with a message and the value is
  // kept; a value other than all of them marks the row, all of them unmarks it.
  void CambiarUnidades(int fila, int unidades);
  void Marcar(int fila, bool marcada);
  void MarcarTodos(bool marcar);
  void TraspasarClick();

  // One stock row of the origin as listed.
  struct Fila {
    bool Marcada = false;
    QString Articulo, Descripcion, Depart;
    int Unidades = 0, ATraspasar = 0;
  };
  const QList<Fila>& Filas() const { return filas_; }

  common::ContextoPrincipal& Principal;
  QComboBox* LocalOrigen;
  QComboBox* LocalDestino;
  QLabel* Texto;
  QTableWidget* Rejilla;
  QPushButton* BotonMarcar;
  QPushButton* BotonDesmarcar;
  QPushButton* BotonTraspasar;
  QPushButton* BotonAyuda;
  QPushButton* BotonCerrar;

 private:
  void Pintar();
  void MostrarControles();
  QString Codigo(QComboBox* caja) const;

  QList<Fila> filas_;
  bool pintando_ = false;
};

}  // namespace tav::services
