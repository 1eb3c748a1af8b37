/*
 * Asks for the pupils in a modal TSelListaDlg and passes an accepted selection to the listing
 * engine reached through Motor().
 */
#include "TListas.h"

#include "TSelListaDlg.h"

namespace tav::designer {

TListas::TListas(const common::ContextoPrincipal& principal, QWidget* parent)
    : InformeListado(principal, ClaseListado::DeAlumnos(), parent), principal_(principal) {
  setObjectName(QStringLiteral("Listas"));
}

bool TListas::SeleccionarAlumnos() {
  TSelListaDlg dlg(principal_, this);
  if (dlg.exec() != QDialog::Accepted) return false;
  // The dialog is local, so its selection is handed over before returning.
  Motor().PonerSeleccion(dlg.Seleccion());
  return true;
}

}  // namespace tav::designer
