#pragma once
// The backup of a school year and its restore, as the two windows run them.
//
// A backup writes one archive per kind into a folder (the year's `BAK` folder, or any other: a
// removable disk is one more folder): "Tav32Dat.zip" with every file directly in the data folder,
// "Tav32Reg.zip" with the document register, or "Tav32Fot.zip" with the photographs alone. Each
// archive's comment is the folder it was made from. The archives may be encrypted (AES-256)
// under a password, each whole (see zip::WriteOptions), and are readable by their owner alone;
// the BAK folder likewise. The folder written into is held open for the whole backup
// (core::HeldFolder): each archive is written under a temporary name made in it beside the
// previous one, read back from that same file and checked against its files (the entries, the
// size and the CRC of each) and against what a restore takes (CabeEnUnaRecuperacion); only when
// every archive of the backup passed are they renamed, in that folder, over the previous ones,
// and the date stamped in DOC.INI, which the main window reads to remind the user to back up. A
// backup that fails leaves the previous archives as they were. Nothing of it goes through the
// folder's name once it is open: a link put at it meanwhile leads nowhere.
//
// A restore reads the same archives, those of earlier versions included (plain zip, the same
// names, the folder's Windows path as comment; or encrypted entry by entry). A wrong password
// for an archive encrypted whole is refused on opening it. It refuses to start while another
// workstation works on the year. An archive's names and sizes are checked before anything is
// extracted (see LecturaCopia.h); it is then extracted into a staging folder beside its
// destination (the destination's name + ".RECUPERA"), checked (every table of the data archive
// opens and every row reads), and only then swapped in file by file. The staging folder is the
// record of the swap, with one marker file for each stage reached, written in this order:
//   LISTO      the folder "nuevos" holds the whole archive, checked;
//   APARTADOS  the old files the new ones replace are in the folder "antiguos";
//   COLOCADOS  the new files are in the destination.
// The clean-up removes "antiguos", "nuevos", then the markers in the order they were written, so
// that a kill anywhere leaves one meaning: any marker, the restore goes on from the stage
// reached to its end; none, it never began to change the destination and the staging folder
// goes. The next start does that (CompletaRecuperacionInterrumpida) before anybody signs in. The
// files to set aside are worked out from the new files still waiting, never read from a list,
// and every move is checked before the first, so that finishing never removes a file of the
// destination nor stops half-way. Every folder of a swap (the destination, the folder beside it,
// the staging folder and its two) is held open once checked, and used through what was opened
// alone (core::HeldFolder): a name exchanged meanwhile for a link leads nowhere. A swap whose
// destination is no longer at its name when it ends is said so, never taken for done.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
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

// The year's BAK folder (data folder + "/BAK"), as a path: a backup into it makes it and holds
// it, the owner's alone (CopiarDatos, CopiarFotos).
QString RutaBak(const common::ContextoPrincipal& p);

// The same folder made readable by its owner alone, for a restore from it. Anything else than a
// folder at its name (a link planted there) is never followed: NotAPlainFolderError.
QString CarpetaBak(const common::ContextoPrincipal& p);

// The progress of the gauges: overall share (0 to 1), share of the current step, its file.
struct Avance {
  std::function<void(double total, double paso, const QString& fichero)> informar;
  void operator()(double total, double paso, const QString& fichero) const {
    if (informar) informar(total, paso, fichero);
  }
};

// One archive written or restored: its file name, the folder it went to or came into (as the
// program names that folder to the user), its files and their bytes.
struct ArchivoEscrito {
  QString archivo;
  QString carpeta;
  int ficheros = 0;
  std::uint64_t bytes = 0;
};

// What a backup wrote, for the closing message: each archive in the folder written, its bytes
// those of the archive; and what the archives lack or was not done, one sentence each.
struct ResultadoCopia {
  QList<ArchivoEscrito> archivos;
  QStringList avisos;
};
QString Resumen(const ResultadoCopia& r);

// The backup of the data folder and the register into `destino` (an existing folder, or the
// year's BAK, RutaBak, made when missing), checked, then DOC.INI stamped with `hoy` and `unidad`.
// `clave` non-empty: encrypted archives. A file of the year at whose name there is a link, a pipe
// or a folder is left out (never followed nor opened) and named in `avisos`, and so is one that
// has other names too (a hard link), one past what a restore takes, and one far larger than what
// the disk holds of it (a sparse file), each as the file opened there tells it; so is a stamp
// that cannot be written (DOC.INI itself such a name): the archives written are good, and the
// backup is not a failure for it. Throws core::UserError (the stamp is not written then, and the
// previous archives are as they were), also when an archive would be past what a restore takes.
ResultadoCopia CopiarDatos(const common::ContextoPrincipal& p, const QString& destino,
                           const QString& unidad, const QString& clave, const QDate& hoy,
                           const Avance& avance = {});

