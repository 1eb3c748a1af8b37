#pragma once
// "Recuentos por Niveles/Cursos/Grupos": the pupils of a level by course and group, boys and
// girls and repeaters apart.
#include <QDialog>

#include "KitListados.h"

class QLabel;

namespace tav::listings {

class TRecuentosForm4 : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10300;
  TRecuentosForm4(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TRecuentosForm4() override;

  PanelListado Panel;
  QLabel* LabelTitulo;

  void FormCreate();
  void BotonContarClick();
  void Contar();
  void BotonImprimirClick();

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::listings
