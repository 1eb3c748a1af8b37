#pragma once
// The report designer's one public header: the designed models (report cards, pupil and teacher
// labels, free reports), their runner and the designer window. Their forms are reached by name
// through the form registry; the runner's entry is here for the program's other windows.
#include <QList>
#include <QString>
#include <algorithm>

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

// One thing a designer window did with its model's file.
struct PasoInforme {
  enum Clase {
    Abierto,   // "&Abrir": `Fichero` became the window's file (even when it could not be read)
    Guardado,  // "&Salvar" or "Salvar &como...": the model was written to `Fichero`
    Nuevo,     // "&Nuevo": the window was left with no file
  };
  Clase Que;
  QString Fichero;
  QString Nombre;  // the model's own name at that step (what the lists show)
  // The same step on the same file: the name is what the file holds, not another step.
  bool operator==(const PasoInforme& o) const { return Que == o.Que && Fichero == o.Fichero; }
};

// What a designer window left when it closed.
struct ResultadoInforme {
  // The file name current in the designer when it closed: the one passed, another one the user
  // opened or saved under, or empty after a new model that was never saved.
  QString Salida;
  // Every open, save and "&Nuevo" of the call, once each and in order. A caller that keeps a list
  // of models follows them to know which file each save wrote; none of them asks to delete a file.
  QList<PasoInforme> Pasos;
  // The model was written at least once (to Salida or to any other name) during the call.
  bool Guardado() const {
    return std::any_of(Pasos.begin(), Pasos.end(),
                       [](const PasoInforme& p) { return p.Que == PasoInforme::Guardado; });
  }
};

// Opens the model `Fichero` of kind `Tipo` for `Accion`: "vista" (preview), "imprimir" (print),
// "editar" (the designer window on the model) or "crear" (the designer window on an empty model
// to be saved as `Fichero`). Any other word shows nothing. Modal; nothing of it survives the call.
ResultadoInforme AbrirInforme(common::ContextoPrincipal& principal, const QString& Fichero,
                              int Tipo, const QString& Accion, QWidget* parent = nullptr);

}  // namespace tav::designer
