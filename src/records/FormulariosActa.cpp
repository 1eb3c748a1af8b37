#include "records/FormulariosActa.h"

#include <QWidget>

#include "common/ContextoPrincipal.h"
#include "common/NoDisponible.h"
#include "records/ActasImpresas.h"
#include "records/MarcoActa.h"
#include "records/PreparacionActa.h"
#include "ui/MessageBox.h"

namespace tav::records {

namespace {

// The kinds are numbered below this in every list of the dialog.
constexpr int kTiposActa = 300;

void ProducirActaImpresa(common::ContextoPrincipal& principal, QWidget* dialogo,
                         const DatosActa& datos, const QStringList& avisos, int areas,
                         SalidaActa salida) {
  const auto acta =
      ConstruirActaImpresa(principal.Bases, datos, principal.Ano, avisos, areas,
                           [dialogo](const QString& aviso) { ui::showMessage(dialogo, aviso); });
  if (!acta) {
    ui::showMessage(dialogo, common::kNoDisponible);
    return;
  }
  // A record that cannot be made as asked says why and prints nothing.
  if (!acta->Rechazo().isEmpty()) {
    ui::showMessage(dialogo, acta->Rechazo());
    return;
  }
  if (salida == SalidaActa::VistaPrevia)
    acta->VistaPrevia(dialogo);
  else
    acta->Imprimir(true, dialogo);
}

}  // namespace

QHash<int, FormularioActa> FormulariosActa() {
  QHash<int, FormularioActa> formularios;
  for (int tipo = 0; tipo < kTiposActa; ++tipo)
    if (TieneActaImpresa(tipo)) formularios.insert(tipo, &ProducirActaImpresa);
  return formularios;
}

}  // namespace tav::records
