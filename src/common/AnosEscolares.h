#pragma once
// The school years of the installation, as the workstation's CONFIGUR lists them: one row per
// centre and year, with the data folder of that year. Work that reaches other years (pending
// subjects, averages, certificates, renumbering a pupil, mass enrolment) or other centres
// (transfers, siblings) finds their folders here and opens their tables by path.
#include <QString>
#include <QVector>

namespace tav::common {

class ContextoPrincipal;

struct AnoEscolar {
  int Ano = 0;        // first calendar year of the school year
  QString IdCentro;   // the centre's letter
  QString Carpeta;    // the year's data folder, as a host path
};

// Every row of CONFIGUR of p.PathTerminal, ordered by centre and then year; a year listed twice
// for one centre is given once (its first row in stored order). Throws the engine's error when
// CONFIGUR cannot be read.
QVector<AnoEscolar> AnosEscolares(const ContextoPrincipal& p);

// The years of the centre IdCentro (p.IdCentro when empty), oldest first.
QVector<AnoEscolar> AnosDelCentro(const ContextoPrincipal& p, const QString& IdCentro = {});

}  // namespace tav::common
