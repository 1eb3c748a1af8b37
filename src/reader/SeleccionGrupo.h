#pragma once
// The level, course and group choice that every sheet dialog shares: the levels of NIVELES, the
// courses of the level (NIVCUR), the groups with pupils of the shift, level and course (ALUMNOS).
// The course and group lists stay disabled until there is something to choose from. Typed texts
// are cut to what the selection stores (shift 4, level 5, course 3, group 2 characters).
#include <QObject>
#include <QStringList>
#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace tav::data {
class Databases;
}

namespace tav::reader {

struct SheetSelection;

// An editable list named `nombre` whose typed text is cut to `largo` characters, as the
// selection's and the evaluations' lists of the reader's dialogs are.
QComboBox* ComboEditable(QWidget* padre, const char* nombre, int largo);

class SeleccionGrupo : public QObject {
  Q_OBJECT
 public:
  SeleccionGrupo(const data::Databases& bases, QLineEdit* turno, QComboBox* niveles,
                 QComboBox* curso, QComboBox* grupo, QObject* parent);

  // Called after the level changed, before the course list is refilled (the grades dialog
  // narrows its evaluations to the level).
  std::function<void(const QString& nivel)> alCambiarNivel;

  void CBNivelesChange();
  void CBCursoChange();

  // The shift, level, course and group as typed or chosen, without trailing blanks, into `s`;
  // the evaluations are left as they are.
  void CopiarA(SheetSelection& s) const;

  // The courses of a level and the groups of a shift, level and course, sorted.
  static QStringList CursosDe(const data::Databases& bases, const QString& nivel);
  static QStringList GruposDe(const data::Databases& bases, const QString& turno,
                              const QString& nivel, const QString& curso);

 private:
  const data::Databases& bases_;
  QLineEdit* turno_;
  QComboBox *niveles_, *curso_, *grupo_;
};

}  // namespace tav::reader
