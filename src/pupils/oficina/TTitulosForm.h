#pragma once
// "Aviso de recogida de Títulos": the notices to the families of the pupils who applied for the
// title of a stage between two dates, that the title can be collected.
#include <QDialog>

#include "pupils/oficina/GrupoOpciones.h"
#include "pupils/oficina/Solicitudes.h"

class QPushButton;
class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::ui {
class DateLineEdit;
}

namespace tav::pupils {

class TTitulosForm : public QDialog {
  Q_OBJECT
 public:
  // Reads the stages' level codes of DOC.INI; "Desde" is 1 January of this year, "Hasta" today.
  explicit TTitulosForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void BotonImprimirClick();

  common::ContextoPrincipal& Principal;
  ClavesEstudios Claves;
  GrupoOpciones TituloGroup;  // "Título de"
  ui::DateLineEdit* DesdeEdit;
  ui::DateLineEdit* HastaEdit;
  QToolButton* BotonImprimir;
  QPushButton* BotonAyuda;
  QPushButton* BotonSalir;
};

}  // namespace tav::pupils
