/*
 * Explains the export, runs it when the user presses OK, and reports the folder, the tables
 * written and any warnings. Cancelling closes the dialog without writing anything.
 */
#include "exchange/TExportarDatos.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "exchange/TablasIntercambio.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::exchange {

namespace {
using tav::core::u;
}  // namespace

TExportarDatos::TExportarDatos(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(u("ExportarDatos"));
  setWindowTitle(u("Exportar datos "));
  setProperty("helpContext", 11350);
  auto* layout = new QVBoxLayout(this);
  // The tables go to the user's own workstation folder, named as the school knows it.
  for (const QString& linea :
       {u("Al pulsar OK, se exportarán todos los datos necesarios para trabajar"),
        u("con el Organizador de Grupos y con el Genarador de horarios."), QString(),
        u("Todos los datos se almecenan en forma de archivos DBase en el"),
        u("directorio ") +
            Principal.Raiz.shownPath(Principal.Bases.folderFor(u("TavTerminal")))})
    layout->addWidget(new QLabel(linea, this));
  // Both buttons are created after the text lines but placed in their own row, with a stretch
  // before them that pushes them to the right.
  BOK = new QPushButton(u("OK"), this);
  BCancelar = new QPushButton(u("Cancelar"), this);
  BOK->setObjectName(u("BOK"));
  BCancelar->setObjectName(u("BCancelar"));
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BOK);
  botones->addWidget(BCancelar);
  layout->addLayout(botones);
  ui::connectGuarded(BOK, &QPushButton::clicked, this, &TExportarDatos::BOKClick);
  connect(BCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// The export returns its warnings and fills `tablas` through the pointer, so one message can give
// both the count and the names.
void TExportarDatos::BOKClick() {
  QStringList avisos, tablas;
  QString carpeta;
  {
    // The block limits the wait cursor to the export, so it is gone before a message waits for the
    // user.
    ui::HourglassCursor reloj;
    carpeta = CarpetaIntercambio(Principal.Bases);
    avisos = ExportarTablasIntercambio(Principal.Bases, carpeta, &tablas);
  }
  QString texto = QStringLiteral("Datos exportados en %1: %2 tablas.\n%3")
                      .arg(Principal.Raiz.shownPath(carpeta))
                      .arg(tablas.size())
                      .arg(tablas.join(u("\n")));
  // Warnings do not replace the list of tables: they follow it after a blank line, in a warning
  // box instead of a plain one.
  if (avisos.isEmpty()) {
    ui::showMessage(this, texto);
  } else {
    ui::warning(this, texto + u("\n\n") + avisos.join(u("\n")));
  }
  // The dialog closes as accepted with or without warnings, so a caller cannot take acceptance to
  // mean that there were none.
  accept();
}

}  // namespace tav::exchange
