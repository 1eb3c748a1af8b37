#pragma once
// The tables of the previous-course averages listing ("ListEva4.TLE"): TempLE4a, one row with the
// selection printed in the heading, and TempLEs4, one row per pupil with his stored averages
// (NUM6, NUM7, NUM8), both in the workstation folder and re-created for every print. The averages
// editor prints the group it shows; the evaluation statistics print the same template.
#include <QString>

namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data

namespace tav::evaluation {

inline const QString kPlantillaListEva4 = QStringLiteral("ListEva4.TLE");

struct SeleccionListEva4 {
  QString Turno, Nivel, Curso;
  QString CentroProc;  // the school of origin chosen; empty: any
};

// Re-creates both tables and writes TempLE4a's row; then, from the first row of `alumnos` (an
// ALUMNOS dataset under the caller's order and filter) and while its NIVEL is the chosen level,
// one TempLEs4 row per pupil who has not left (BAJA empty), is in the chosen course and, with a
// school chosen, comes from it (CENTROPROC trimmed equal). Returns the rows written.
int LlenarTablasListEva4(const data::Databases& bases, const SeleccionListEva4& seleccion,
                         data::TableDataset& alumnos);

}  // namespace tav::evaluation
