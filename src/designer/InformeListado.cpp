/*
 * Runs a stored listing from the user's request to paper or screen. EjecutarListado is the way in:
 * it stops a listing with nothing to print, then builds the pupil or teacher window as a local
 * object, the pupil one asking for its selection first. ConstruirListado has the engine lay the
 * document out, shows its errors or warnings, and passes the result to the print dialog or the
 * preview.
 */
#include "InformeListado.h"

#include "DefinicionesListado.h"

#include "report/PreviewWindow.h"
#include "report/Renderer.h"
#include "ui/MessageBox.h"

namespace tav::designer {

InformeListado::InformeListado(const common::ContextoPrincipal& principal,
                               const ClaseListado& clase, QWidget* parent)
    : QDialog(parent), motor_(principal, clase) {
  setWindowTitle(QStringLiteral("Informe x"));
}

bool InformeListado::ConstruirListado(int clave, int accion) {
  std::optional<report::Document> doc;
  {
    // The inner block ends the hourglass before any message box opens.
    ui::HourglassCursor reloj;
    doc = motor_.Generar(clave);
  }
  if (!doc) {
    // Generar also fails when the key has no header row; reading it again tells that case apart,
    // and it ends without a message.
    if (!LeerCabecera(motor_.principal(), motor_.clase(), clave)) return false;  // no such listing
    ui::warning(this, QStringLiteral("No se puede imprimir el listado:\n") + motor_.Errores().join('\n'));
    return false;
  }
  if (!motor_.Avisos().isEmpty()) ui::warning(this, motor_.Avisos().join('\n'));
  if (accion == Imprimir) {
    report::PrintOptions opciones;
    opciones.showDialog = true;
    ui::HourglassCursor reloj;
    report::printDocument(*doc, opciones, this);
  } else {
    // Titled with the listing's own title, as the list of listings shows it.
    const auto cabecera = LeerCabecera(motor_.principal(), motor_.clase(), clave);
    const QString titulo = cabecera ? cabecera->Titulo.trimmed() : QString();
    report::showPreview(*doc, titulo.isEmpty() ? QStringLiteral("Listado %1").arg(clave) : titulo,
                        this);
  }
  return true;
}

}  // namespace tav::designer

#include "TListas.h"
#include "TListasProf.h"

namespace tav::designer {

void EjecutarListado(const common::ContextoPrincipal& principal, const ClaseListado& clase,
                     int clave, int accion, QWidget* parent) {
  // A listing with no column placed would print empty boxes: the user is told how to add one.
  if (LeerCabecera(principal, clase, clave) && ColumnasImpresas(principal, clase, clave) == 0) {
    ui::information(parent,
                    QStringLiteral("El listado no tiene ninguna columna que imprimir.\n\nPara "
                                   "añadir una, escriba en «Pos Horiz» la distancia en milímetros "
                                   "desde el margen izquierdo a la que debe empezar, y en "
                                   "«Longitud» su ancho."));
    return;
  }
  if (clase.Alumnos) {
    TListas listas(principal, parent);
    if (listas.SeleccionarAlumnos()) listas.ConstruirListado(clave, accion);
  } else {
    TListasProf listas(principal, parent);
    listas.ConstruirListado(clave, accion);
  }
}

}  // namespace tav::designer
