#pragma once
// "Alumnos por Niveles": the pupils of a level by shift, course and option, boys and girls and
// repeaters apart.
#include <QDialog>

#include "KitListados.h"

namespace tav::listings {

class TRecuentosForm3 : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10300;
  TRecuentosForm3(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TRecuentosForm3() override;

  PanelListado Panel;
  QComboBox* OpcionBoxEdit;

  void FormCreate();
  void NivelBoxEditChange();
  void BotonContarClick();
  void Contar();
  void BotonImprimirClick();

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::listings
