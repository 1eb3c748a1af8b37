#pragma once
// "Libros: Hojas de Petición": the sheet on which the families order the textbooks of a level and
// course, for the chosen course, the courses of its level or all of them ("HojasPet.TLA", which
// reads the courses from TempHPet of the workstation folder and their books from LIBROS).
#include "services/TListadoLibrosCursoForm.h"

namespace tav::services {

class TLibrosHojasPeticionForm : public TListadoLibrosCursoForm {
  Q_OBJECT
 public:
  explicit TLibrosHojasPeticionForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

 protected:
  void Imprime(Modo modo) override;
};

}  // namespace tav::services
