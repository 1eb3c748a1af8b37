#pragma once
// The pupils of a level (optionally of one shift) with special educational needs (ACNEE), with the kind of disability.
#include <QDialog>

#include "ListadosCondicion.h"

namespace tav::listings {

class TInfAlumACNEEForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TInfAlumACNEEForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);

  static DefinicionCondicion Definicion();
  ListadoCondicion Listado;
};

}  // namespace tav::listings
