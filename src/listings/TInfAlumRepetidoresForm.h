#pragma once
// "Alumnos Repetidores": the pupils of a level (optionally of one course) who repeat it,
// with their other marks.
#include <QDialog>

#include "ListadosSencillos.h"

namespace tav::listings {

class TInfAlumRepetidoresForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TInfAlumRepetidoresForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TInfAlumRepetidoresForm() override;

  ListadoSencillo Listado;

  void BotonImprimirClick();

 private:
  DefinicionSencilla Definicion();
};

}  // namespace tav::listings
