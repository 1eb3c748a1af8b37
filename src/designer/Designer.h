#pragma once
// The report designer's one public header: the designed models (report cards, pupil and teacher
// labels, free reports), their runner and the designer window. Their forms are reached by name
// through the form registry; the runner's entry is here for the program's other windows.
#include <QString>

class QWidget;

namespace tav::common {
class ContextoPrincipal;
class RegistroFormularios;
}  // namespace tav::common

namespace tav::designer {

// Puts every form of the designer into the registry, each under its class's own name.
void registrarFormularios(common::RegistroFormularios& registro);

// Kinds of designed model. Any other number is taken as a report card.
enum TipoModelo { kBoletin = 1, kEtiquetaAlumnos = 2, kInformeLibre = 3, kEtiquetaProfesores = 4 };

// What a designer window left when it closed.
struct ResultadoInforme {
  // The file name current in the designer when it closed: the one passed, another one the user
  // opened or saved under, or empty after a new model that was never saved.
  QString Salida;
  // The model was written under a name other than the one passed ("Salvar como"): only then may
  // a caller that keeps a list of models forget, or delete, the old file.
  bool GuardadoComo = false;
  // The model was written at least once (to Salida or to any other name) during the call.
  bool Guardado = false;
};

// Opens the model `Fichero` of kind `Tipo` for `Accion`: "vista" (preview), "imprimir" (print),
// "editar" (the designer window on the model) or "crear" (the designer window on an empty model
// to be saved as `Fichero`). Any other word shows nothing. Modal; nothing of it survives the call.
ResultadoInforme AbrirInforme(common::ContextoPrincipal& principal, const QString& Fichero,
                              int Tipo, const QString& Accion, QWidget* parent = nullptr);

}  // namespace tav::designer
