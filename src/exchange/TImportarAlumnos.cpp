/*
 * Offers to bring group and division data back from the exchange folder and runs that import in
 * two stages. BOKClick first builds an ImportacionIntercambio, whose summary decides whether there
 * is anything to confirm, and calls aplicar only after the user says yes. Progress comes back
 * through a list of finished steps, so a run that stops halfway can still report what was
 * imported. The backup button is independent of this sequence and nothing forces its use before
 * OK.
 */
#include "exchange/TImportarAlumnos.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "core/UserError.h"
#include "exchange/TablasIntercambio.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::exchange {

namespace {
using tav::core::u;
}  // namespace

TImportarAlumnos::TImportarAlumnos(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(u("ImportarAlumnos"));
  setWindowTitle(u("Importar Grupos y divisiones de alumnos"));
  auto* layout = new QVBoxLayout(this);
  for (const QString& linea :
       {u("Al pulsar OK, se importarán los grupos de los alumnos y las"),
        u("divisiones de sus asignaturas establecidas con el Organizador de"), u("Grupos."),
        QString(),
        u("Todos los datos se recuperan desde el directorio ") +
            QDir::toNativeSeparators(Principal.Bases.folderFor(u("TavTerminal")))})
    layout->addWidget(new QLabel(linea, this));
  auto* aviso = new QHBoxLayout;
  aviso->addWidget(new QLabel(u("Para evitar pérdidas de información debidas a\n"
                                "interruciones accidentales, es conveniente\n"
                                "hacer una copia de seguridad, antes de poner\n"
                                "en marcha este proceso."),
                              this));
  fcShapeBtn1 = new QPushButton(u("Efectuar copia\nde seguridad"), this);
  fcShapeBtn1->setObjectName(u("fcShapeBtn1"));
  aviso->addWidget(fcShapeBtn1);
  layout->addLayout(aviso);
  BOK = new QPushButton(u("OK"), this);
  BCancelar = new QPushButton(u("Cancelar"), this);
  BOK->setObjectName(u("BOK"));
  BCancelar->setObjectName(u("BCancelar"));
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BOK);
  botones->addWidget(BCancelar);
  layout->addLayout(botones);
  ui::connectGuarded(BOK, &QPushButton::clicked, this, &TImportarAlumnos::BOKClick);
  ui::connectGuarded(fcShapeBtn1, &QPushButton::clicked, this, &TImportarAlumnos::fcShapeBtn1Click);
  connect(BCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// AbrirFormulario answers false when the backup form could not be opened, and only then is the
// warning shown.
void TImportarAlumnos::fcShapeBtn1Click() {
  if (!Principal.AbrirFormulario(u("TECopiaSeg"), this))
    ui::warning(this, u("La copia de seguridad no está disponible."));
}

void TImportarAlumnos::BOKClick() {
  // Held in an optional so that it can be built inside the try block, under the hourglass, and
  // still be alive for the summary and for aplicar further down.
  std::optional<ImportacionIntercambio> importacion;
  try {
    ui::HourglassCursor reloj;
    importacion.emplace(Principal.Bases, CarpetaIntercambio(Principal.Bases));
  } catch (const core::UserError& e) {
    ui::warning(this, e.message());
    return;
  }
  const ResumenImportacion& resumen = importacion->resumen();
  if (!resumen.hayCambios()) {
    ui::showMessage(this, u("No hay cambios que importar.\n\n") + resumen.texto());
    accept();
    return;
  }
  // Nothing of this can be undone: the user sees what will change before anything is written.
  if (!ui::confirm(this,
                   u("Se van a importar estos cambios, que no se pueden deshacer:\n\n") +
                       resumen.texto() + u("\n\n¿Desea continuar?"),
                   QString(), ui::Button::No))
    return;
  // Declared outside the try block because the error message below lists the steps that aplicar
  // had added before it threw.
  QStringList hecho;
  try {
    ui::HourglassCursor reloj;
    importacion->aplicar(hecho);
  } catch (const std::exception& e) {
    // A UserError carries its own QString message; for other exceptions what() is read as text in
    // the local 8-bit encoding.
    const QString mensaje = dynamic_cast<const core::UserError*>(&e)
                                ? static_cast<const core::UserError&>(e).message()
                                : QString::fromLocal8Bit(e.what());
    ui::error(this, u("La importación se ha detenido: ") + mensaje + u("\n\nYa importado:\n") +
                        (hecho.isEmpty() ? u("nada") : hecho.join(u("\n"))));
    // After a failure the dialog stays open, whereas a finished import or one without changes
    // closes it with accept.
    return;
  }
  ui::showMessage(this, u("Importación terminada.\n\n") + hecho.join(u("\n")));
  accept();
}

}  // namespace tav::exchange
