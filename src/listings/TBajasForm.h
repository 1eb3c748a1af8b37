#pragma once
// "Alumnos que han causado baja": the pupils who have left, with the reason.
#include <QDialog>

#include "ListadosSencillos.h"

namespace tav::listings {

class TBajasForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TBajasForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TBajasForm() override;
  TablaCodigos Bajas;

  ListadoSencillo Listado;

  void BotonImprimirClick();

 private:
  DefinicionSencilla Definicion();
};

}  // namespace tav::listings
