#pragma once
// "Asignaturas por Niveles y Cursos": the study plan (ASIGCUR) of one level and course, chosen in
// two drop-down lists: one row per subject with its order, area, department, groups, hours, what
// it counts for, and its role in each enrolment option A to J ("C"/"c" common, "O", "E", "M" in
// either case optional, blank not in the option).
//
// Rows are keyed by NIV_CUR (level and course joined) and NIVCURASIG (NIV_CUR and the subject).
// The order is ORDEN, 1 upward: a course whose rows lack it is numbered in stored order when it
// is chosen, the arrows swap a row with its neighbour, and "&Guardar" numbers the rows as shown.
//
// The form's Tag (a dynamic property set by the main window) carries the user's level: above 0
// the copy of a study plan is not offered.
#include <QDialog>
#include <QSet>
#include <functional>

namespace tav::common {
class ContextoPrincipal;
}
class QComboBox;
class QPushButton;
class QToolButton;
namespace tav::data {
class Field;
class TableDataset;
}  // namespace tav::data
namespace tav::ui {
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::setup {

class TAsignatCursosForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 80144;

  // FormCreate: the level codes, the subject codes (loaded once), the tables. Throws the
  // engine's error when a table cannot be opened.
  explicit TAsignatCursosForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TAsignatCursosForm() override;

  // The activation handler: the buttons that lead to other entries follow the user's rights.
  void FormActivate();
  // A level chosen: its courses in the course box; the working controls hidden.
  void NivelBoxChange();
  // A course chosen (CursoBoxEditChange): the course's rows, numbered if need be.
  void CursoBoxEditChange();
  // The arrows: the current row changes places with the one above or below it.
  void SubirClick();
  void BajarClick();
  // "&Guardar": numbers the rows as shown, saves a row being edited, closes a modal form.
  void GuardarClick();
  // "Imprimir": the whole study plan through TempAsig and ASIGCUR.TLD.
  void ImprimirClick();
  void ModalidadesClick();
  void AreasClick();
  void CopiarClick();

  // The level passed by the main window (0 full access, 2 read-only).
  int Tag() const;
  // The key of the level-course shown; empty while none is.
  const QString& ClaveCurso() const { return ClaveCurso_; }

  QComboBox* NivelBox;
  QComboBox* CursoBox;
  tav::data::TableDataset* Plan;
  tav::data::TableDataset* Asignaturas;  // drop-downs and the subject's name
  tav::data::TableDataset* Areas;
  tav::data::TableDataset* Departamentos;
  tav::ui::DbGrid* Rejilla;
  tav::ui::DbNavigator* Navegador;
  QToolButton* BotonSubir;
  QToolButton* BotonBajar;
  QPushButton* BotonModalidades;  // "Modalidades y Opciones"
  QPushButton* BotonAreas;        // "Áreas"
  QPushButton* BotonCopiar;       // "Copiar Plan Estudios"
  QPushButton* BotonGuardar;
  QPushButton* BotonCancelar;  // "&Cerrar"
  QPushButton* BotonAyuda;
  QToolButton* BotonSalir;
  QToolButton* BotonImprimir;

 private:
  // The constructor's steps, in order.
  void CrearSelectores();
  void AbrirTablas();
  void AbrirPlan();
  void CrearRejilla();
  void CrearBotones();
  void Conectar();
  void Componer();
  void IntercambiaOrden(quint32 actual, int orden, quint32 vecino, int nuevo);
  void wwAsignatCursosTableCODASIGValidate(tav::data::Field& campo);
  void wwAsignatCursosTableOPCValidate(tav::data::Field& campo);
  void wwAsignatCursosTableBeforePost();
  void MostrarControles(bool visibles);
  // Writes 1, 2, 3 … into ORDEN of the rows, in the order given (record numbers).
  void Numerar(const QList<quint32>& filas);
  QList<quint32> FilasMostradas() const;
  void Cerrar();

  common::ContextoPrincipal& Principal;
  QString ClaveCurso_;
  QSet<QString> ListaAsignaturas_;
  bool Numerando_ = false;
};

}  // namespace tav::setup
