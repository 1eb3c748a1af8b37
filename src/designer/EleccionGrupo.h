#pragma once
// The shift, level, course and group boxes that both selection dialogs of the designed reports
// share: the levels of NIVELES, the courses of the chosen level (NIVCUR) and the groups that have
// pupils in the chosen shift, level and course (ALUMNOS). Lists are filled from the tables'
// values, never from filter texts, so a code with any character in it is found as it is.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::designer {

// The text of a box without its trailing blanks, cut to `ancho` characters.
QString TextoCortado(const QString& texto, int ancho);

class EleccionGrupo : public QObject {
 public:
  // Makes the four boxes on `dialogo` (TurnoEdit, NivelCombo, CursoEdit, GrupoEdit: the shift
  // takes 10 characters, the others are editable lists) as the rows "Turno", "Nivel", "Curso"
  // and "Grupo" of `filas`, and fills the levels.
  EleccionGrupo(const common::ContextoPrincipal& principal, QWidget* dialogo, QFormLayout* filas);

  QLineEdit* Turno;
  QComboBox* Nivel;
  QComboBox* Curso;
  QComboBox* Grupo;

  // Told after a change of level, with the level (empty: none): the report cards offer the
  // level's evaluations.
  std::function<void(const QString& nivel)> AlCambiarNivel;

  // The level's course list filled, a course typed before that is not in it cleared, the group
  // list emptied; with no level, course and group disabled.
  void NivelComboChange();
  // The groups with pupils of the shift, level and course offered (sorted); with no level or no
  // course, the group list disabled and emptied.
  void CursoEditChange();

  // The levels of NIVELES in index order; the courses of a level (sorted); the groups that have
  // pupils of a shift, level and course (sorted). Throw the engine's error.
  static QStringList Niveles(const common::ContextoPrincipal& principal);
  static QStringList Cursos(const common::ContextoPrincipal& principal, const QString& nivel);
  static QStringList Grupos(const common::ContextoPrincipal& principal, const QString& turno,
                            const QString& nivel, const QString& curso);

 private:
  const common::ContextoPrincipal& principal_;
};

// Makes `elementos` the items of an editable box, an empty one first; the text typed stays when
// it is among them, else it is cleared.
void PonerLista(QComboBox* caja, const QStringList& elementos);

}  // namespace tav::designer
