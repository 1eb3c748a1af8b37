#pragma once
// "Alumnos y Libros asignados": the pupils of a level and course against the books of the course,
// a mark where the pupil has the book and the count of each book at the foot; printed as
// "AlumLib.TLA" (TempALi0: the books' subjects; TempALi1: the pupils). A course holds at most 31
// book columns; books beyond them are named in a warning and left out.
#include <QDialog>

class QComboBox;
class QPushButton;
namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::services {

class TAlumnosLibrosAsignadosForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kColumnas = 31;

  explicit TAlumnosLibrosAsignadosForm(common::ContextoPrincipal& principal,
                                       QWidget* parent = nullptr);
  ~TAlumnosLibrosAsignadosForm() override;

  void ElegirNivel(const QString& nivel);
  void ElegirCurso(const QString& curso);
  void Imprimir();

  common::ContextoPrincipal& Principal;
  QComboBox* NivelBox;
  QComboBox* CursoBox;
  data::TableDataset* Tabla = nullptr;  // TempALi1
  ui::DbGrid* Rejilla;
  ui::DbNavigator* Navegador;
  QPushButton* BotonImprimir;
  QPushButton* BitBtn1;
  QPushButton* BotonCerrar;

 private:
  void MostrarRejilla(bool ver);
  QStringList asignaturas_;  // CODASIG of book i, for column Campo i
};

}  // namespace tav::services
