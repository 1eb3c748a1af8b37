#pragma once
// The enrolment pages of the organisation document: pupils of the current year counted by level,
// modality, shift and sex (pages 2 and 9), and subject enrolments with the study plan's groups
// and hours per course (pages 3 to 8 and 10). Each routine writes its page's tables anew in the
// workstation folder and reads the year's tables read-only; the page's template prints them.
// A stage given several level codes is counted over all of them into one set of tables.
#include <QString>
#include <QStringList>

#include "orgdoc/ContextoDoc.h"

namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data

namespace tav::orgdoc {

// The Bachillerato settings page 2 tells the modalities by: the level codes of each modality and
// the options of its first and second course, as DOC.INI holds them (comma lists, unsplit).
struct ModalidadesBach {
  QString BachCS, BachCN, BachTE, BachAR;
  QString OpcCS, OpcCN, OpcTE, OpcAR;
  QString OpcCS2, OpcCN2, OpcTE2, OpcAR2;
};

// Page 2: DOC2 (a row per level, modality and course with the pupils of each shift by sex and
// the groups) and DOC2Aux (a row per group). The shift codes are the context's.
void CalculaPag2(ContextoDoc& doc, const ModalidadesBach& bach);

// Page 3: DOC3, subject enrolments of the ESO levels given.
void CalculaPag3(ContextoDoc& doc, const QStringList& niveles);
// Pages 4 to 7: DOC4 ... DOC7, the Bachillerato levels of one modality; a pupil of course 1 (2)
// counts only when the first (second) course's option list is empty or holds his option.
void CalculaPag4a7(ContextoDoc& doc, int pagina, const QStringList& niveles,
                   const QStringList& opciones1, const QStringList& opciones2);
// Page 8: DOC8, BUP courses 1 to 3 in the first three columns and COU in the fourth.
void CalculaPag8(ContextoDoc& doc, const QString& bup, const QString& cou);
// Page 9: DOC9a (a row per cycle level and course), DOC9Aux (a row per group) and DOC9 (one row
// with six slots per grade, the seventh holding the grade's totals). Medium cycles first.
void CalculaPag9(ContextoDoc& doc, const QStringList& medios, const QStringList& superiores);
// Page 10: DOC10a (a row per cycle) and DOC10 (subject enrolments of every cycle).
void CalculaPag10(ContextoDoc& doc, const QStringList& medios, const QStringList& superiores);

// The study plan's groups and weekly hours of `asignatura` in level-and-course `nivCur`: those of
// the first row of that key and subject of `asigcur` (ASIGCUR in the order of NIV_CUR); {0, 0}
// when there is none.
struct HorasGrupos {
  double horas = 0;
  int grupos = 0;
};
HorasGrupos HorasGruposAsignatura(data::TableDataset& asigcur, const QString& nivCur,
                                  const QString& asignatura);

// The page tables, created empty in the workstation folder (a table of that name replaced).
// Each returns the path of the new table.
QString CrearTablaDoc2(const data::Databases& bases);
QString CrearTablaDoc2Aux(const data::Databases& bases);
QString CrearTablaDoc9a(const data::Databases& bases);
QString CrearTablaDoc9Aux(const data::Databases& bases);
QString CrearTablaDoc9(const data::Databases& bases);
QString CrearTablaDocAsignaturas(const data::Databases& bases, int pagina);  // 3 to 8 and 10
QString CrearTablaDoc10a(const data::Databases& bases);

}  // namespace tav::orgdoc
