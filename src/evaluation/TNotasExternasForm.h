#pragma once
// "Notas de cursos anteriores en otros Centros": for one pupil at a time, the courses he took at
// other schools (NOT_OUT: year, level, course, school) and, under the course chosen, the final
// grades of each subject in the ordinary and extraordinary calls (NOT_OUT2). The previous-course
// average counts these grades.
#include <QStringList>
#include <functional>
#include <memory>

#include "evaluation/NucleoNotas.h"
#include "evaluation/BusquedasAlumno.h"

class QPushButton;

namespace tav::ui {
class DbGrid;
}

namespace tav::evaluation {

inline const QString kCursoObligado = QStringLiteral("Es obligado indicar el AÑO, el NIVEL y el CURSO");
inline const QString kCursoConNotas =
    QStringLiteral("No es posible borrar un curso que tiene Asignaturas y/o Notas");
inline const QString kCursoRepetido =
    QStringLiteral("Ya existe un curso con ese AÑO, NIVEL y CURSO para el alumno/a");
inline const QString kCursoConNotasNoCambia = QStringLiteral(
    "No es posible cambiar el AÑO, el NIVEL o el CURSO de un curso que tiene Asignaturas y/o "
    "Notas");
inline const QString kSinAsignatura =
    QStringLiteral("No es posible crear un registro sin ASIGNATURA");
inline const QString kAprobadaOrdinaria =
    QStringLiteral("Asignatura aprobada en Conv. Ordinatria!");

class TNotasExternasForm : public BusquedasAlumno {
  Q_OBJECT
 public:
  explicit TNotasExternasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TNotasExternasForm() override;

  void BitBtn1Click();  // "&Guardar": stores the rows being edited and closes
  void BitBtn3Click();  // "C&entros"

  // The pupil shown changed: his course rows, and the lists of the first one.
  void wwAlumnosTableAfterScroll();
  // The course row's level changed: the courses of that level (its course emptied when absent).
  void NotasExternas1NIVELChange();

  // What the form holds for the course row last selected.
  const QStringList& Asignaturas() const { return asignaturas_; }
  const EscalaNotas& Escala() const { return escala_; }
  // The courses offered for the course row's level.
  const QStringList& Cursos() const { return cursos_; }

  // How the form shows the schools form (exec unless replaced by a test).
  std::function<void(QDialog*)> MostrarDialogo;

  data::TableDataset* AsignaturasTabla;
  data::TableDataset* ColegiosTabla;
  data::TableDataset* NotasExternas1;  // NOT_OUT
  data::TableDataset* NotasExternas2;  // NOT_OUT2

  QLabel* LabelNombre;  // the pupil panel's name
  ui::DbGrid* wwDBGrid2;  // courses
  ui::DbNavigator* wwDBNavigator3;
  QPushButton* BitBtn3;
  ui::DbGrid* wwDBGrid1;  // subjects and grades
  ui::DbNavigator* wwDBNavigator2;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QPushButton* BitBtn4;  // "&Ayuda"

 private:
  void AbrirTablas();
  QWidget* CrearCursos();
  QWidget* CrearAsignaturas();
  void Buscar(const std::function<bool()>& busqueda, bool porNombre) override;
  void AlumnoMovido() override { wwAlumnosTableAfterScroll(); }
  void SeleccionaCursos();
  void seleccionaAsignaturasNotas(bool conEscala);
  void MuestraDatosAlumno(bool si);
  void GuardaCursoEditado();
  QString Curso(const char* campo) const;
  void CompruebaOrdinaria(const QString& valor) const;
  void CompruebaExtraordinaria(const QString& valor) const;
  QString TextoNotaExterna(const QString& codigo) const;

  QStringList asignaturas_, cursos_;
  EscalaNotas escala_;
};

}  // namespace tav::evaluation
