#include "absences/Absences.h"

#include "absences/TDisciplinaForm.h"
#include "absences/TExpedientesDisciplinariosForm.h"
#include "absences/TMotivosFaltasForm.h"
#include "common/RegistroFormularios.h"

namespace tav::absences {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TDisciplinaForm>();
  registro.formulario<TExpedientesDisciplinariosForm>();
  registro.formulario<TMotivosFaltasForm>();
}

}  // namespace tav::absences
