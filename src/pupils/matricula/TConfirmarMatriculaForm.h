#pragma once
// "Adjudicación de Plazas": for one shift-level-course, its places, applications and admitted
// applications; "Adjudicar " admits every applicant in descending total when the places suffice
// (otherwise a draw is due and nothing changes), "Anular Adj." takes the allocation back, and
// "Transferir a Matrícula  " makes the admitted applicants pupils of the centre. Five buttons
// print the pre-enrolment listings last prepared.
#include <QDialog>
#include <optional>

#include "pupils/matricula/Preinscripcion.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::pupils {

class TConfirmarMatriculaForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 60400;
  explicit TConfirmarMatriculaForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void FormCreate();
  void ComboBoxTNCChange();
  void ActivarControles();
  void DesactivarControles();
  void BotonAdjudicarClick();
  void BotonDesAdjudicarClick();
  void BotonTransferirClick();

  data::TableDataset* wwPeticionesTable;
  QComboBox* ComboBoxTNC;
  QLineEdit* EditVacantes;
  QLineEdit* EditSolicitudes;
  QLineEdit* EditAdjudicadas;
  QLabel* Etiquetas[3];
  QPlainTextEdit* Memo1;
  ui::DbGrid* Rejilla;
  ui::DbNavigator* Navegador;
  QPushButton* BotonAdjudicar;
  QPushButton* BotonDesAdjudicar;
  QPushButton* BotonTransferir;
  QWidget* PanelBotonesListados;
  QPushButton* BotonCertificados;
  QPushButton* BotonLIbreEleccion;
  QPushButton* BotonPlazaReservada;
  QPushButton* BotonListaEspera;
  QPushButton* BotonAdmitidos;
  QPushButton* BotonCancelar;
  QToolButton* BotonCerrar;

 private:
  // Reads the places row again and shows its counts.
  void MuestraCuentas();

  common::ContextoPrincipal& Principal;
  std::optional<Plaza> PlazaElegida;
};

}  // namespace tav::pupils
