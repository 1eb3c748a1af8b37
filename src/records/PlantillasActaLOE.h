#pragma once
// The designed newer-law records that the record dialog (kinds 100 to 118 and 200 to 218) and
// the newer-law dialog run by name, as report templates: the record of a group, of pending
// subjects, of a primary cycle or of a vocational qualification, and the statistics of the
// extraordinary ESO records. They read the work tables of the workstation folder: TEMPACTA
// (a row per pupil), TEMPACTAB (the header: school, group, subject names, teachers) and
// TEMPACTAC (the counts). One layout serves the whole family; what tells one record from another
// (evaluations, the columns shared by a list of subjects and the code printed in them, titles)
// comes from the kind. The build writes them into the program folder (tools/genplantillas).
#include <QByteArray>
#include <QList>
#include <QString>

namespace tav::records {

struct PlantillaActa {
  QString nombre;  // "ESO1OrdLOECantabria.ACT"
  QByteArray xml;
};

// Every record and statistics template the newer-law kinds name (TiposActa.h), once each.
QList<PlantillaActa> PlantillasActaLOE();

}  // namespace tav::records
