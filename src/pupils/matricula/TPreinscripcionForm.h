#pragma once
// "Solicitud de Plaza": one application for a place per applicant (PETICION): identity,
// application, admission status, the birth, address and parents ("Datos de Filiación"), and the
// school of origin with the six admission scores ("Procedencia/Baremación"). The data controls
// stay hidden until the first search, which runs when the form is first shown; from then on the
// applications are in shift-level-course and name order. Leaving a score box stores the
// application at once with its total. Every save writes the stored keys TNC, AAN and TNCAAN, and
// an application saved without DNI gets shift + level + course + its number as DNI.
#include <QDialog>
#include <functional>

class QGroupBox;
class QLayout;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbEdit;
class DbNavigator;
}  // namespace tav::ui

namespace tav::pupils {

class TPreinscripcionForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 60200;
  // Opens PETICION (ordered by DNI) and the look-up tables; throws the engine's error when one
  // cannot be opened.
  explicit TPreinscripcionForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // How the form shows its dialogs: modally unless replaced (a test fills the dialog, presses its
  // buttons and returns its result). The dialog is deleted afterwards.
  std::function<int(QDialog&)> MostrarDialogo;

  void QuitarControles();
  void PonerControles();
  void BotonBuscarAlumnoClick();  // "Búsqueda aleatoria de un alumno/a"
  void SpeedButton1Click();       // "Búsqueda secuencial de un alumno/a"
  void SpeedButton3Click();       // "Imprimir" the form's image
  void BotonGuardarClick();
  void BotonCancelarClick();
  // Leaving any of the six score boxes: TOTAL is their sum and the application is stored.
  void wwDBEdit9Exit();
  void wwNacionDBLookupComboChange();

  data::TableDataset* wwSolicitudesTable;
  data::TableDataset* NivelesTable;
  data::TableDataset* PaisesTable;
  data::TableDataset* ViasTable;
  data::TableDataset* ColegiosTable;

  QGroupBox* PanelIdentidad;
  QGroupBox* PanelSolicitud;
  QGroupBox* PanelSituacion;
  QTabWidget* Paginas;
  ui::DbNavigator* Navegador;
  ui::DbEdit* Apartados[6];
  QPushButton* BotonGuardar;
  QPushButton* BotonCancelar;
  QToolButton* BotonBuscarAlumno;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton3;
  QToolButton* BotonCerrar;

 private:
  // The constructor's steps, in order.
  void AbrirTablas();
  void ReglasDeCampos();
  QLayout* CrearBarra();
  void CrearPaneles();
  QWidget* CrearFiliacion();
  QWidget* CrearProcedencia();
  QLayout* CrearPie();
  void Conectar();
  void wwSolicitudesTableDNIValidate(const QString& dni);
  void wwSolicitudesTableBeforePost(data::TableDataset& ds);
  int Mostrar(QDialog* dialogo);

  common::ContextoPrincipal& Principal;
  bool Buscado = false;
};

}  // namespace tav::pupils
