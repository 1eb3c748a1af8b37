#pragma once
// "Profesores. Fatas de Asistencia ": the absences of one teacher at a time, one row per day in
// FALTASP with the hours missed by kind, justification and cause, strike, substitution and
// remarks; the rows of one month at a time, the teacher's totals over the whole year, whole
// periods added and removed through the two period dialogs, and the printout FaltProf.TLF.
//
// The main window applies the user's level to it (SoloLectura): read-only, every change fails
// with the engine's read-only error, while viewing and printing still work.
#include <QDialog>
#include <functional>

#include "staff/FaltasPersonal.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class Field;
class TableDataset;
}  // namespace tav::data
namespace tav::ui {
class DbEdit;
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::staff {

class TFaltasProfesoresForm : public QDialog {
  Q_OBJECT
 public:
  // Opens the tables; throws the engine's error when one cannot be opened.
  explicit TFaltasProfesoresForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // Everything that depends on a chosen teacher hidden and the month's view closed.
  void FormActivate();
  // The teacher of this key chosen, as a choice in the look-up does.
  void ElegirProfesor(const QString& clave);
  // The teacher navigator's move: its new teacher becomes the chosen one.
  void ProfesoresDBNavigatorClick();
  // "Buscar": the staff searched by name; the one found becomes the chosen teacher.
  void BotonBuscarClick();
  void MesComboBoxChange();
  void IncluirPeriodoClick();
  void BorrarPeriodoClick();
  void BotonImprimirClick();

  // The chosen teacher's key, empty before any choice.
  const QString& ClaveElegida() const { return Clave; }

  // Today, as the new rows are dated with it; a test fixes it.
  std::function<QDate()> Hoy = [] { return QDate::currentDate(); };
  // How the period dialogs and the search are shown: modally unless a test answers them.
  MuestraDialogo MostrarDialogo;

  common::ContextoPrincipal& Principal;
  data::TableDataset* wwProfesTable;        // the current staff in key order, read-only
  data::TableDataset* wwProfesNombreTable;  // the same staff in name order, for the search
  data::TableDataset* wwFaltasProfTable;    // the chosen teacher's rows of the month
  data::TableDataset* wwFaltasProf2;        // all of them, for the totals

  QComboBox* wwEligeClaveProfeDBLookupComboDlg;
  QPushButton* BotonBuscar;
  ui::DbNavigator* ProfesoresDBNavigator;
  QLabel* NombreLabel;
  QComboBox* MesComboBox;
  QSpinBox* AnoEdit;
  QTabWidget* Paginas;
  QWidget* PaginaFaltas;
  ui::DbGrid* wwFaltasDBGrid;
  ui::DbNavigator* DBNavigator1;
  QGroupBox* DetallesGroupBox;
  QLabel* LabelFecha;
  ui::DbEdit *SustitucionEdit, *ObservacionesEdit;
  QPushButton *IncluirPeriodo, *BorrarPeriodo;
  QGroupBox *TotalesGroupBox, *HorasGroupBox;
  QLabel *CLTotLabel, *OCTotLabel, *CCTotLabel, *CLJusLabel, *OCJusLabel, *CCJusLabel;
  QPushButton *BotonImprimir, *BotonImprimirInforme, *BotonAyuda, *BotonCerrar2;
  QToolButton* BotonCerrar;

 private:
  void ConstruirCabecera(QWidget* cabecera);
  void ConstruirPaginaFaltas();
  void wwEligeClaveProfeDBLookupComboDlgChange();
  void wwFaltasProfTableAfterInsert();
  void wwFaltasProfTableFECHAValidate(data::Field& fecha);
  void wwFaltasProfTableFECHAChange(data::Field& fecha);
  void wwFaltasDBGridRowChanged();
  void GroupoTotales();
  void MostrarHorasDeClase();
  // The chosen teacher's planned hours of a weekday (1 Monday .. 7 Sunday): "CL" direct
  // teaching, "OC" posts and coordination, "CC" complementary.
  // LECTIVAS, COMPLEMENT, OTRAS and CARGOS of the current row from the teacher's hours of
  // weekday `dia`.
  void PonHorasDelDia(int dia);
  double Horas(int diaSemana, const char* clase) const;
  void MostrarElegido(bool visible);

  QString Clave;
  QList<QLabel*> HorasLabels;  // 6 weekdays x CL, OC, CC
};

}  // namespace tav::staff
