#pragma once
// "Comunicaciones de faltas": letters to the families of the pupils whose absences between two
// days reach the minimums chosen. The recount fills the work tables for a group or a pupil
// (GenerarTablasFaltas) and keeps in TEMPFA1 the pupils whose absence, lateness and expulsion
// periods inside the range are each at least the minimum typed (with "todos" ticked, every pupil
// of the group instead, those without absences after the others). The grid shows them; a print
// copies the pupil chosen, or all of them, into TEMPFA3 and runs the letter of the model chosen
// (CARFAL1.TLF to CARFAL6.TLF, captions from DOC.INI). With nobody in the list the print says so
// instead of printing a letter with no data.
//
// The list printed is always the one the conditions on the screen give: a print after the
// selection, the days, the minimums or "todos" changed since the last recount counts again first,
// so that a minimum set after the recount is never ignored and no family is told of fewer
// absences than the minimum asked for.
#include <QDate>
#include <QDialog>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DateLineEdit;
class DbGrid;
}  // namespace tav::ui

namespace tav::absences {

class TCartFaltDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TCartFaltDlg(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TCartFaltDlg() override;

  void FormCreate();
  void NivelComboChange();
  void CursoEditChange();
  void CheckBoxTodosClick();
  void MinimoChange(int valor);
  void NExpEditChange();
  void BRecuentoClick();
  void BImprimirClick();
  void BImprimirTodasClick();

  common::ContextoPrincipal& Principal;
  QLineEdit* TurnoEdit;
  QComboBox* NivelCombo;
  QComboBox* CursoEdit;
  QComboBox* GrupoEdit;
  QLineEdit* NExpEdit;
  ui::DateLineEdit* DesdeEditDate;
  ui::DateLineEdit* HastaEditDate;
  QSpinBox* MinFalt;
  QSpinBox* MinRet;
  QSpinBox* MinExp;
  QCheckBox* CheckBoxTodos;
  QButtonGroup* RadioGroup1;  // model n - 1
  QPushButton* BRecuento;
  QPushButton* BImprimir;
  QPushButton* BImprimirTodas;
  QPushButton* CancelBtn;
  ui::DbGrid* DBGrid1;
  // TEMPFA1 of the workstation folder, in the order of ORDEN until the first recount of every
  // pupil, in the order of EXPED from then on.
  data::TableDataset* TFalt1;

 private:
  // The constructor's steps, in order.
  QGroupBox* CrearSeleccion();
  QGroupBox* CrearIntervalo();
  void CrearRecuento();
  QGroupBox* CrearMinimos();
  QGroupBox* CrearTodos();
  QGroupBox* CrearModelo();
  void CrearBotones();
  void CrearRejilla();
  void Componer(QGroupBox* cajaSeleccion, QGroupBox* cajaIntervalo, QGroupBox* cajaMinimos,
                QGroupBox* cajaTodos, QGroupBox* cajaModelo);
  void Conectar();
  // TEMPFA3 made anew with the pupil chosen in the grid, or with every pupil of the list in its
  // order, then the letter of the model chosen.
  void ImprimeCartas(bool todas);
  // What a recount depends on, as the controls hold it now.
  struct Condiciones {
    QString turno, nivel, curso, grupo, exped;
    QDate desde, hasta;
    int minFalt = 0, minRet = 0, minExp = 0;
    bool todos = false;
    bool operator==(const Condiciones&) const = default;
  };
  Condiciones CondicionesActuales() const;
  // The recount of the conditions on the screen; false when it was refused (and said why).
  bool Recuento();
  bool OrdenExpediente = false;
  // The conditions of the list shown; none before the first recount.
  std::optional<Condiciones> Contado;
};

}  // namespace tav::absences
