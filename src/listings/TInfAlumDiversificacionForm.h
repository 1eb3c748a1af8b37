#pragma once
// "Alumnos en Programas de Diversificación": the pupils of a level in a diversification
// programme.
#include <QDialog>

#include "ListadosSencillos.h"

namespace tav::listings {

class TInfAlumDiversificacionForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TInfAlumDiversificacionForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TInfAlumDiversificacionForm() override;

  ListadoSencillo Listado;

  void BotonImprimirClick();

 private:
  DefinicionSencilla Definicion();
};

}  // namespace tav::listings
