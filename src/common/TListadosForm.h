#pragma once
// The listings window: the template of Principal.FicheroInforme printed ("&Imprimir", through the
// services), previewed ("Vista &Previa") or edited ("&Editar": the
// routine the report designer registers as kRutinaEditar, which opens FicheroInforme).
#include <QDialog>

class QLabel;
class QPushButton;

namespace tav::common {

class ContextoPrincipal;

class TListadosForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 90610;
  // The registry's routine that opens Principal.FicheroInforme in the report designer.
  static constexpr const char* kRutinaEditar = "EditarPlantilla";

  // parent nullptr: the window the user is working in (the form that runs the report).
  explicit TListadosForm(ContextoPrincipal& Principal, QWidget* parent = nullptr);

  QLabel* LabelInforme;
  QPushButton* BotonImprimir;     // default button
  QPushButton* BotonVistaPrevia;
  QPushButton* BotonEditar;
  QPushButton* BotonAyuda;
  QPushButton* BotonSalir;

 private:
  void ImprimirClick();
  void VistaPreviaClick();
  void EditarClick();
  // Whether the template is in the program folder; when not, says so.
  bool PlantillaInstalada();

  ContextoPrincipal& Principal;
};

}  // namespace tav::common
