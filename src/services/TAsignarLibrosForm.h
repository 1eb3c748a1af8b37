#pragma once
// "Asignar Libros ": gives every pupil of a level and course the textbooks of the subjects the
// pupil takes, as billing lines and copies out of stock, or takes them all back
// (services/AsignacionLibros.h). At the read-only level neither run is offered; Esc only closes.
#include <QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
namespace tav::common {
class ContextoPrincipal;
}

namespace tav::services {

struct TrabajoLibros;

class TAsignarLibrosForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAsignarLibrosForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void ElegirNivel(const QString& nivel);
  void ElegirCurso(const QString& curso);
  void Asignar();  // "A&signar"
  void Anular();   // "A&nular asignación"

  common::ContextoPrincipal& Principal;
  QComboBox* NivelBoxEdit;
  QComboBox* CursoBoxEdit;
  QLabel* Label2;
  QPushButton* BotonGuardar;
  QPushButton* BAnular;
  QProgressBar* BarraProceso;
  QPushButton* BitBtn1;
  QPushButton* BotonCerrar;

 private:
  int Contar() const;  // pupils of the selection
  int Ejecutar(const TrabajoLibros& trabajo);  // with the progress bar, one step per book
  QString nivel_, curso_;  // the selection, without surrounding blanks
};

}  // namespace tav::services
