#pragma once
// The backup of a school year and its restore, as the two windows run them.
//
// A backup writes one archive per kind into a folder (the year's `BAK` folder, or any other: a
// removable disk is one more folder): "Tav32Dat.zip" with every file directly in the data folder,
// "Tav32Reg.zip" with the document register, or "Tav32Fot.zip" with the photographs alone. Each
// archive's comment is the folder it was made from. The archives may be encrypted (AES-256)
// under a password, and are readable by their owner alone; the BAK folder likewise. Each archive is re-opened and checked against its files (the entries and
// the CRC of each) before the backup counts: only then is the date stamped in DOC.INI, which
// the main window reads to remind the user to back up.
//
// A restore reads the same archives, those of earlier versions included (plain zip, the same
// names, the folder's Windows path as comment). It refuses to start while another workstation
// works on the year. Each archive is extracted into a staging folder beside its destination,
// checked (every table of the data archive opens and every row reads), and only then swapped in
// file by file; the swap is recorded as pending work first, so a kill in the middle is finished
// at the next start and leaves either the old files or the restored ones, never a mix.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace tav::common {
class ContextoPrincipal;
class RegistroFormularios;
}  // namespace tav::common

namespace tav::exchange {

inline const QString kCopiaDatos = QStringLiteral("Tav32Dat.zip");
inline const QString kCopiaRegistro = QStringLiteral("Tav32Reg.zip");
inline const QString kCopiaFotos = QStringLiteral("Tav32Fot.zip");

// DOC.INI [Backup] Unidad of a backup to the year's BAK folder.
inline const QString kUnidadBak = QStringLiteral("C:");

// The year's BAK folder (data folder + "/BAK"), created readable by its owner alone when missing.
QString CarpetaBak(const QString& carpetaDatos);

// The progress of the gauges: overall share (0 to 1), share of the current step, its file.
struct Avance {
  std::function<void(double total, double paso, const QString& fichero)> informar;
  void operator()(double total, double paso, const QString& fichero) const {
    if (informar) informar(total, paso, fichero);
  }
};

// The backup of the data folder and the register into `destino` (an existing folder), checked,
// then DOC.INI stamped with `hoy` and `unidad`. `clave` non-empty: encrypted archives. Throws
// core::UserError (the stamp is not written then).
void CopiarDatos(const common::ContextoPrincipal& p, const QString& destino, const QString& unidad,
                 const QString& clave, const QDate& hoy, const Avance& avance = {});

// The backup of the photographs into `destino`, checked; DOC.INI is left alone.
void CopiarFotos(const common::ContextoPrincipal& p, const QString& destino, const QString& clave,
                 const Avance& avance = {});

// What a restore asks the user.
struct PreguntasRecuperacion {
  // The archive was made from another folder (`pregunta` is the whole question): go on?
  std::function<bool(const QString& pregunta)> otraCarpeta;
  // The origin holds a register archive too: restore it as well?
  std::function<bool()> registro;
};

// The question asked when an archive's comment is not the folder it is restored into.
QString PreguntaOtraCarpeta(const QString& comentario, const QString& carpetaDatos);

// Whether an archive's comment names `carpeta` (a host path, or a Windows path as earlier
// versions stored it, mapped onto the installation).
bool MismaCarpeta(const common::ContextoPrincipal& p, const QString& comentario,
                  const QString& carpeta);

// What a restore did, for the closing message.
struct ResultadoRecuperacion {
  QStringList recuperadas;  // the archives restored, by file name
  QStringList omitidas;     // those the user declined
};

// Restores the data archive of `origen` into the data folder, then (asked separately) its
// register archive; with `soloFotos`, the photographs archive alone. Takes the year alone for
// the whole run. Throws core::UserError: another workstation on the year, no archive, a wrong
// password, a refused entry name, damaged contents; nothing of an archive that failed is in
// place then.
// `trasPaso` is called after each step of a swap with its number: 0 once the swap is recorded,
// 1 once the checked files are marked complete, then one per file moved (a test stops a run
// there as a kill would).
ResultadoRecuperacion Recuperar(common::ContextoPrincipal& p, const QString& origen,
                                bool soloFotos, const QString& clave,
                                const PreguntasRecuperacion& preguntas, const Avance& avance = {},
                                const std::function<void(int paso)>& trasPaso = {});

// Finishes or discards the swap of a staging folder into `destino` that a kill cut short: a
// staging folder marked complete is moved in, any other is removed.
void CompletaColocacion(const QString& preparada, const QString& destino);

// The pending-work routine that finishes an interrupted restore at the next start.
void registrarTrabajos(common::RegistroFormularios& registro);

}  // namespace tav::exchange
