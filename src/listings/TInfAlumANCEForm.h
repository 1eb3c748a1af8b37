#pragma once
// The pupils of a level (optionally of one shift) with needs of compensatory education (ANCE), with the ethnic-minority and immigration marks and the cause; pupils who have left stay on it.
#include <QDialog>

#include "ListadosCondicion.h"

namespace tav::listings {

class TInfAlumANCEForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TInfAlumANCEForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);

  static DefinicionCondicion Definicion();
  ListadoCondicion Listado;
};

}  // namespace tav::listings
