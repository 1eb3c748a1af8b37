#pragma once
// The course and group lists of the enrolment forms that pick a group of a data folder.
#include <QString>
#include <QStringList>

class QComboBox;

namespace tav::pupils {

// The courses of the level in `carpeta`, put in the list without telling its listeners: the
// caller refreshes what hangs from the course itself.
void RellenaCursosCallando(QComboBox* cursos, const QString& carpeta, const QString& nivel);

// The groups of the shift, level and course in `carpeta`; none until both level and course are
// chosen.
QStringList GruposElegibles(const QString& carpeta, const QString& turno, const QString& nivel,
                            const QString& curso);

}  // namespace tav::pupils
