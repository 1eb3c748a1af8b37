#pragma once
// "Disciplina de alumnos": the discipline incidents of one pupil at a time (DISCIPLI), with the
// summary of leves, graves and files, the standard descriptions to copy from, the twelve
// documents about an incident or the pupil, and the disciplinary files started from an incident.
//
// Opened from the main window (no pupil handed over: the name search runs first) or from the
// pupil record with the pupil's number in ExpedActual, on which it stays. The form's "Tag" is the
// level it was opened with; the disciplinary-files form it opens gets the same rule.
#include <QStringList>
#include <functional>

#include "absences/Disciplina.h"
#include "pupils/Pupils.h"

class QComboBox;
class QPushButton;

namespace tav::ui {
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbMemo;
}  // namespace tav::ui

namespace tav::absences {

class TDisciplinaForm : public pupils::FormularioPorAlumno {
  Q_OBJECT
 public:
  // Opens the tables; throws the engine's error when one cannot be opened.
  explicit TDisciplinaForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // The activation: summary; unless a print was started, the hand-over pupil or the name search
  // (cancelled: the pupil of the shared context, or nobody); then the pupil's last incident.
  void FormActivate() override;

  void BotonBuscarClick() override;
  void BotonBusquedaSecuencialClick() override;
  void BotonBuscarPorNombreClick() override;
  // "&Guardar": the current incident stored; with none, a new one dated today.
  void BotonGuardarClick();
  // "Descripción": a standard description chosen in the catalogue replaces the incident's.
  void BitBtn1Click();
  // "&detalles": the comment of the incident in the text editor.
  void BotonTotalesClick();
  void BotonImprimirClick();
  void BotonIniciarExpedienteClick();
  void BotonExpedienteClick();

  // The summary shown now.
  const ResumenDisciplina& Resumen() const { return Resumen_; }

  // How the form shows the dialogs it opens (the searches, the catalogue, the files form):
  // modally unless replaced; a test answers them here. The dialog is deleted afterwards.
  std::function<int(QDialog&)> MostrarDialogo;

  data::TableDataset* wwDisciplinaTable;
  data::TableDataset* wwAlumAsigTable;
  data::TableDataset* wwAsigNomTable;

  ui::DbNavigator* DBNavigator1;  // the pupils' navigator
  QWidget* PanelIncidencias;
  ui::DbGrid* wwDBGrid1;
  ui::DbDateEdit* FechaEdit;
  ui::DbEdit* HoraEdit;
  ui::DbComboBox* wwDBProfesComboBox;
  ui::DbComboBox* wwDBAsigComboBox;
  ui::DbMemo* DescripcionMemo;
  ui::DbMemo* SancionMemo;
  ui::DbComboBox* wwDBComboBox1;
  QComboBox* ComboBoxImpresion;
  QPushButton *BotonImprimir, *BotonTotales, *BitBtn1, *BotonGuardar, *BotonCerrar2;
  QPushButton *BotonExpediente, *BotonIniciarExpediente;
  ui::DbNavigator* DBNavigator2;
  QLabel *LevesLabel, *GravesLabel, *ExpedientesLabel;

 private:
  void ConstruirIncidencias();
  void AlumnoMostrado();
  void AlumnoMovido() override;
  void CrearListaAsignaturas();
  void RecontarResumen();
  void ActivarIniciarExpediente();
  void AbrirExpedientes(const QString& numero, bool soloLectura);
  void LlenarTempDis(bool todas);
  int Mostrar(QDialog* dialogo);

  ResumenDisciplina Resumen_;
  bool Imprimiendo = false;
  bool PorEntrega = false;
};

}  // namespace tav::absences
