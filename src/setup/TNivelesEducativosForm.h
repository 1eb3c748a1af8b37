#pragma once
// "Niveles Educativos, Cursos y Modalidades": the school's levels (NIVELES), the courses of the
// current level (NIVCUR) and the enrolment options of the current course with the modality each
// stands for (MODAL), as three chained grids under one navigator that serves the grid entered
// last.
//
// Keys: a course is filed under NIVCURSO, the level and course codes joined, made once when the
// course is first saved and kept if its code is edited afterwards; its modalities are filed under
// that same key (NIVCUR) followed by the option letter (NIVCUROPC). Deleting a course deletes its
// study-plan rows (not its modalities); deleting a level deletes its courses, modalities and the
// study-plan rows of its courses. Dependent rows go first, so a failure part-way never leaves a
// row whose parent is gone.
#include <QDialog>
#include <functional>

namespace tav::common {
class ContextoPrincipal;
}
class QLabel;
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

class TNivelesEducativosForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 80140;

  // Opens the three tables; throws the engine's error when one cannot be opened.
  explicit TNivelesEducativosForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TNivelesEducativosForm() override;

  // "&Guardar": posts the level, course and modality being edited, in that order; a modal form
  // then closes (shown inside another window it stays).
  void BotonOkClick();
  // "Imprimir": the template NIVELES.TLD.
  void SpeedButton3Click();

  tav::data::TableDataset* Niveles;
  tav::data::TableDataset* Cursos;
  tav::data::TableDataset* Modalidades;
  tav::ui::DbGrid* RejillaNiveles;
  tav::ui::DbGrid* RejillaCursos;
  tav::ui::DbGrid* RejillaModalidades;
  tav::ui::DbNavigator* Navegador;
  QPushButton* BotonOk;        // "&Guardar"
  QPushButton* BotonCancelar;  // "&Cerrar"; hidden by the organisation-document assistant
  QPushButton* BotonAyuda;
  QToolButton* BotonSalir;     // "salir"
  QToolButton* BotonImprimir;  // "Imprimir"

 private:
  // The constructor's steps, in order.
  void AbrirTablas();
  void ReglasDeCampos();
  void CrearRejillas();
  void CrearBotones();
  void Componer();
  void wwNivelesTableNIVELESValidate(tav::data::Field& campo);
  void wwCursosTableBeforePost();
  void wwModalidadesTableBeforePost();
  void wwModalidadesTableOPCIONValidate(tav::data::Field& campo);
  void wwCursosTableBeforeDelete();
  void wwNivelesTableBeforeDelete();
  void Cerrar();
  // The course key of the current course: the key it was saved under, or (a new course) the
  // one its codes make.
  QString ClaveCursoActual() const;

  common::ContextoPrincipal& Principal;
};

}  // namespace tav::setup
