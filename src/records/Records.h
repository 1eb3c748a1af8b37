#pragma once
// The official grade records' one public header: what the program and the other folders may ask
// of them. Their forms are reached by name through the form registry, never by their headers.

#include <QString>

class QWidget;

namespace tav::common {
class ContextoPrincipal;
class RegistroFormularios;
}  // namespace tav::common

namespace tav::records {

// Puts every official-record form into the registry, each under its class's own name.
void registrarFormularios(common::RegistroFormularios& registro);

// "Textos de actas" on one section of TEXTOS.INI (the grade labels' texts too), under `titulo`,
// owned by `propietario`, shown modally: what the school rewords goes to the installation's copy.
void EditarTextos(common::ContextoPrincipal& principal, QWidget* propietario,
                  const QString& seccion, const QString& titulo);

}  // namespace tav::records
