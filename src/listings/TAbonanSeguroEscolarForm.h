#pragma once
// "Alumnos que abonan el Seguro Escolar": the pupils who pay the school insurance and were
// enrolled after a chosen date, those who have left included.
#include <QDialog>

#include "ListadosSencillos.h"

class QDateEdit;

namespace tav::listings {

class TAbonanSeguroEscolarForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TAbonanSeguroEscolarForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TAbonanSeguroEscolarForm() override;
  QDateEdit* MatriculaDateTime;

  ListadoSencillo Listado;

  void BotonImprimirClick();

 private:
  DefinicionSencilla Definicion();
};

}  // namespace tav::listings
