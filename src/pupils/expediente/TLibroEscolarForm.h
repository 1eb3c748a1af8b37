#pragma once
// "Libro Escolar de Calificaciones": the list of the pupils of a stage for whom a new grade
// book is requested, or whose book is asked from the school they came from, with the letter
// that goes with it.
#include <QDialog>

#include "pupils/oficina/GrupoOpciones.h"
#include "pupils/oficina/Solicitudes.h"

class QPushButton;
class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::pupils {

class TLibroEscolarForm : public QDialog {
  Q_OBJECT
 public:
  // Reads the stages' level codes of DOC.INI.
  explicit TLibroEscolarForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void BotonImprimirClick();

  common::ContextoPrincipal& Principal;
  ClavesEstudios Claves;
  GrupoOpciones LibroGroup;   // "Libro Escolar"
  GrupoOpciones AccionGroup;  // "Acción"
  QToolButton* BotonImprimir;
  QPushButton* BotonAyuda;
  QPushButton* BotonSalir;
};

}  // namespace tav::pupils
