#pragma once
// "Libros: Existencias por Niveles y Cursos": for each book of the chosen course, of the courses of
// its level or of all, the copies received, the copies given out and the balance, from the stock
// movements ("ExistEd2.TLD", which reads TemLiNC0 and TemLiNC1 of the workstation folder).
#include "services/TListadoLibrosCursoForm.h"

namespace tav::services {

class TLibrosExistenciasNivCurForm : public TListadoLibrosCursoForm {
  Q_OBJECT
 public:
  explicit TLibrosExistenciasNivCurForm(common::ContextoPrincipal& principal,
                                        QWidget* parent = nullptr);

 protected:
  void Imprime(Modo modo) override;
};

}  // namespace tav::services
