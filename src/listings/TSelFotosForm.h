#pragma once
// "Alumnos por Grupos" (photo sheets): the pupils of the chosen shift, level, course and group,
// each ticked to be printed with their photograph; the user unticks those not wanted.
#include <QDialog>

#include "KitListados.h"

namespace tav::listings {

class TSelFotosForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TSelFotosForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TSelFotosForm() override;

  PanelListado Panel;

  static DefinicionListado Listado();

  void FormCreate();
  void NivelBoxEditChange();
  void CursoBoxEditChange();
  void BotonContarClick();
  void Contar();
  void BotonImprimirClick();

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::listings
