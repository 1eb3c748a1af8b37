#pragma once
// "Inventario. Altas": a new acquisition of units of one article, shared out among rooms and
// departments. The shares must add up to the units acquired; "Guardar" writes the history row and
// places the units through the inventory library, all or nothing. The articles form opens it on
// its current article.
#include <QDialog>
#include <QList>

#include "services/Inventario.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
namespace tav::common {
class ContextoPrincipal;
}

namespace tav::services {

class TInventarioAltasForm : public QDialog {
  Q_OBJECT
 public:
  TInventarioAltasForm(common::ContextoPrincipal& principal, const QString& articulo,
                       QWidget* parent = nullptr);

  // A new share of 1 unit; refused when nothing was acquired or every unit is shared already.
  void AnadirReparto();
  void QuitarReparto(int fila);
  // Refused (the share keeps its units) when the shares would exceed the units acquired.
  void CambiarUnidades(int fila, int unidades);
  void CambiarLocal(int fila, const QString& local);
  void CambiarDepart(int fila, const QString& depart);
  void LimpiarClick();
  void GuardarClick();

  int Total() const;
  const QList<UnidadesEnLocal>& Repartos() const { return repartos_; }

  common::ContextoPrincipal& Principal;
  QLineEdit* Codigo;
  QLineEdit* Articulo;
  QDateEdit* Fecha;
  QSpinBox* Unidades;
  QLineEdit* Observaciones;
  QTableWidget* Rejilla;
  QLabel* TotalUnidades;
  QPushButton* BotonAnadir;
  QPushButton* BotonQuitar;
  QPushButton* BotonGuardar;
  QPushButton* BotonLimpiar;
  QPushButton* BotonCerrar;
  QPushButton* BotonAyuda;

 private:
  void Pintar();

  QList<UnidadesEnLocal> repartos_;
  QList<QPair<QString, QString>> locales_, dptos_;
  bool pintando_ = false;
};

}  // namespace tav::services
