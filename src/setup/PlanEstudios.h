#pragma once
// The routines behind the study-structure forms (levels, courses, modalities and the study plan
// per course) that do not need a window: the keys, the cascades of a deletion, the copy of a
// study plan and the scratch table of its print. The forms call them; so may anything else that
// has to keep the same tables consistent.
#include <QString>
#include <QStringList>

#include "data/Condition.h"

namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data

namespace tav::setup {

// Level and course each trimmed and joined with nothing between them: the course key that
// NIVCUR.NIVCURSO, ASIGCUR.NIV_CUR and MODAL.NIVCUR hold.
QString ClaveNivelCurso(const QString& nivel, const QString& curso);

// The options of the study plan, one column OPC_A … OPC_J each.
inline const QString kOpcionesPlan = QStringLiteral("ABCDEFGHIJ");

// The study-plan column of an option letter: "A" → "OPC_A". Empty for anything but one letter
// from A to J (either case).
QString ColumnaOpcion(const QString& opcion);

// The letters an option of the study plan may be marked with, the blank included.
bool LetraOpcionValida(const QString& letra);
// "CARACTERES VÁLIDOS: "C", "c", … y " "": the refusal of any other letter.
QString MensajeLetrasOpcion();

// Deletes every row of `tabla` (TavDatos) that meets `donde`. Returns how many went. Throws the
// engine's or the data layer's error; rows deleted before a failure stay deleted.
int BorrarFilas(const tav::data::Databases& bases, const QString& tabla,
                const tav::data::Condition& donde);

// The dependent rows of a course: its study-plan rows (ASIGCUR.NIV_CUR = clave). The course row
// itself is left to the caller, which deletes it after this has succeeded, so a failure never
// leaves study-plan rows without their course. Its modalities stay.
void BorrarDependientesCurso(const tav::data::Databases& bases, const QString& claveCurso);

// The dependent rows of a level, children before parents: the study-plan rows of each of its
// courses, its modalities and its courses. Every table is opened before anything is deleted, so
// a table that cannot be opened (missing, read-only, in exclusive use) deletes nothing. The level
// row itself is left to the caller.
void BorrarDependientesNivel(const tav::data::Databases& bases, const QString& nivel);

// What the copy of a study plan takes from the origin option.
enum class ModoCopia { Todas = 0, SoloComunes = 1, SoloOptativas = 2 };

// Adds the subjects of one level-course and option to another level-course and option (see
// TCopiarPlanesEstudiosForm). A subject already in the target course only gets its target option
// letter; any other one is appended with the origin row's data. Returns the number of rows
// written. Throws ValidationError for an option letter outside A to J.
int CopiarPlanEstudios(const tav::data::Databases& bases, const QString& nivelOrigen,
                       const QString& cursoOrigen, const QString& opcionOrigen,
                       const QString& nivelDestino, const QString& cursoDestino,
                       const QString& opcionDestino, ModoCopia modo);

// Makes the print's scratch table TempAsig of the workstation folder afresh and fills it with
// every row of the study plan, in the order of the tag NIV_CUR: the subject's name (or
// "Asignatura desconocida"), and in GRUPOS the hours rounded to the nearest whole number.
void PreparaTempAsig(const tav::data::Databases& bases);

// The level codes of NIVELES in tag order, and the courses of one level sorted as text.
QStringList CodigosNiveles(const tav::data::Databases& bases);
QStringList CursosDeNivel(const tav::data::Databases& bases, const QString& nivel);

}  // namespace tav::setup
