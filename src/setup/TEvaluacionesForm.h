#pragma once
// "Definición de Evaluaciones": the evaluations of each level (EVALUACI), each with its type, and
// for each evaluation the date it is held in each course of the level with the two flags that
// open grade entry (EVALDATE). The date rows hang from their evaluation by its key NIVELCLAVE
// (level filled to 5 characters, then the code): renaming an evaluation takes its dates along,
// deleting it deletes them. Closing the form warns when some level lacks a final ordinary
// evaluation, which the grade processes need.
#include <QString>
#include <QStringList>

#include "common/TFamiliaCodigosForm.h"

class QComboBox;
class QLabel;
namespace tav::data {
class Databases;
}

namespace tav::setup {

class TEvaluacionesForm : public common::TFamiliaCodigosForm {
  Q_OBJECT
 public:
  // Throws the engine's error when EVALUACI, EVALDATE or NIVELES cannot be opened.
  explicit TEvaluacionesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  // Runs the check of the final ordinary evaluations, after the form has disappeared.
  ~TEvaluacionesForm() override;

  // The code of the levels table's current row (the level chosen).
  QString Nivel() const;

  // Activation: without levels, the error and the form closes; otherwise the first level.
  void FormActivate();
  // A level chosen in the level box.
  void NivelElegido(int indice);
  // The focus left the evaluations grid: an evaluation being edited is saved.
  void SalirRejillaEvaluaciones();
  // The focus entered the dates grid: its course list is read for the level.
  void EntrarRejillaFechas();
  // "&Guardar": the evaluation, then the date row; the OK kind then closes the form.
  void GuardarClick() override;
  void CancelarClick() override;

  tav::data::TableDataset* Evaluaciones;  // the family's table: EVALUACI of the level chosen
  tav::data::TableDataset* Fechas;        // EVALDATE of the current evaluation
  tav::data::TableDataset* Niveles;       // NIVELES, on the level chosen
  QComboBox* ComboNivel;
  tav::ui::DbGrid* RejillaFechas;
  tav::ui::DbNavigator* NavegadorFechas;
  QStringList ListaNiveles;
  QStringList CursosNivel;  // what the course drop-down offers

 private:
  void EnlazarFechas();
  void ComprobarClave(const tav::data::Field& campo) const;
  void AntesDeEditar();
  void AntesDeGuardarEvaluacion();
  void DespuesDeGuardarEvaluacion();
  void AntesDeBorrarEvaluacion();
  void AntesDeGuardarFecha();
  void MoverFechas(const QString& anterior, const QString& nueva);
  void ColumnasFechas();

  QString ClaveAnterior_;         // CLAVE of the evaluation being edited, as it was saved
  QString NivelAnterior_;         // and its NIVEL
  QString ClaveEnlace_;           // NIVELCLAVE of the evaluation whose dates are shown
  bool fechasDeLaFila_ = false;   // the evaluation being saved is the one whose dates are shown
  bool guardandoFecha_ = false;   // a date row is being saved (it saves its evaluation first)
  bool enlacePendiente_ = false;  // the dates follow their evaluation once that row is saved
};

// The first level of NIVELES, in code order, that has no evaluation in EVALUACI of type exactly
// "O" (an "OFC" does not count); empty when every level has one.
QString NivelSinFinalOrdinaria(const tav::data::Databases& bases);

}  // namespace tav::setup
