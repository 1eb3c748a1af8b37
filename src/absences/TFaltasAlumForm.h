#pragma once
// "Faltas por Alumno": one pupil at a time with the pupil's absence rows (FALTASA) in a grid that
// edits them directly, the totals per subject, the photograph, and the printed list of the
// pupil's absences. Opened from the main menu, or from the pupil record on the pupil it shows
// (ExpedActual). A row is stored as the grid leaves it; "Guardar" stores the row being typed and
// says what was stored and deleted since the pupil was shown or since the last "Guardar".
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "pupils/Pupils.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tav::ui {
class DbGrid;
}

namespace tav::common {
class CalendarioLectivo;
}

namespace tav::absences {

using common::CalendarioLectivo;

// The report template the print button runs, relative to the program folder.
inline const QString kPlantillaFaltasAlumno = QStringLiteral("FaltAlum.TLF");

// The totals of one pupil, per subject of the pupil's list (same positions): the periods missed
// and the periods of each mark.
struct TotalesFaltas {
  QList<int> faltas, retrasos, expulsiones, justificadas;
  int suma(const QList<int>& columna) const;
};

class TFaltasAlumForm : public pupils::FormularioPorAlumno {
  Q_OBJECT
 public:
  // Opens the form's tables (the engine's error when one cannot be opened), the pupils in the
  // order of their record numbers.
  explicit TFaltasAlumForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TFaltasAlumForm() override;

  // On every activation: back to the pupil handed over, else the pupil the table stands on.
  void FormActivate() override;
  // The steps for showing the current pupil: name, group check, the pupil's rows, subject list,
  // totals and the data controls.
  void CambioDePosicion();
  // The pupil's subjects as the "Asig." column offers them, sorted.
  void CrearListaAsignaturas();
  // The totals per subject and the four sums under them.
  void ContarFaltas();

  // The three searches, each followed by the showing of the pupil found.
  void BotonBuscarClick() override;
  void BotonBusquedaSecuencialClick() override;
  void BotonBuscarPorNombreClick() override;

  void BotonGuardarClick();
  void BotonTotalesClick();
  // Fills TemFAlu0 and TemFAlu1 of the workstation folder and runs the template.
  void BotonImprimirClick();

  void OcultaControlesDatos();
  void MuestraControlesDatos();

  const QStringList& ListaAsignaturas() const { return ListaAsignaturas_; }
  const TotalesFaltas& Totales() const { return Totales_; }

  data::TableDataset* wwFaltasAlumTable;
  data::TableDataset* wwAlumAsigTable;
  data::TableDataset* wwNomAsignaturasTable;

  QToolButton* BotonImprimir;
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
  QWidget* CrearTotales();
  void DibujarTotales();
  void AlumnoMovido() override;
  // Runs a search of the pupil browser without following each move it makes, then shows the
  // pupil it left; a search cancelled shows nothing new.
  void BuscarYMostrar(const std::function<bool()>& busqueda);
  void CrearTablaAux0();
  void CrearTablaAux1();
  QString Texto(const char* campo) const;
  // Whether the teacher list of the user lets him change the pupil's rows of subject `asig`.
  bool AsignaturaAutorizada(const QString& asig) const;

  // What "Guardar" tells: the rows of the pupil shown written and deleted since he was shown or
  // since the last "Guardar" (a row goes to FALTASA as soon as the grid leaves it).
  QString ExpedContado_;
  QSet<quint32> Anotadas_;
  int Quitadas_ = 0;
  quint32 PorBorrar_ = 0;

  QStringList ListaAsignaturas_;
  TotalesFaltas Totales_;
  std::unique_ptr<CalendarioLectivo> Lectivos_;
};

}  // namespace tav::absences
