#pragma once
// "Faltas por Grupo": the absences of one group on one day. One row per pupil of the group, one
// column per subject of the course that some pupil of the group takes, and in each cell the
// absence code of that pupil, subject and day. The rows are copied from FALTASA into the scratch
// table TEMPFGRU of the workstation folder, edited there, and written back only by "&Guardar".
// Only teaching days can be loaded. Saving writes only the cells the user changed (see
// GuardaCeldas), so two teachers may record the same group and day, each his own period, and
// tells the user how many absences of how many pupils it saved. "Día completo" marks the current
// pupil absent in every lesson the teachers' timetable gives his group that weekday. The form's
// Tag is the access level of the menu entry: with 2 the grid can be edited but "&Guardar" stays
// hidden, so nothing reaches FALTASA.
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

namespace tav::absences {

struct CeldaFalta;

class TFaltasPorGrupoForm : public QDialog {
  Q_OBJECT
 public:
  explicit TFaltasPorGrupoForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TFaltasPorGrupoForm() override;

  // The handlers, as the controls call them.
  void ComboBoxNivelesChange();
  void CursoBoxEditChange();
  void BotonBuscarClick();
  void BotonGuardarClick();
  void BotonCancelarClick();
  void BotonCerrarClick();
  void BotonDiaCompletoClick();
  void OcultaControles();
  void MuestraControles();

  // The subject codes of the grid's columns, in order, and the scratch field of each.
  const QStringList& Asignaturas() const { return asignaturas_; }
  QString CampoDeAsignatura(const QString& asig) const;

  common::ContextoPrincipal& Principal;

  QLineEdit* TurnoEdit;
  QComboBox* ComboBoxNiveles;
  QComboBox* CursoBoxEdit;
  QComboBox* GrupoBoxEdit;
  ui::DateLineEdit* EditDate1;
  QToolButton* BotonBuscar;
  ui::DbNavigator* DBNavigator1;
  QPushButton* BotonDiaCompleto;
  ui::DbGrid* wwDBGrid1;
  QLabel* Label1;
  QPushButton* BotonGuardar;
  QPushButton* BotonCancelar;
  QToolButton* BotonCerrar;
  data::TableDataset* AlumAsigTable;
  data::TableDataset* wwTable1 = nullptr;  // TEMPFGRU, while a group is loaded

 protected:
  void reject() override;

 private:
  struct Seleccion {
    QString turno, nivel, curso, grupo;
    QDate dia;
    QString tncg() const { return turno + nivel + curso + grupo; }
  };

  bool QueAsignaturas();
  void CrearTablaFaltasGrupo();
  void CargaAlumnos();
  void ValidarTipo(data::Field& campo);
  // The cells of the subjects each pupil takes in the columns the user may change, with the code
  // each showed when loaded and the one it holds now.
  QList<CeldaFalta> Celdas() const;
  // Whether the user lets the changed cells go ("¿CANCELAR/SALIR sin Guardar ...?").
  bool DescartaCambios(const QString& pregunta);
  bool ColumnaPermitida(const QString& asig) const;
  void CierraTemporal();
  void ActivaSelectores(bool activos);
  QString RutaTemporal() const;

  Seleccion sel_;
  QStringList asignaturas_;  // subject codes of the columns
  QStringList campos_;       // their fields in TEMPFGRU, one for one
  QHash<QString, QHash<QString, QString>> cargados_;  // EXPED -> field -> code when loaded
};

}  // namespace tav::absences
