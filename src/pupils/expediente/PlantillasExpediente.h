#pragma once
// The report templates of the record book, written from the same tables the forms are built
// from (PaginasExpediente.h), so that a printed page carries the captions of the page on screen:
//   FichErpa*  the record-book pages: TempAlum (TavTerminal) and the pupil's ALUEXPED row;
//   FichHAc*   the academic-history pages: TempAlum and the pupil's ALUEXPED_HA row;
// The build writes them into the program folder (tools/genplantillas).
#include <QByteArray>
#include <QList>
#include <QString>

#include "pupils/expediente/PaginasExpediente.h"

namespace tav::pupils {

struct PlantillaGenerada {
  QString nombre;  // "FichErpaESO_M.TLA"
  QByteArray xml;
};

QList<PlantillaGenerada> PlantillasFichasExpediente();  // FichErpa*
QList<PlantillaGenerada> PlantillasHistorial();         // FichHAc*

}  // namespace tav::pupils
