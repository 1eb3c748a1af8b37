#pragma once
// "Faltas por Alumno": one pupil at a time with the pupil's absence rows (FALTASA) in a grid that
// edits them directly, the totals per subject, the photograph, and the printed list of the
// pupil's absences. Opened from the main menu, or from the pupil record on the pupil it shows
// (ExpedActual).
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
class DbImage;
class DbNavigator;
}  // namespace tav::ui
namespace tav::pupils {
class NavegadorAlumnos;
}

namespace tav::absences {

class CalendarioLectivo;

// The report template the print button runs, relative to the program folder.
inline const QString kPlantillaFaltasAlumno = QStringLiteral("FaltAlum.TLF");

// The totals of one pupil, per subject of the pupil's list (same positions): the periods missed
// and the periods of each mark.
struct TotalesFaltas {
  QList<int> faltas, retrasos, expulsiones, justificadas;
  int suma(const QList<int>& columna) const;
};

class TFaltasAlumForm : public QDialog {
  Q_OBJECT
 public:
  // Opens the form's tables (the engine's error when one cannot be opened), the pupils in the
  // order of their record numbers.
  explicit TFaltasAlumForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TFaltasAlumForm() override;

  // On every activation: back to the pupil handed over, else the pupil the table stands on.
  void FormActivate();
  // The steps for showing the current pupil: name, group check, the pupil's rows, subject list,
  // totals and the data controls.
  void CambioDePosicion();
  // The pupil's subjects as the "Asig." column offers them, sorted.
  void CrearListaAsignaturas();
  // The totals per subject and the four sums under them.
  void ContarFaltas();

  // The three searches, each followed by the showing of the pupil found.
  void BotonBuscarClick();
  void BotonBusquedaSecuencialClick();
  void BotonBuscarPorNombreClick();

  void BotonGuardarClick();
  void BotonTotalesClick();
  // Fills TemFAlu0 and TemFAlu1 of the workstation folder and runs the template.
  void BotonImprimirClick();

  void OcultaControlesDatos();
  void MuestraControlesDatos();

  const QStringList& ListaAsignaturas() const { return ListaAsignaturas_; }
  const TotalesFaltas& Totales() const { return Totales_; }
  pupils::NavegadorAlumnos& Navegador() const { return *Navegador_; }

  common::ContextoPrincipal& Principal;

  data::TableDataset* wwAlumnosTable;
  data::TableDataset* wwFaltasAlumTable;
  data::TableDataset* wwAlumAsigTable;
  data::TableDataset* wwNomAsignaturasTable;
  data::TableDataset* wwFotosTable;

  QLabel* NombreLabel;
  QCheckBox* RepiteCheck;
  QCheckBox* AgotaConvCheck;
  QFrame* PanelFoto;
  ui::DbImage* FotosDBImage;

  QToolButton* BotonBuscar;
  QToolButton* BotonBusquedaSecuencial;
  QToolButton* BotonBuscarPorNombre;
  QToolButton* BotonOrdenTNCG;
  QToolButton* BotonOrdenNombre;
  QToolButton* BotonOrdenClave;
  QToolButton* BotonImprimir;
  QToolButton* BotonCerrar;
  ui::DbNavigator* wwDBNavigator1;

  ui::DbGrid* wwDBGrid1;
  ui::DbNavigator* DBNavigator2;

  QGroupBox* CajaTotales;
  QTableWidget* DrawGrid1;
  QLabel* FalTotLabel;
  QLabel* ExpTotLabel;
  QLabel* RetTotLabel;
  QLabel* JusTotLabel;

  QPushButton* BotonGuardar;
  QPushButton* BotonTotales;
  QPushButton* BotonCerrar2;

 private:
  void AbrirTablas();
  void ReglasDeFilas();
  QWidget* CrearPanelAlumno();
  QWidget* CrearBarraAlumno();
  QWidget* CrearTotales();
  void DibujarTotales();
  void AjustarFoto();
  // Runs a search of the pupil browser without following each move it makes, then shows the
  // pupil it left.
  void Buscar(const std::function<void()>& busqueda);
  void CrearTablaAux0();
  void CrearTablaAux1();
  QString Texto(const char* campo) const;
  // Whether the teacher list of the user lets him change the pupil's rows of subject `asig`.
  bool AsignaturaAutorizada(const QString& asig) const;

  QString ExpedEntregado_;  // the pupil handed over when the form opened
  bool Buscando_ = false;   // a search is moving the pupils: the form shows the pupil at the end
  QStringList ListaAsignaturas_;
  TotalesFaltas Totales_;
  std::unique_ptr<pupils::NavegadorAlumnos> Navegador_;
  std::unique_ptr<CalendarioLectivo> Lectivos_;
};

}  // namespace tav::absences
