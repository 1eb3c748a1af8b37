#pragma once
// The lists from which the record dialogs choose a class and its evaluations: the levels, the
// courses of a level, the groups of a course and the evaluations of a level, as the data folder
// holds them.
#include <QString>
#include <QStringList>

#include <QList>

class QComboBox;
class QLineEdit;

namespace tav::data {
class Databases;
}

namespace tav::records {

QStringList Niveles(const data::Databases& bases);
// The courses of a level in NIVCUR, sorted.
QStringList CursosDeNivel(const data::Databases& bases, const QString& nivel);
// The groups of the pupils of a course, sorted, after an empty entry (the group may be left blank
// in the pending-subject records).
QStringList GruposDeCurso(const data::Databases& bases, const QString& turno, const QString& nivel,
                          const QString& curso);
// The descriptions of the level's evaluations in key order.
QStringList EvaluacionesDeNivel(const data::Databases& bases, const QString& nivel);

// New items; the current text stays when it is among them. No change signal is sent.
void PonElementos(QComboBox* lista, const QStringList& elementos);

// The class pickers of a record dialog.
struct ControlesClase {
  QLineEdit* turno;
  QComboBox *niveles, *cursos, *grupos;
  QList<QComboBox*> evaluaciones;  // each offers the level's evaluations
};
// A level chosen: its courses and evaluations are offered, then the groups of the course.
// Without a level everything below it is disabled.
void NivelCambiado(const data::Databases& bases, const ControlesClase& c);
// A shift, level or course changed: the groups of the course are offered; without a level and
// course the group list is disabled and empty.
void CursoCambiado(const data::Databases& bases, const ControlesClase& c);

}  // namespace tav::records
