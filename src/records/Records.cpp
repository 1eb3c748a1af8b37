#include "records/Records.h"

#include "common/RegistroFormularios.h"
#include "records/TActa.h"
#include "records/TActaLOE.h"
#include "records/TAsigCouForm.h"
#include "records/TFormTextosActas.h"

namespace tav::records {

// The record dialog, from which every record is made: the record forms are reached through it
// (FormulariosActa.h), not by name; and the newer-law dialog by community. The preparation of a
// record and its work tables (PreparacionActa.h, TablaActa.h) need no form. The record dialog
// opens the COU subject codes by name.
void registrarFormularios(common::RegistroFormularios& registro) {
  registro.formulario<TActa>();
  registro.formulario<TActaLOE>();
  registro.formulario<TAsigCouForm>();
}

void EditarTextos(common::ContextoPrincipal& principal, QWidget* propietario,
                  const QString& seccion, const QString& titulo) {
  TFormTextosActas editor(principal, propietario);
  editor.CargarTextos(seccion);
  if (!titulo.isEmpty()) editor.setWindowTitle(titulo);
  editor.exec();
}

}  // namespace tav::records
