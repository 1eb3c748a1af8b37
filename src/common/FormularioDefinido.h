#pragma once
// One class that serves several forms, each a definition (the way the code-table family is
// built): registered under each form's own name, made as Form(principal, definicion(), owner).
// The menu and the other folders open them by those names as they open any form.
#include <QString>

#include "common/RegistroFormularios.h"

namespace tav::common {

template <class Form, class Definicion>
void RegistrarDefinido(RegistroFormularios& registro, const QString& clase,
                       Definicion (*definicion)()) {
  registro.formulario(clase, [definicion](ContextoPrincipal& p, QWidget* propietario) -> QDialog* {
    return new Form(p, definicion(), propietario);
  });
}

}  // namespace tav::common
