#pragma once
// "Libros y Alumnos ": the pupils of a level and course who have one of the course's books,
// printed as "LibAlum.TLA" (TempLiA0: the book; TempLiA1: the pupils).
#include <QDialog>
#include <QList>
#include <utility>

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

class TLibrosAlumnosForm : public QDialog {
  Q_OBJECT
 public:
  explicit TLibrosAlumnosForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TLibrosAlumnosForm() override;

  void ElegirNivel(const QString& nivel);
  void ElegirCurso(const QString& curso);
  void ElegirLibro(const QString& titulo);
  void Imprimir();

  common::ContextoPrincipal& Principal;
  QComboBox* NivelBox;
  QComboBox* CursoBox;
  QComboBox* LibroBox;
  data::TableDataset* Tabla = nullptr;  // TempLiA1
  ui::DbGrid* Rejilla;
  ui::DbNavigator* Navegador;
  QPushButton* BotonImprimir;
  QPushButton* BitBtn1;
  QPushButton* BotonCerrar;

 private:
  void MostrarRejilla(bool ver);
  QList<std::pair<QString, int>> libros_;  // title and number of the course's books
  int libro_ = 0;                          // the chosen book's number
};

}  // namespace tav::services
