#pragma once
#include "pupils/oficina/VisitasListados.h"

namespace tav::pupils {

class TVisitasProfesorForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVisitasProfesorForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  void BotonContarClick();  // "&Revisar"
  void RejillaDblClick();
  void BotonImprimirClick();
  // The teacher codes beside the names of the drop-down, same positions.
  const QStringList& Claves() const { return Claves_; }

  common::ContextoPrincipal& Principal;
  QComboBox* ComboProfesor;
  QPushButton* BotonContar;
  data::TableDataset* Resultado;  // TempViP1
  ui::DbGrid* Rejilla;
  QLabel* EtiquetaDobleClic;
  QToolButton* BotonImprimir;
  QPushButton* BotonCerrar2;

 private:
  void Contar(const QString& clave);
  QStringList Claves_;
};

}  // namespace tav::pupils
