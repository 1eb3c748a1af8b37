/*
 * Tells the form registry how to build each absence form, by class alone where one class is one
 * form, and by name plus a factory where one class serves several names.
 */
#include "absences/Absences.h"

#include "TFaltasPorGrupoForm.h"
#include "absences/TFaltasAlumForm.h"
#include "absences/TFaltasPeriodoForm.h"
#include "absences/TDisciplinaForm.h"
#include "absences/TExpedientesDisciplinariosForm.h"
#include "absences/TMotivosFaltasForm.h"
#include "absences/TCartFaltDlg.h"
#include "absences/TListFaltDlg.h"
#include "absences/TEstFalForm.h"
#include "absences/TListFalForm.h"
#include "absences/TEstFaltasAlumnosProfesForm.h"
#include "absences/TListFal4Form.h"
#include "absences/TDivisionesForm.h"
#include "common/RegistroFormularios.h"

namespace tav::absences {

// A form added to the folder needs its own entry here, or a lookup by name in the registry will
// not find it.
void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TFaltasPorGrupoForm>();
  registro.formulario<TFaltasAlumForm>();
  registro.formulario<TFaltasPeriodoForm>();
  registro.formulario<TDisciplinaForm>();
  registro.formulario<TExpedientesDisciplinariosForm>();
  registro.formulario<TMotivosFaltasForm>();
  registro.formulario<TListFaltDlg>();
  registro.formulario<TCartFaltDlg>();
  registro.formulario<TEstFaltasAlumnosProfesForm>();
  // The three listings are one form, each registered under its own name.
  for (const MiembroListFal& m : MiembrosListFal())
    registro.formulario(m.clase, [&m](common::ContextoPrincipal& p, QWidget* propietario) -> QDialog* {
      // The factory holds `m` by reference and reads it when the form is built, after this loop
      // has ended, so the elements of MiembrosListFal() must outlive the registry's use of it.
      return new TListFalForm(p, m, propietario);
    });
  // The five statistics are one form, each registered under its own name.
  for (const MiembroEstFal& m : MiembrosEstFal())
    registro.formulario(m.clase, [&m](common::ContextoPrincipal& p, QWidget* propietario) -> QDialog* {
      // `m` is all that tells one statistic from another here, and its element must likewise
      // outlive the factory.
      return new TEstFalForm(p, m, propietario);
    });
  registro.formulario<TListFal4Form>();
  registro.formulario<TDivisionesForm>();
}

}  // namespace tav::absences
