#pragma once
// The pupils of a level (optionally of one shift) with speech-therapy support, with its cause.
#include <QDialog>

#include "ListadosCondicion.h"

namespace tav::listings {

class TInfAlumLogopediaForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TInfAlumLogopediaForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);

  static DefinicionCondicion Definicion();
  ListadoCondicion Listado;
};

}  // namespace tav::listings
