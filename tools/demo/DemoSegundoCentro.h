#pragma once
// A second centre of an installation: the centre "B" (CEIP Ramón y Cajal) with its current school
// year, beside the first centre. Its pupils are chosen to meet the first centre's on purpose:
// brothers and sisters of first-centre pupils (same surnames, parents, address, phone and payer
// account), one pupil who holds a record number that a different first-centre pupil holds too,
// one pupil already copied over (same record number, DNI and name in both centres) and a few
// pupils of its own. Transfers between centres, the sibling search and the demo use it.
#include <QString>
#include <QStringList>

#include "core/Paths.h"

namespace tav::demo {

struct OpcionesSegundoCentro {
  QString programa;      // host path of the program folder (holds dbrefer and CENTROS)
  QString terminal;      // host path of the workstation folder (holds CONFIGUR)
  QString primerCentro;  // host path of the first centre's data folder of the same year
  int ano = 0;           // the school year of the new folder
  QString idCentro = QStringLiteral("B");
  QString rutaDatos;        // stored path of the new folder; "C:\TAV\B<ano>" when empty
  bool reemplazar = false;  // a folder left there by an earlier run is removed first
};

struct SegundoCentro {
  QString idCentro;
  int ano = 0;
  QString rutaDatos;        // stored path, as CONFIGUR holds it
  QString carpeta;          // host path
  QStringList expedientes;  // every pupil of the new centre, as stored
  // Brothers and sisters: hermanos[i] (second centre) belongs to the family of hermanosDe[i]
  // (first centre).
  QStringList hermanos, hermanosDe;
  // A number held by one pupil in each centre who are not the same person (DNI and name differ).
  QString expedienteChoque;
  // A number held by the same pupil (DNI, surnames and name equal) in both centres.
  QString expedienteMismoAlumno;
};

// Adds the centre: a row of CENTROS in the program folder and of CONFIGUR in the workstation
// folder (each table made from its definition when missing; the new row is not the current year),
// the data folder made from the templates of dbrefer as a new year is made, its pupils with their
// keys, subjects, payers and photograph rows, and its record-number store. The first centre must
// hold at least four named pupils; it is only read. Throws IoError or the engine's error; a
// failure removes the new data folder again.
SegundoCentro EscribirSegundoCentro(const tav::core::InstallRoot& raiz,
                                    const OpcionesSegundoCentro& opciones);

}  // namespace tav::demo