// The backup of the photographs into `destino`, checked, leaving out what CopiarDatos leaves
// out; DOC.INI is left alone.
ResultadoCopia CopiarFotos(const common::ContextoPrincipal& p, const QString& destino,
                           const QString& clave, const Avance& avance = {});

// What a restore asks the user. A question nobody answers (an empty function) is a No.
struct PreguntasRecuperacion {
  // Before anything is replaced (`pregunta` is the whole question: when the copy was made, what
  // it holds, and that what was saved in the year since is lost). No: nothing is restored.
  std::function<bool(const QString& pregunta)> sustituir;
  // The archive was made from another folder (`pregunta` is the whole question): go on?
  std::function<bool(const QString& pregunta)> otraCarpeta;
  // The data archive holds the users table: its users, passwords and rights will replace this
  // year's (`pregunta` is the whole question). No: nothing is restored.
  std::function<bool(const QString& pregunta)> accesos;
  // The origin holds a register archive too: restore it as well?
  std::function<bool()> registro;
};

// The question asked before a data archive replaces the users table.
inline const QString kPreguntaAccesos = QStringLiteral(
    "La copia de seguridad sustituirá los usuarios, las contraseñas y los permisos de este curso "
    "por los que había cuando se hizo la copia. Si contesta No, no se recuperará nada.\n\n"
    "¿Continuar?");

// Whether the signed-in user may restore a copy of the users table: full access to the rights
// editor ("Claves de acceso") and to its menu.
bool PuedeSustituirAccesos(const common::ContextoPrincipal& p);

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
  QStringList vacias;       // those that brought no file to restore, left alone
  QList<ArchivoEscrito> escritos;  // what each restored archive wrote, in order
  QStringList avisos;       // what an earlier restore, cut short, left and was put right first
};

// The closing message of a restore, in Spanish: what was written, where and how much, what the
// user chose not to restore, what brought nothing, and what was put right first.
QString Resumen(const ResultadoRecuperacion& r);

// The name a host folder of the installation has for the user: the drive and path the program
// stores ("C:\TAVDATOS\C2025"), or the host path itself for a folder outside the drives (a
// memory stick chosen in the window).
QString NombreParaUsuario(const common::ContextoPrincipal& p, const QString& carpeta);

// Restores the data archive of `origen` into the data folder, then (asked separately) its
// register archive; with `soloFotos`, the photographs archive alone. Takes the year alone for
// the whole run, and first puts right what an earlier restore left. An archive that brings no
// file to restore (none at all, or only files of tables it does not hold) is not offered: the
// data or photographs archive is refused, the register archive is not asked about and said so.
// Throws core::UserError: another workstation on the year, no archive, an archive with nothing
// to restore, a wrong password, a refused entry name or size, damaged contents, a user without
// the right to replace the users table; nothing of an archive that failed is in place then. It
// throws too when the folder restored into was exchanged for another while the restore ran: its
// files went into the folder that had been opened, which is no longer at that name.
// `trasPaso` is called after each step with its number, counted over the whole run: for each
// archive, once it is extracted and checked, once it is marked complete, after each file set
// aside, after the mark of that, after each file moved in, after the mark of that, and after
// each step of the clean-up (a test stops a run there as a kill would).
ResultadoRecuperacion Recuperar(common::ContextoPrincipal& p, const QString& origen,
                                bool soloFotos, const QString& clave,
                                const PreguntasRecuperacion& preguntas, const Avance& avance = {},
                                const std::function<void(int paso)>& trasPaso = {});

// Puts right what a restore cut short left beside the year's folders (p.PathDatos,
// p.PathRegistro, p.PathFotos): a swap marked complete is finished, a staging folder that never
// got that far is removed. Returns one Spanish line for each thing done. The caller holds the
// year alone (the start-up, before the login); a staging folder another workstation is writing
// now (the register is shared by every year) is left alone. Throws core::UserError when a swap
// cannot be finished: the year must not be opened then.
QStringList CompletaRecuperacionInterrumpida(common::ContextoPrincipal& p);

// Registers CompletaRecuperacionInterrumpida to run before a year is opened, and the routine of
// the pending-work records an earlier version wrote for a restore (they are finished the same
// way, from the context's folders: the paths such a record names are not used).
void registrarTrabajos(common::RegistroFormularios& registro);

}  // namespace tav::exchange
