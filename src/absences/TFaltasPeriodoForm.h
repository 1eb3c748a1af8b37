#pragma once
// "Faltas por intervalo temporal": the absences of one group in one subject over fifteen
// consecutive days, one row per pupil and one column per day, each cell an absence code. The
// rows are copied from FALTASA into the scratch table TempFPer of the workstation, edited there
// and written back only by "&Guardar", the changed cells only (GuardaCeldas), which then says how
// many absences of how many pupils it saved; days that are not school days are greyed and take
// no code.
#include <QDate>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class Field;
class TableDataset;
}  // namespace tav::data
namespace tav::ui {
class DateLineEdit;
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::common {
class CalendarioLectivo;
}

namespace tav::absences {

using common::CalendarioLectivo;
struct CeldaFalta;

// The number of days the grid shows from the chosen one on.
inline constexpr int kDiasPeriodo = 15;

// One day column of the grid.
struct DiaPeriodo {
  QDate dia;
  QString campo;     // "d" + yyyymmdd: the scratch field
  QString etiqueta;  // "Lun. 5"
  bool lectivo = false;
};

// The fifteen columns from `desde` on, each with its school-day test.
QList<DiaPeriodo> DiasDelPeriodo(const QDate& desde, const CalendarioLectivo& lectivos);

class TFaltasPeriodoForm : public QDialog {
  Q_OBJECT
 public:
  explicit TFaltasPeriodoForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TFaltasPeriodoForm() override;

  void ComboBoxNivelesChange();
  void CursoBoxEditChange();
  // The subjects of the chosen level and course, when the list takes the focus.
  void ComboBoxAsigEnter();
  // Loads the grid: the group's pupils with their codes of the subject over the fifteen days.
  void BotonBuscarClick();
  // Writes the cells of the school days back to FALTASA.
  void BotonGuardarClick();
  // Drops the grid without saving.
  void BotonCancelarClick();

  void OcultaControles();
  void MuestraControles();

  const QList<DiaPeriodo>& Dias() const { return Dias_; }
  // The form's Tag: 2 when the user may only read (the grid is shown but never saved).
  int Tag() const;

  common::ContextoPrincipal& Principal;

  QLineEdit* TurnoEdit;
  QComboBox* ComboBoxNiveles;
  QComboBox* CursoBoxEdit;
  QComboBox* GrupoBoxEdit;
  QComboBox* ComboBoxAsig;
  ui::DateLineEdit* EditDate1;
  QToolButton* BotonBuscar;
  ui::DbNavigator* DBNavigator1;
  ui::DbGrid* wwDBGrid1;
  QLabel* Label1;
  QPushButton* BotonGuardar;
  QPushButton* BotonCancelar;
  QPushButton* BotonAyuda;
  QToolButton* BotonCerrar;

  data::TableDataset* wwAsigCurTable;
  data::TableDataset* AlumAsigTable;
  // The scratch table while a grid is loaded; null otherwise.
  data::TableDataset* wwTable1 = nullptr;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void reject() override;

 private:
  QWidget* CrearSelectores();
  void CrearTablaFaltasGrupoPer();
  void CerrarTemporal();
  // Drops the grid and goes back to choosing, without a question.
  void CerrarGrid();
  void HabilitarSelectores(bool si);
  void PrepararColumnas();
  // The checks of a value stored in a day field, typed or loaded.
  void ValidarTipo(data::Field& campo);
  // Whether the pupil of the scratch row takes the chosen subject.
  bool CursaAsignatura(const QString& cadenaAsig) const;
  const DiaPeriodo* DiaDeCampo(const QString& campo) const;
  // The school-day cells of the pupils who take the subject, with the code each showed when
  // loaded and the one it holds now.
  QList<CeldaFalta> Celdas() const;
  // Whether the user lets the changed cells go (nothing changed: yes without asking).
  bool DescartaCambios(const QString& pregunta);

  QString Turno_, Nivel_, Curso_, Grupo_, Asig_;
  QDate Desde_;
  QList<DiaPeriodo> Dias_;
  std::unique_ptr<CalendarioLectivo> Lectivos_;
  QHash<QString, QHash<QString, QString>> Cargados_;  // EXPED -> day field -> code when loaded
};

}  // namespace tav::absences
