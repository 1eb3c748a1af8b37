#pragma once
// "Detección de Errores": the window of the error search. It runs the ticked checks one after
// the other in the wait window, shows what each found, and prints the list of a check's error
// table. A check that deletes or corrects rows of the year runs only after the user confirmed the
// list of chosen checks, with a backup made today, and with the year held by this workstation
// alone while it works.
#include <QDialog>
#include <array>

#include "exchange/Chequeos.h"

class QCheckBox;
class QLabel;
class QPushButton;
namespace tav::common {
class ContextoPrincipal;
}

namespace tav::exchange {

class TErroresForm : public QDialog {
  Q_OBJECT
 public:
  explicit TErroresForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // The checks in the order they run: 1 to 14, then 15.
  static const std::array<int, 15>& OrdenEjecucion();
  // The caption of check n and its row's number on the screen.
  static QString Titulo(int n);
  static int NumeroEnPantalla(int n);

  // "&Revisar": runs the ticked checks.
  void BotonRevisarClick();
  void BitBtn2Click();  // "Marcar todos"
  void BitBtn3Click();  // "desmarcar todos"
  void BitBtn4Click();  // "Reconstruir índices"
  void BitBtn5Click();  // "Copia Seguridad"
  // The list of error table n.
  void ImprimirErrorClick(int n);

  common::ContextoPrincipal& Principal;
  // By check number (index 0 unused).
  std::array<QCheckBox*, 16> Chequeo{};
  std::array<QLabel*, 16> LabelErrorA{}, LabelErrorB{};
  std::array<QPushButton*, 16> ImprimirError{};
  QPushButton* BotonRevisar;
  QPushButton* BotonCerrar;
  QPushButton* BitBtn2;
  QPushButton* BitBtn3;
  QPushButton* BitBtn4;
  QPushButton* BitBtn5;

 private:
  void Mostrar(int n, const ResultadoChequeo& r);
};

}  // namespace tav::exchange
