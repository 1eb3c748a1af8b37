#pragma once
// What the attendance forms of the teachers (TFaltasProfesoresForm, FALTASP) and of the
// non-teaching staff (TFaltasNoDocentesForm, FALTASND) share, told apart by a definition: the
// tables of the people and of their absences, the heading's person controls, the month and year
// shown, the details of a row (date, its weekday, the marks, the cause), the rows' grid and
// navigator, whole periods added and removed through the two period dialogs, and the printout.
// Each form adds its own layout and what only it has: the teachers' hours of class and totals,
// the staff's monthly summary.
//
// A new row is dated today and its marks are off; every row saved follows AntesDeGuardar with
// the current person's key, and the person's totals are made again after it.
#include <QDialog>
#include <QList>
#include <QSize>
#include <QString>
#include <QVector>
#include <functional>
#include <utility>

#include "staff/FaltasPersonal.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
class DbNavigator;
class SearchDialog;
}  // namespace tav::ui

namespace tav::staff {

struct DefinicionFaltasPersonal {
  QString objeto;  // the form's object name
  QString titulo;
  QSize tamano;
  int ayuda = 0;  // the help context of "&Ayuda", where the form has the button

  QString tablaPersonas;   // NODOCENT, PROFESOR
  QString ordenPersonas;   // the tag the navigator walks
  QString nombrePersonas;  // the datasets' object names
  bool soloActuales = false;  // only the people with PROFACTUAL
  QString tablaFaltas;        // FALTASND, FALTASP
  QString nombreFaltas;       // the rows of the month shown
  QString nombreTodas;        // all the person's rows, for the totals

  bool conNoDocentes = false;     // the causes of the non-teaching staff too ("G", "H")
  bool soloDiasLectivos = false;  // rows on school days only; a period skips the other days
  bool causaSoloJustificada = false;  // a period keeps its cause only for justified absences

  // The check boxes of the details, field and caption, two to a row from row `filaMarcas` of
  // the details' grid; the cause follows them.
  QList<std::pair<const char*, const char*>> marcas;
  int filaMarcas = 1;

  QString textoBuscar, textoInforme, textoIncluir, textoBorrar;
  bool nombreGrande = false;  // the person's name two points larger

  // The printout: the person's card, the lines' table with its fields, and the template.
  QString fichaInforme, lineasInforme, plantilla;
  QVector<dbf::FieldDef> camposInforme;
  std::function<void(const data::TableDataset& falta, data::TableDataset& linea)> lineaInforme;
};

class TFaltasPersonalForm : public QDialog {
  Q_OBJECT
 public:
  // Opens the tables; throws the engine's error when one cannot be opened.
  TFaltasPersonalForm(common::ContextoPrincipal& principal, DefinicionFaltasPersonal def,
                      QWidget* parent = nullptr);
  ~TFaltasPersonalForm() override;

  // The key of the person whose rows are shown; empty when there is none.
  virtual QString ClaveActual() const = 0;
  // Month or year changed: the person's rows of that month.
  void MesComboBoxChange();
  void IncluirPeriodoClick();
  void BorrarPeriodoClick();
  // The printout of the current person's rows of every date.
  void BotonImprimirClick();

  // Today, as the new rows are dated with it; a test fixes it.
  std::function<QDate()> Hoy = [] { return QDate::currentDate(); };
  // How the period dialogs and the search are shown: modally unless a test answers them.
  MuestraDialogo MostrarDialogo;

  const DefinicionFaltasPersonal Definicion;
  common::ContextoPrincipal& Principal;
  data::TableDataset* Personas;  // read-only
  data::TableDataset* Faltas;    // the person's rows of the month
  data::TableDataset* Todas;     // all of them, for the totals

  QPushButton* BotonBuscar;
  ui::DbNavigator* ProfesoresDBNavigator;
  QLabel* NombreLabel;
  QComboBox* MesComboBox;
  QSpinBox* AnoEdit;
  QPushButton* BotonImprimirInforme;
  QToolButton* BotonCerrar;
  ui::DbNavigator* DBNavigator1;
  QGroupBox* DetallesGroupBox;
  QLabel* LabelFecha;
  ui::DbGrid* wwFaltasDBGrid;
  QPushButton *IncluirPeriodo, *BorrarPeriodo;
  QPushButton* BotonAyuda = nullptr;  // where the form has one
  QPushButton* BotonCerrar2;

 protected:
  // The person's totals, made again after a row is saved or a period removed.
  virtual void Totales() = 0;
  // A day of a period: the fields the form fills before the marks (the teachers' hours).
  virtual void RellenaHoras(data::TableDataset& falta, const QDate& dia);
  // The label under the grid's current row: its weekday, or nothing.
  void FilaCambiada();
  // Shows the search over the people (modally, or as a test answers it); the dialog's result.
  int MuestraBusqueda(ui::SearchDialog* dialogo);

  // The shared controls, each made in `padre` where and when the form's layout wants it (the
  // order they are made in is the order the Tab key visits them).
  void CreaPersona(QWidget* padre);   // BotonBuscar, ProfesoresDBNavigator, NombreLabel
  void CreaMes(QWidget* padre);       // MesComboBox, AnoEdit
  void CreaInforme(QWidget* padre);   // BotonImprimirInforme, BotonCerrar
  void CreaRejilla(QWidget* padre);   // wwFaltasDBGrid (its columns are the form's)
  void CreaNavegador(QWidget* padre); // DBNavigator1
  // DetallesGroupBox with the date and its weekday in row 0 of `Detalles`.
  void CreaDetalles(QWidget* padre);
  // The marks, two to a row from row `filaMarcas`; the cause in the row after them (FilaCausa).
  void CreaMarcas();
  void CreaCausa();
  void CreaPeriodos(QWidget* padre);  // IncluirPeriodo, BorrarPeriodo
  void CreaAyuda(QWidget* padre);     // BotonAyuda
  void CreaCerrar(QWidget* padre);    // BotonCerrar2

  QGridLayout* Detalles = nullptr;  // the details' grid, for each form's own controls
  int FilaCausa = 0;                // the row of the details holding the cause

 private:
  void FaltasAfterInsert();
};

}  // namespace tav::staff
