#pragma once
// "Profesores. Faltas de Asistencia ": the absences of one teacher at a time, one row per day in
// FALTASP with the hours missed by kind, justification and cause, strike, substitution and
// remarks; the rows of one month at a time, the teacher's totals over the whole year, whole
// periods added and removed through the two period dialogs, and the printout FaltProf.TLF.
// A member of the attendance forms (TFaltasPersonalForm): only school days are recorded, and a
// day's hours come from the teacher's planned hours.
//
// The main window applies the user's level to it (SoloLectura): read-only, every change fails
// with the engine's read-only error, while viewing and printing still work.
#include "staff/TFaltasPersonalForm.h"

class QTabWidget;

namespace tav::data {
class Field;
}
namespace tav::ui {
class DbEdit;
}

namespace tav::staff {

DefinicionFaltasPersonal DefinicionFaltasProfesores();

class TFaltasProfesoresForm : public TFaltasPersonalForm {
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

  // The chosen teacher's key, empty before any choice.
  const QString& ClaveElegida() const { return Clave; }
  QString ClaveActual() const override { return Clave; }

  data::TableDataset* wwProfesNombreTable;  // the same staff in name order, for the search

  QComboBox* wwEligeClaveProfeDBLookupComboDlg;
  QTabWidget* Paginas;
  QWidget* PaginaFaltas;
  ui::DbEdit *SustitucionEdit, *ObservacionesEdit;
  QGroupBox *TotalesGroupBox, *HorasGroupBox;
  QLabel *CLTotLabel, *OCTotLabel, *CCTotLabel, *CLJusLabel, *OCJusLabel, *CCJusLabel;
  QPushButton* BotonImprimir;

 protected:
  void Totales() override { GroupoTotales(); }
  // LECTIVAS, COMPLEMENT, OTRAS and CARGOS of a period's day: whole hours, halves to the even
  // hour; a Sunday taught counts one hour.
  void RellenaHoras(data::TableDataset& falta, const QDate& dia) override;

 private:
  void ConstruirCabecera(QWidget* cabecera);
  void ConstruirPaginaFaltas();
  void wwEligeClaveProfeDBLookupComboDlgChange();
  void GroupoTotales();
  void MostrarHorasDeClase();
  // LECTIVAS, COMPLEMENT, OTRAS and CARGOS of the current row from the teacher's hours of
  // weekday `dia`.
  void PonHorasDelDia(int dia);
  // The chosen teacher's planned hours of a weekday (1 Monday .. 7 Sunday): "CL" direct
  // teaching, "OC" posts and coordination, "CC" complementary.
  double Horas(int diaSemana, const char* clase) const;
  void MostrarElegido(bool visible);

  QString Clave;
  QList<QLabel*> HorasLabels;  // 6 weekdays x CL, OC, CC
};

}  // namespace tav::staff
