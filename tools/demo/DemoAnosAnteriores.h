#pragma once
// The earlier school years of the demonstration school: the four years before the current one
// (2022-23 to 2025-26), each with its CONFIGUR row and its data folder made as the program makes
// an empty year, holding the current pupils in the courses they took then, their subjects, the
// final grades and promotion decisions, the pending subjects they carried and a few exemptions.
//
// One pupil has a fixed story that the multi-year tests rely on (AlumnoHistorial):
//   2022-23  1º ESO  grades typed from another school (CENTROPROC, OBS1 say which), religion;
//   2023-24  2º ESO  the alternative to religion (AE); June: MAT and ING failed; September
//                    (an extraordinary evaluation of ESO that year only): MAT passed, ING failed;
//                    does not promote;
//   2024-25  2º ESO  repeats (REPITE), religion; ING failed again, promotes with ING pending;
//   2025-26  3º ESO  ING of 2º passed as a pending subject; EF exempt ("E"); religion;
//   2026-27  4º ESO  the current year, as the demo writes it.
#include <QString>
#include <QVector>

#include "core/Paths.h"

namespace tav::demo {

inline constexpr int kPrimerAnoAnterior = 2022;

struct AnosAnterioresDemo {
  QVector<int> Anos;         // ascending
  QVector<QString> Carpetas;  // host paths of their data folders, same order
  QString ExpedHistorial;     // the pupil with the fixed story
};

// The pupil with the fixed story: the first pupil (by EXPED) of 4º ESO group A of the current
// year's folder `carpetaActual`.
QString AlumnoHistorial(const QString& carpetaActual);

// Adds years primerAno .. anoActual - 1 of centre `idCentro` to the installation: a CONFIGUR
// row each (not current; kept when the year is there already) in the workstation folder
// `terminal`, and a data folder
// C:\TAV\C<year> made from `dbrefer` (users from the current year) with the study plan, school
// data, evaluations and DOC.INI of `carpetaActual`. A folder of that name left by an earlier run
// is replaced. Throws the engine's or the data layer's error.
AnosAnterioresDemo EscribirAnosAnteriores(const core::InstallRoot& raiz, const QString& terminal,
                                          const QString& dbrefer, const QString& carpetaActual,
                                          int anoActual, const QString& idCentro,
                                          int primerAno = kPrimerAnoAnterior);

}  // namespace tav::demo
