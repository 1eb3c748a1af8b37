#pragma once
// Where the record forms plug into the record dialog: one entry per kind, which lays the record
// out from the work table and the record's parameters and prints or previews it. A kind without
// an entry is offered in the lists all the same and says "No disponible en esta versión".
#include <QHash>
#include <QStringList>
#include <functional>

#include "records/DatosActa.h"

class QWidget;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::records {

enum class SalidaActa { Imprimir, VistaPrevia };

// `avisos`: what the preparation could not place, printed on the record. `areas`: the index of
// the dialog's "Imprimir" choice (0 every subject, 1 without the diversification areas, 2 only
// them: the complementary record), for the kinds that take it. `dialogo` owns whatever the form
// opens; the form is done when it returns.
using FormularioActa = std::function<void(common::ContextoPrincipal& principal, QWidget* dialogo,
                                          const DatosActa& datos, const QStringList& avisos,
                                          int areas, SalidaActa salida)>;

// The record forms built so far, by kind: each lays its record out from the work table and
// previews it, or prints it after the printer set-up.
QHash<int, FormularioActa> FormulariosActa();

}  // namespace tav::records
