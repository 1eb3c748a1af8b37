#pragma once
// "Cambiar el Número de Expediente": the user chooses a pupil of the current year (random or
// sequential search, or the navigator), types the new number and presses "Cambiar"; after a
// confirmation the pupil is renumbered in every school year of the centre (CambiaExpediente),
// all or nothing. The form's own pupil table is closed during the change, since every table of
// every year must be opened exclusively.
#include <QDialog>
#include <functional>

#include "pupils/Pupils.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbNavigator;
}

namespace tav::pupils {

class TCambiarNumExpedForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCambiarNumExpedForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void BotonBuscarAlumnoClick();
  void BotonBuscaSecuencialClick();
  void DBNavigator1Click();
  // Takes the current pupil's number (empty: none) and shows or hides the change's controls.
  void ExpedEditChange(const QString& Exped);
  void BotonCambiarClick();

  common::ContextoPrincipal& Principal;
  data::TableDataset* wwAlumnosTable;
  NavegadorAlumnos Navegador;
  // How the browser's dialogs are shown (a test fills and presses them).
  std::function<int(QDialog&)> MostrarDialogo;

  QToolButton* BotonBuscarAlumno;
  QToolButton* BotonBuscaSecuencial;
  ui::DbNavigator* DBNavigator1;
  QToolButton* SpeedButton1;
  QLineEdit* NombreEdit;
  QLineEdit* ExpedEdit;
  QLineEdit* TurnoEdit;
  QLineEdit* NivelEdit;
  QLineEdit* CursoEdit;
  QLineEdit* GrupoEdit;
  QLineEdit* DniEdit;
  QLabel* LabelNuevo;
  QLineEdit* NuevoExpedEdit;
  QPushButton* BotonCambiar;
  QPushButton* BitBtn2;

 private:
  void TomarAlumnoActual();
  void MostrarCambio(bool visible);
};

}  // namespace tav::pupils
