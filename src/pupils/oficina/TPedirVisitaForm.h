#pragma once
// "Petición de Visitas/Entrevistas Padres": books a visit about one pupil. The attendees are
// gathered in TempViVa (the pupil, father, mother, a relative, teachers, the group's tutor); for
// a teacher among them the agenda of the chosen day (TempViAP, 44 quarter-hour slots) shows his
// lessons, the visits already booked with him and the offices taken. A double click on a slot
// and "Confirmar" store the visit and its attendees and offer the confirmation letter.
#include <QColor>
#include <QDate>

#include "pupils/oficina/Visitas.h"
#include "pupils/oficina/VisitasAlumnoBase.h"

class QCalendarWidget;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tav::ui {
class DbGrid;
}

namespace tav::pupils {

inline const QString kPlantillaCartaVisita = QStringLiteral("Inf_VisC.TLA");
// The colour of the subject and group cells of a slot with a lesson.
inline const QColor kColorClase = QColor(255, 234, 230);
// The refusals of a slot that is taken.
inline const QString kProfesorConClase =
    QStringLiteral("%1 tiene clase a las %2. Elija otra hora en la agenda.");
inline const QString kDespachoOcupado =
    QStringLiteral("El despacho %1 está ocupado a las %2. Elija otro despacho u otra hora.");

class TPedirVisitaForm : public VisitasAlumnoBase {
  Q_OBJECT
 public:
  explicit TPedirVisitaForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TPedirVisitaForm() override;

  // On show: the periods, today as the agenda date, the name search, then the pupil handed over.
  void FormActivate() override;

  void BitBtn1Click();  // "Padre"
  void BitBtn2Click();  // "Madre"
  void BitBtn6Click();  // "Alumno/a"
  void BitBtn8Click();  // "Familiar"
  void BitBtn4Click();  // "Profesor": the teacher chosen in the search dialog
  void BitBtn5Click();  // "Prof. Tutor"
  // The teacher of code `clave` added as relation "5" (what "Profesor" does after its dialog).
  void IncluirProfesor(const QString& clave);

  void AsisVaciaAfterScroll();
  void CalendarioMesClick(const QDate& dia);
  // A double click on the agenda's current slot.
  void DBGridAgendaProfeDblClick();
  void BitBtn9Click();  // "Confirmar"
  void BotonGuardarClick();
  // TempViC0 for the visit just stored, then the template.
  void ImprimirCartasConfirmacion();

  const visitas::Periodos& PeriodosHorario() const { return Periodos_; }
  QDate FechaAgenda() const { return FechaAgenda_; }
  int UltimaVisita() const { return UltimaVisita_; }

  data::TableDataset* AsisVacia;       // TempViVa
  data::TableDataset* AgendaProfes;    // TempViAP
  data::TableDataset* wwVisitasTable;  // VISITAS
  data::TableDataset* wwAsistentesTable;
  data::TableDataset* ProfesorTable;

  QPushButton *BitBtn1, *BitBtn2, *BitBtn6, *BitBtn8, *BitBtn4, *BitBtn5, *BitBtn9;
  ui::DbGrid* DBGridAsistentes;
  ui::DbNavigator* DBNavigatorAsistentes;
  QWidget* PanelAgenda;
  QCalendarWidget* CalendarioMes;
  ui::DbGrid* DBGridAgendaProfe;
  QLineEdit* EditDia;
  QLineEdit* EditHora;
  QLineEdit* EditDespachos;
  QSpinBox* SpinDespacho;
  QComboBox* ComboSolicitante;
  QPushButton* BotonGuardar;
  QPushButton* BotonCerrar2;

 protected:
  void AlumnoMostrado() override;

 private:
  QWidget* Centro_ = nullptr;
  void CrearTablaAsisVacia();
  void CrearTablaAgendaProfes();
  // Rebuilds the agenda and marks teacher `clave` on the agenda date.
  void CreaAgendaProfesTabla(const QString& clave);
  void MarcarProfesor(const QString& clave);
  void AsisVaciaAfterPost();
  void MostrarPanelSegunRelacion();
  bool HayRelacion(const QStringList& tipos) const;
  // The row of teacher `clave` among the attendees gathered (relation "5" or "6").
  bool BuscaProfesorIncluido(const QString& clave);
  void Incluir(const QString& tipo, const QString& nombre, const QString& clave = {});
  void IncluirFamilia(const QString& tipo, const char* apellidos, const char* nombre);
  void CrearTabla2(const QString& codigoSolicitante);
  // Refuses a slot on which an attending teacher has a lesson or whose office is taken.
  void ComprobarHueco() const;

  visitas::Periodos Periodos_;
  QDate FechaAgenda_;
  QString HoraElegida_;
  int UltimaVisita_ = 0;
};

}  // namespace tav::pupils
