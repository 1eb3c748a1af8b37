#include "absences/Absences.h"

#include "TFaltasPorGrupoForm.h"
#include "absences/TCartFaltDlg.h"
#include "absences/TListFaltDlg.h"
#include "common/RegistroFormularios.h"

namespace tav::absences {

void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TFaltasPorGrupoForm>();
  registro.formulario<TListFaltDlg>();
  registro.formulario<TCartFaltDlg>();
}

}  // namespace tav::absences
