#pragma once
// The record form of each kind, for the record dialog: the record built from the work table just
// prepared, ready for its preview, printer or PDF.
#include <QStringList>
#include <functional>
#include <memory>

#include "records/MarcoActa.h"

namespace tav::records {

// Whether kind `tipo` has a record form built in code here.
bool TieneActaImpresa(int tipo);

// Builds the record of `datos.TipoActa` with the dialog's "Imprimir" choice `areas`; `avisos`
// are the preparation's warnings, printed on the record; `mensaje` receives the notice some kinds
// show first. Null for a kind without a form, and for a record its form refused to make (the
// reason went to `mensaje`).
std::unique_ptr<MarcoActa> ConstruirActaImpresa(const data::Databases& bases,
                                                const DatosActa& datos, int ano,
                                                const QStringList& avisos, int areas,
                                                const std::function<void(const QString&)>& mensaje = {});

}  // namespace tav::records
