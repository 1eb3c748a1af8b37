#pragma once
// Finding the pupils of one family across the centres of the installation and giving them a
// common family code (COD_FAMILIA of ALUMNOS in the current year of each centre).
//
// Pupils are told apart by their folder and number, never by their name text: two pupils of two
// centres may share a number, two pupils may share a name. Two pupils are siblings when both
// have a payer with the same bank account, or when they share a telephone and an address and the
// same father's or mother's name (a name that was typed: two pupils without a father are not
// siblings for that).
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace tav::common {
class ContextoPrincipal;
class RegistroFormularios;
}  // namespace tav::common

namespace tav::pupils {

// A year folder of one centre taking part in a search.
struct CarpetaCentro {
  QString Carpeta;  // data folder
  QString Centro;   // the centre's name
};

// The current-year folders (p.Ano) of the centres IdCentros, in that order (a centre without
// that year gives none).
QVector<CarpetaCentro> CarpetasDeCentros(const common::ContextoPrincipal& p,
                                         const QStringList& IdCentros);

// One row of the proposal.
struct FilaFamilia {
  int Familia = 0;
  QString Centro, Alumno, Cuenta, Telefono, Domicilio, Padre, Madre, Exped, Carpeta;
};

// The proposal: first the pupils who already have a family code, under it; then, comparing every
// pupil with the others of his folder and those of the later folders, each pair of siblings of
// which one is not listed yet: the one not listed joins the family of the one listed, or both
// start a new family after the highest code met. Avance(done, total) is called after each
// outer pupil.
QVector<FilaFamilia> ProponeFamilias(const QVector<CarpetaCentro>& Carpetas,
                                     const std::function<void(int, int)>& Avance = {});

// The scratch table of a proposal, at path Ruta (.DBF): created, filled with the rows.
void EscribeTablaFamilias(const QString& Ruta, const QVector<FilaFamilia>& Filas);
// The rows of that table, as the user may have corrected them.
QVector<FilaFamilia> LeeTablaFamilias(const QString& Ruta);

// Writes each row's family into its pupil (folder, number); rows whose pupil is not found are
// passed over. All or nothing: every pupil row is found and locked first (a locked row or a
// missing table throws with nothing written), then the work is recorded as pending work of the
// current year and done. Returns how many pupil rows got a new code.
int EscribeFamilias(common::ContextoPrincipal& p, const QVector<FilaFamilia>& Filas);

// The pending-work kind of EscribeFamilias, for start-up to finish a run cut short.
void registrarTrabajoFamilias(common::RegistroFormularios& registro);

}  // namespace tav::pupils
