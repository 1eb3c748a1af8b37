#pragma once
// The window a user-defined listing is run from ("Informe x", never shown): it lays out the
// listing with MotorListado, says before anything is printed what stops it or what is left out,
// and previews or prints it. The pupil and teacher listings derive from it.
#include <QDialog>

#include "MotorListado.h"

namespace tav::designer {

class InformeListado : public QDialog {
  Q_OBJECT

 public:
  enum Accion { Imprimir = 1, VistaPrevia = 2 };

  InformeListado(const common::ContextoPrincipal& principal, const ClaseListado& clase,
                 QWidget* parent = nullptr);

  // Builds the listing of that key and prints it (action 1, through the print dialog) or
  // previews it (any other action). False when nothing was shown: no such listing, or a value
  // that cannot be used (the user is told which).
  bool ConstruirListado(int clave, int accion);

  MotorListado& Motor() { return motor_; }

 private:
  MotorListado motor_;
};

}  // namespace tav::designer

namespace tav::designer {

// Runs a listing of `clase` as both the editor and the chooser do: the pupils' selection first
// (nothing happens when it is cancelled), then preview (action 2) or print (action 1).
void EjecutarListado(const common::ContextoPrincipal& principal, const ClaseListado& clase,
                     int clave, int accion, QWidget* parent);

}  // namespace tav::designer
