#pragma once
// The pupils of a level (optionally of one shift) with school lag, with its cause.
#include <QDialog>

#include "ListadosCondicion.h"

namespace tav::listings {

class TInfAlumDesfaseForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TInfAlumDesfaseForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);

  static DefinicionCondicion Definicion();
  ListadoCondicion Listado;
};

}  // namespace tav::listings
