#pragma once
// The timetable pages of the organisation document: the management and guard-duty presence
// (24, 25), each teacher's weekly grid (26) and hours per subject and group (26B), each group's
// weekly grid (27) and the teaching assignments with their pupils (27B). Each build fills its
// scratch tables in the workstation folder for the page's template.
#include "orgdoc/ContextoDoc.h"

namespace tav::orgdoc {

// Pages 24 and 25 (the page code "25" takes guard duty, any other management): TEMPP24.
void CalculaPag24(ContextoDoc& c);
// Page 26: HORPROF; stores PROFESOR.NUM_PROF only with full rights on the teachers.
void CalculaHorProf(ContextoDoc& c);
// Page 26B: Temp26B.
void CalculaPag26B(ContextoDoc& c);
// Page 27: HORGRUP and HORGRUPB.
void CalculaHorGrup(ContextoDoc& c);
// Page 27B: TEMPP27B.
void CalculaPag27B(ContextoDoc& c);

// Whether the day and the period of a timetable key, after the teacher code, are both numbers
// (blanks around them aside). A key that is not is left out of the pages and listed to the user.
bool ClaveDHLegible(const QString& claveDH, const QString& clave);

}  // namespace tav::orgdoc
