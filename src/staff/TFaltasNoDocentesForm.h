#pragma once
// "Control de Asistencia Personal No Docente": the absences of the non-teaching staff (NODOCENT),
// one person at a time, one row per day in FALTASND counted in hours or whole days (7 hours);
// the month-by-month summary in days and personal-matter days (TemFNoD2), periods added and
// removed with the two period dialogs of the teachers' attendance, and the printout FaltND.TLF.
// A member of the attendance forms (TFaltasPersonalForm).
//
// Unlike the days of a teacher, any day may be recorded, weekends and holidays included. The
// user's level applies as to every data form: read-only, its tables refuse every change and its
// buttons that write are off (the summary, a scratch table of the workstation, is not touched).
#include <memory>

#include "staff/TFaltasPersonalForm.h"

namespace tav::data {
class Field;
}

namespace tav::staff {

DefinicionFaltasPersonal DefinicionFaltasNoDocentes();

class TFaltasNoDocentesForm : public TFaltasPersonalForm {
  Q_OBJECT
 public:
  // Opens the tables and makes the summary; throws the engine's error when one cannot be opened.
  explicit TFaltasNoDocentesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TFaltasNoDocentesForm() override;

  // "Buscar Profesor/a": the staff searched by name; the one found becomes current.
  void BotonBuscarClick();
  // Another person current (navigator, search): the rows of the month shown and the summary.
  void PersonaMostrada();
  // "&Guardar": the row being edited or inserted saved; otherwise nothing.
  void BotonOkClick();
  // The summary of the current person's rows of every date.
  void ActualizaEstad();

  // The summary's footer: days and personal-matter days of the whole year.
  double TotalDias() const { return TotalDias_; }
  int TotalMoscosos() const { return TotalMoscosos_; }
  QString ClaveActual() const override;

  // The summary, owned apart from the form's tables: the user's level does not reach it.
  std::unique_ptr<data::TableDataset> Resumen;

  ui::DbGrid* EstadGrid;
  QPushButton* BotonOk;

 protected:
  // Under the read-only level "&Guardar" is hidden, not only off: there is nothing to save.
  void showEvent(QShowEvent* e) override;
  void Totales() override { ActualizaEstad(); }

 private:
  void ConstruirCabecera(QWidget* cabecera);
  void ConstruirFaltas(QWidget* panel);
  void CrearTablaAux2();
  void CausaCambiada(data::Field& causa);

  double TotalDias_ = 0;
  int TotalMoscosos_ = 0;
};

}  // namespace tav::staff
