#pragma once
// The codes of the outside pupil-census system SICEP that the SICEP export writes in place of the
// pupil record's own values: the stage of a level, the identity-document type, the regime, the
// province and the street type. Plain functions without state, apart from the stage codes, which
// are read from DOC.INI once per run.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data

namespace tav::exchange {

// The level codes the school uses for each stage (section `Estudios` of DOC.INI), each paired with
// the SICEP stage code of its pupils, in the order they are tried.
struct CodigosEstudios {
  QList<QPair<QString, QString>> niveles;  // (level code, SICEP stage code)
};

// Reads the level codes from DOC.INI of the data folder `carpetaDatos` (host path).
CodigosEstudios verDOCIni(const QString& carpetaDatos);

// The SICEP stage of a level code: the code of the last stage whose level code equals it, or
// empty when none does.
QString CodigoEstudio(const CodigosEstudios& codigos, const QString& nivel);

// The values of ALUMNOS.CODIGOPAIS that make a pupil Spanish in the school of `bases`: "011",
// which the pupil record gives a new pupil, and the CODIGO of ESPAÑA in the school's own country
// table PAISES (the codes a school keeps there are its own: the installed list has 724).
QStringList CodigosEspana(const data::Databases& bases);

// The SICEP document type of ALUMNOS.TIPODOC taken as a number (blank counts as 0). A TIPODOC
// that is not a number throws ValidationError: the row cannot be built.
QString CodigoTipoDocumento(const QString& tipodoc);

// The SICEP regime of ALUMNOS.REGIMEN, or empty for an unknown regime.
QString CodigoRegimen(const QString& regimen);

// A name as names are compared here: upper case, without accents or dieresis (Ñ stays, it is a
// letter of its own), blanks at both ends removed.
QString NombreComparable(const QString& nombre);

// The two-digit province code of a province name, or empty when no name matches. Names match
// without regard to case, accents or blanks at either end, so "león" finds LEÓN.
QString CodigoProvincia(const QString& nombre);

// The SICEP street type of a street-type code of the pupil records: COD2 of the row of
// `viasTipo2` (VIASTIPO2, ordered by CODIGO) with that CODIGO, or empty when there is none. The
// dataset's position is left where the look-up ends.
QString CodigoTipoVia(data::TableDataset& viasTipo2, const QString& tipoVia);

}  // namespace tav::exchange
