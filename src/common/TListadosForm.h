#pragma once
// The listings window: the template of Principal.FicheroInforme printed ("&Imprimir", through the
// services), previewed ("Vista &Previa", also the answer to Escape) or, later, edited.
#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace tav::common {

class ContextoPrincipal;

class TListadosForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 90610;

  explicit TListadosForm(ContextoPrincipal& Principal, QWidget* parent = nullptr);

  QLabel* LabelInforme;
  QPushButton* BotonImprimir;     // default button
  QPushButton* BotonVistaPrevia;  // answers Escape
  QPushButton* BotonEditar;
  QPushButton* BotonAyuda;
  QPushButton* BotonSalir;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ImprimirClick();
  void VistaPreviaClick();
  void EditarClick();

  ContextoPrincipal& Principal;
};

}  // namespace tav::common
