#pragma once
// What the pre-enrolment forms share on screen: the bar of speed buttons, F1, and the save.
#include <QStyle>

class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QToolButton;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}

namespace tav::pupils {

// A row for the form's speed buttons with "Volver al Menú Principal" (BotonCerrar) at its right,
// which closes the form; F1 opens the help at topic Contexto.
QHBoxLayout* BarraPreinscripcion(QDialog* form, common::ContextoPrincipal& principal, int Contexto,
                                 QToolButton** BotonCerrar);

// "&Guardar" of the pre-enrolment forms: a row being browsed is put into edit, then posted. A
// refusal is thrown, for the handler's guard to show why; the row stays being edited and the form
// open.
void GuardarFila(data::TableDataset& ds);

}  // namespace tav::pupils
