/*
 * Gives a dialog its closing button and F1 help, and saves the current row of a dataset. The
 * caller must put the returned row in a layout; the button comes back through BotonCerrar.
 */
#include "pupils/matricula/PreinscripcionUi.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QToolButton>

#include "common/Ayuda.h"
#include "data/TableDataset.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

QHBoxLayout* BarraPreinscripcion(QDialog* form, common::ContextoPrincipal& principal, int Contexto,
                                 QToolButton** BotonCerrar) {
  auto* fila = new QHBoxLayout;
  fila->addStretch(1);
  *BotonCerrar = ui::speedButton(form, QStyle::SP_DialogCloseButton,
                                 QStringLiteral("Volver al Menú Principal"),
                                 QStringLiteral("BotonCerrar"));
  QObject::connect(*BotonCerrar, &QToolButton::clicked, form, &QDialog::reject);
  fila->addWidget(*BotonCerrar);
  auto* ayuda = new QShortcut(QKeySequence::HelpContents, form);
  // principal is held by reference, so it must outlive the form.
  QObject::connect(ayuda, &QShortcut::activated, form,
                   [form, &principal, Contexto] { common::MostrarAyuda(form, principal, Contexto); });
  return fila;
}

void GuardarFila(data::TableDataset& ds) {
  // A row already being edited skips edit() and is posted with what was typed.
  if (!ds.isEditing()) ds.edit();
  ds.post();  // a refusal goes to the handler's guard, which shows why
}

}  // namespace tav::pupils
