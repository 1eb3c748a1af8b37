#pragma once
// Loss of the right to evaluation: a pupil loses the right to be evaluated in a subject when his
// unjustified absence periods of the whole year in it go above the limit of the study plan
// (ASIGCUR.MAXFALT of the level, course and subject; 0, negative or no row: no limit). Equal to
// the limit keeps the right.
//
// The count covers the pupils of one group who attend (BAJA empty) and belong to the chosen
// course; its results live in scratch tables of the workstation folder:
//   TempLFa3  one row per pupil with a counted absence: CAMPOn the periods in the n-th subject
//             of the group's list, MF_CAMPOn its limit, TOTAL, PERDIDA;
//   TempLF4a  the group and its subject codes, one row (written before a print);
//   TempLF4b  one row per pupil who lost the right, with the subjects lost (PERD_ASIG).
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::absences {

inline const QString kTempLFa3 = QStringLiteral("TempLFa3");
inline const QString kTempLF4a = QStringLiteral("TempLF4a");
inline const QString kTempLF4b = QStringLiteral("TempLF4b");
// Pairs of CAMPOn / MF_CAMPOn: the subject list holds no more subjects than this.
inline constexpr int kMaxAsignaturasPerdida = 31;

inline const QString kPerdidaDatosIncompletos = QStringLiteral("Datos incompletos");
inline const QString kPerdidaSinAlumnos = QStringLiteral("No existen alumnos con tales condiciones");
inline const QString kPerdidaSinAsignaturas =
    QStringLiteral("Los alumnos no tienen Asignaturas definidas");
inline const QString kNingunaPerdida =
    QStringLiteral("Ningún alumno del grupo ha perdido el derecho a la evaluación.");

// Whether `periodos` unjustified periods lose the right under `limite` (0 or less: no limit).
inline bool PierdeDerecho(double periodos, int limite) { return limite > 0 && periodos > limite; }

// The group as the boxes hold it.
struct GrupoPerdida {
  QString turno, nivel, curso, grupo;
};

struct ResultadoPerdida {
  QString mensaje;          // why the count stopped; empty when it reached its end
  QStringList asignaturas;  // the group's subjects, sorted (at most kMaxAsignaturasPerdida)
  QVector<int> limites;     // MAXFALT of each, 0 when the study plan lacks the subject
  int alumnos = 0;          // pupils counted
  int filas = 0;            // rows of TempLFa3
  bool hecho() const { return mensaje.isEmpty(); }
};

// The count: fills TempLFa3 afresh (only when the checks pass). `progreso` gets the pupil visited
// and the number of pupils counted.
ResultadoPerdida ContarPerdidas(const common::ContextoPrincipal& principal, const GrupoPerdida& g,
                                const std::function<void(int, int)>& progreso = {});

// Writes TempLF4a (the group with the codes of `r`) and TempLF4b from TempLFa3. Returns the
// number of pupils who lost the right.
int EscribirPerdidas(const common::ContextoPrincipal& principal, const GrupoPerdida& g,
                     const ResultadoPerdida& r);

}  // namespace tav::absences
