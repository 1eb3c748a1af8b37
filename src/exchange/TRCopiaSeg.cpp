#include "TRCopiaSeg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "ui/Forms.h"
#include "ui/MessageBox.h"

namespace tav::exchange {

TRCopiaSeg::TRCopiaSeg(common::ContextoPrincipal& principal, QWidget* parent)
    : TFormularioCopia(principal, parent, QStringLiteral("Recuperar copia de seguridad"),
                       QStringLiteral("Origen"), QStringLiteral("Recuperar copia")) {
  CBRecupFotos = new QCheckBox(QStringLiteral("Recuperar sólo copia de fotos"), this);
  CBRecupFotos->setObjectName(QStringLiteral("CBRecupFotos"));
  Cuerpo->addWidget(CBRecupFotos);
  Clave->setToolTip(QStringLiteral("Sólo para copias cifradas"));
  ui::makeOkButton(this, BCopiar, [this] { BCopiarClick(); });
  ui::makeCancelButton(this, BCancelar);
}

void TRCopiaSeg::BCopiarClick() {
  PreguntasRecuperacion preguntas;
  // Everything saved since the copy is lost: No is the answer a hasty Enter gives.
  preguntas.sustituir = [this](const QString& pregunta) {
    return ui::messageBox(this, pregunta, {}, ui::Icon::Warning, ui::Button::Yes | ui::Button::No,
                          ui::Button::No) == ui::Button::Yes;
  };
  // Another folder's copy would take the place of this year's data.
  preguntas.otraCarpeta = [this](const QString& pregunta) {
    return ui::messageBox(this, pregunta, {}, ui::Icon::Warning, ui::Button::Yes | ui::Button::No,
                          ui::Button::No) == ui::Button::Yes;
  };
  // Replacing the users and their passwords is not to be done by a hasty Enter.
  preguntas.accesos = [this](const QString& pregunta) {
    return ui::messageBox(this, pregunta, {}, ui::Icon::Warning, ui::Button::Yes | ui::Button::No,
                          ui::Button::No) == ui::Button::Yes;
  };
  // The copy's register takes the place of the entries made since, in every year.
  preguntas.registro = [this] {
    return ui::confirm(this,
                       QStringLiteral("La copia incluye el registro de documentos, común a "
                                      "todos los cursos. ¿Recuperarlo también?"),
                       {}, ui::Button::No);
  };
  const QString origen = Carpeta();
  ResultadoRecuperacion r;
  {
    ui::HourglassCursor reloj;
    r = Recuperar(p, origen, CBRecupFotos->isChecked(), Clave->text(), preguntas, Progreso());
  }
  ui::information(this, Resumen(r));
}

}  // namespace tav::exchange
