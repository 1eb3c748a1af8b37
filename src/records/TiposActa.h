#pragma once
// The record kinds the dialog offers: the 32 common kinds (kind = item + 1) and the 19 newer-law
// kinds of Cantabria (item + 100) and Madrid (item + 200), with the section of TEXTOS.INI whose
// texts each kind prints and the designed report a newer-law kind runs.
#include <QString>
#include <QStringList>

namespace tav::records {

// The item texts of the common list, kind 1 first.
const QStringList& TiposComunes();
// The item texts of a newer-law list: "Cantabria" or "Madrid".
QStringList TiposLOE(const QString& comunidad);

// The section of TEXTOS.INI a kind's record prints its texts from, and the texts editor's caption
// for it; both empty for a kind without texts.
struct TextosDeActa {
  QString seccion, rotulo;
};
TextosDeActa TextosDeTipo(int tipo);

// The designed report a newer-law kind runs, named in the program folder; empty when the kind
// has none (the vocational qualification of Madrid, and every common kind).
QString InformeLOE(int tipo);
// The statistics report offered after the record of an extraordinary ESO kind; empty otherwise.
QString EstadisticaLOE(int tipo);

// The ESO course (1 to 4) of a newer-law ESO kind, pending ones included; 0 for the others.
int CursoEsoLOE(int tipo);

}  // namespace tav::records
