#pragma once
// The demonstration school's discipline: the catalogue of standard descriptions, a few incidents
// with their sanctions and one disciplinary file.
#include <QString>

namespace tav::demo {

// Writes, in the data folder `carpeta` of the school year that starts in `ano`: the captions of
// the documents the school defined itself (DOC.INI, section Modelos), the standard
// descriptions of MOTIVOS, incidents in DISCIPLI for a handful of pupils (leves and graves, with
// teacher, subject, description and measures; the last one of a pupil marked for a disciplinary
// file) and, for that incident, a disciplinary file in EXPEDIEN numbered as the program numbers
// it, with its instructor, provisional measures, proposal and resolution filled, so that each of
// its documents prints something. Must run after the pupils, their subjects and the teachers
// exist. Returns the number of incidents written.
int EscribirDisciplinaDemo(const QString& carpeta, int ano);

}  // namespace tav::demo
