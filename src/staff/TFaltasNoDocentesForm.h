#pragma once
// "Control de Asistencia Personal No Docente": the absences of the non-teaching staff (NODOCENT),
// one person at a time, one row per day in FALTASND counted in hours or whole days (7 hours);
// the month-by-month summary in days and personal-matter days (TemFNoD2), periods added and
// removed with the two period dialogs of the teachers' attendance, and the printout FaltND.TLF.
//
// Unlike the days of a teacher, any day may be recorded, weekends and holidays included. The
// user's level applies as to every data form: read-only, its tables refuse every change and its
// buttons that write are off (the summary, a scratch table of the workstation, is not touched).
#include <QDialog>
#include <functional>
#include <memory>

#include "staff/FaltasPersonal.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class Field;
class TableDataset;
}  // namespace tav::data
namespace tav::ui {
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::staff {

class TFaltasNoDocentesForm : public QDialog {
  Q_OBJECT
 public:
  // Opens the tables and makes the summary; throws the engine's error when one cannot be opened.
  explicit TFaltasNoDocentesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TFaltasNoDocentesForm() override;

  // "Buscar Profesor/a": the staff searched by name; the one found becomes current.
  void BotonBuscarClick();
  // Month or year changed: the current person's rows of that month.
  void MesComboBoxChange();
  // Another person current (navigator, search): the rows of the month shown and the summary.
  void PersonaMostrada();
  void IncluirPeriodoClick();
  void BorrarPeriodoClick();
  // "&Guardar": the row being edited or inserted saved; otherwise nothing.
  void BotonOkClick();
  void BotonImprimirInformeClick();
  // The summary of the current person's rows of every date.
  void ActualizaEstad();

  // The summary's footer: days and personal-matter days of the whole year.
  double TotalDias() const { return TotalDias_; }
  int TotalMoscosos() const { return TotalMoscosos_; }
  QString ClaveActual() const;

  // Today, as the new rows are dated with it; a test fixes it.
  std::function<QDate()> Hoy = [] { return QDate::currentDate(); };
  // How the period dialogs and the search are shown: modally unless a test answers them.
  MuestraDialogo MostrarDialogo;

  common::ContextoPrincipal& Principal;
  data::TableDataset* wwNoDocentesTable;  // the staff in name order
  data::TableDataset* wwFaltasNDTable;    // the person's rows of the month
  data::TableDataset* Faltas2;            // all of them, for the summary
  // The summary, owned apart from the form's tables: the user's level does not reach it.
  std::unique_ptr<data::TableDataset> Resumen;

  QPushButton* BotonBuscar;
  ui::DbNavigator* ProfesoresDBNavigator;
  QLabel* NombreLabel;
  QPushButton* BotonImprimirInforme;
  QToolButton* BotonCerrar;
  QComboBox* MesComboBox;
  QSpinBox* AnoEdit;
  ui::DbNavigator* DBNavigator1;
  QGroupBox* DetallesGroupBox;
  QLabel* LabelFecha;
  ui::DbGrid* wwFaltasDBGrid;
  QPushButton *IncluirPeriodo, *BorrarPeriodo;
  ui::DbGrid* EstadGrid;
  QPushButton *BotonOk, *BotonCerrar2;

 protected:
  // Under the read-only level "&Guardar" is hidden, not only off: there is nothing to save.
  void showEvent(QShowEvent* e) override;

 private:
  void ConstruirCabecera(QWidget* cabecera);
  void ConstruirFaltas(QWidget* panel);
  void CrearTablaAux2();
  void wwFaltasNDTableAfterInsert();
  void wwFaltasNDTableCAUSAChange(data::Field& causa);
  void wwFaltasDBGridRowChanged();

  double TotalDias_ = 0;
  int TotalMoscosos_ = 0;
};

}  // namespace tav::staff
