#pragma once
// "Solicitantes de Becas y/o Ayudas al Estudio": the pupils who apply for a grant, with
// the kinds of grant, those who have left included.
#include <QDialog>

#include "ListadosSencillos.h"

namespace tav::listings {

class TSolicitudesBecasForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TSolicitudesBecasForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TSolicitudesBecasForm() override;
  TablaCodigos Becas;

  ListadoSencillo Listado;

  void BotonImprimirClick();

 private:
  DefinicionSencilla Definicion();
};

}  // namespace tav::listings
