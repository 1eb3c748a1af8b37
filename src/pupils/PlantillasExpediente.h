#pragma once
// The report templates of the record book, written from the same tables the forms are built
// from (PaginasExpediente.h), so that a printed page carries the captions of the page on screen:
//   FichErpa*  the record-book pages: TempAlum (TavTerminal) and the pupil's ALUEXPED row;
//   FichHAc*   the academic-history pages: TempAlum and the pupil's ALUEXPED_HA row;
//   EXP*       the grades of one school year: TempExpAlum with TempExpAsCo, TempExpAsOp and
//              TempExpAsPen (TavTerminal), one per stage word, course, repetition, purpose and
//              variant.
// The build writes them into the program folder (tools/genplantillas).
#include <QByteArray>
#include <QList>
#include <QString>

#include "pupils/PaginasExpediente.h"

namespace tav::pupils {

struct PlantillaGenerada {
  QString nombre;  // "FichErpaESO_M.TLA"
  QByteArray xml;
};

QList<PlantillaGenerada> PlantillasFichasExpediente();  // FichErpa*
QList<PlantillaGenerada> PlantillasHistorial();         // FichHAc*
QList<PlantillaGenerada> PlantillasNotasExpediente();   // EXP*

// The grade decisions printed on the EXP pages: the logical field of TempExpAlum, the column it
// is printed under (ordinary or extraordinary evaluation) and its words, by variant and stage word
// ("ESO", "Pri", …; any other word: the upper stages). The generic variant's header has only the
// first programme option.
struct TextoDecision {
  QString campo;
  bool extraordinaria;
  QString texto;
};
QList<TextoDecision> TextosDecision(VarianteExpediente v, const QString& palabraEtapa);

}  // namespace tav::pupils
