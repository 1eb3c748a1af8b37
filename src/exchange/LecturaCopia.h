#pragma once
// What a restore accepts from a backup archive before it writes a byte: the archive comes from
// outside (a memory stick, another school, an old version), so its names and its sizes are
// checked against the folder it is to go into and the disk it is to be extracted on.
//
// Only the platform is used here (core and zip), so that the reading can be fuzzed on its own.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/PlainFolder.h"
#include "zip/ZipArchive.h"

namespace tav::exchange {

// The most a restore extracts, all entries together: a school year with its photographs is a
// few hundred megabytes, and the archive's own format stops at 4 GiB without its extensions.
inline constexpr std::uint64_t kTopeRecuperacion = std::uint64_t(4) << 30;
// What a restore leaves free on the disk it extracts on: the shared data lives there.
inline constexpr std::uint64_t kMargenLibre = std::uint64_t(256) << 20;

struct LimitesRecuperacion {
  std::uint64_t tope = kTopeRecuperacion;
  std::uint64_t margen = kMargenLibre;
};

// Whether a restore takes an archive whose entries declare `bytes` in all, whatever the disk:
// not past the cap. The one measure of both sides: a restore refuses an archive past it
// (ComprobarTamano), and a backup leaves out a file past it and never calls good an archive past
// it, so that it never makes one its restore refuses.
bool CabeEnUnaRecuperacion(std::uint64_t bytes, const LimitesRecuperacion& limites = {});

// Refuses, with core::UserError naming the entry, an archive whose entries are not all files
// that `destino` may hold as plain files: the archive must be flat (zip::ZipReader::checkFlat),
// and no name may be one (NombreDeCopiaComparable) with one of `reservados` (the folders the
// year keeps in `destino`, whether they exist now or not) or with an entry of `destino` that is
// not a plain file.
void ComprobarNombres(const zip::ZipReader& archivo, const QString& destino,
                      const QStringList& reservados);
// The same against the folder held open that the restore writes (core/PlainFolder.h).
void ComprobarNombres(const zip::ZipReader& archivo, const core::HeldFolder& destino,
                      const QStringList& reservados);

// The three archives, by the folder each comes from and goes back to.
enum class ClaseCopia { Datos, Registro, Fotos };

// The form under which two names are one name wherever the archive may be restored (case,
// compatibility forms and composed accents folded): "ALUMNOS.DBF" and "alumnos.dbf" are one,
// and so are "SS.DBF" and "ẞ.DBF". Every comparison of names in a backup and a restore (the
// checks of an archive, the files a restore replaces, the users table) goes through it, so
// that what is one name to one of them is one name to all.
QString NombreDeCopiaComparable(const QString& nombre);

// Whether `nombre` is written as the program writes names: no compatibility character or accent
// in two pieces, and the form above gives it back changed in case alone, as the tables are
// looked for. "LıBROS.MDX" (a dotless i) is one name with "LIBROS.MDX" above, yet the tables are
// never looked for under it: restored, it would replace the index of LIBROS.DBF and leave the
// table without one; beside LIBROS.MDX in a folder a restore writes, it is no file of the year
// and is left alone.
bool NombreSencillo(const QString& nombre);

// Whether a folder of that kind holds a file named `nombre` as part of the school year: tables
// with their memo, index and journal files anywhere; in the data folder also DOC.INI, SOLIC.DAT,
// CENTRO.CLV and the texts the year exports (the bank file, the SICEP file); among the
// photographs, pictures. The name must be NombreSencillo. Nothing the program keeps for its own
// work (lock files, remittance plans, pending-work records) nor anything else is. A backup takes
// only these, and a restore refuses an archive that holds anything else.
bool FicheroDelAno(const QString& nombre, ClaseCopia clase);

// The kinds of a table's files, by extension: the table (.DBF), its memo file (.DBT), its
// production index (.MDX) and the engine's journal of its records (.JNL); Otro for any other.
enum class ParteDeTabla { Otro, Tabla, Memo, Indice, Diario };
ParteDeTabla ParteDe(const QString& nombre);

// The memo, index and journal files among `nombres` whose table (the .DBF of the same name) is
// not among them, in their order. Such a file is only ever right beside its own table: an index
// or memo would be taken for the table's, and the journal's kept image would be written back
// into the year's table of that name at its next write. A backup leaves them out and a restore
// never brings them.
QStringList SinSuTabla(const QStringList& nombres);

// The first of `nombres` that is one name (NombreDeCopiaComparable) with an earlier one; empty
// when they are all distinct.
QString NombreRepetido(const QStringList& nombres);

// Refuses, with core::UserError naming the entry, an archive holding a file that is not of the
// year (FicheroDelAno) or two entries whose names are one (NombreRepetido).
void ComprobarContenido(const zip::ZipReader& archivo, ClaseCopia clase);

// Refuses, with core::UserError, an archive whose declared sizes add up to more than the cap,
// or to more than the free space of the disk of the folder `carpeta` holds less the margin.
void ComprobarTamano(const zip::ZipReader& archivo, const core::HeldFolder& carpeta,
                     const LimitesRecuperacion& limites = {});

// Both checks, then every entry extracted into the folder `carpeta`, each made new there
// through the folder held (zip::ZipReader::extractAll) and stopped at its declared size. Both
// folders are held open: what is at their names meanwhile is never written, nor looked at.
// Throws core::UserError (zip::ZipPasswordError for the password).
void ExtraerCopia(const zip::ZipReader& archivo, const core::HeldFolder& destino,
                  const QStringList& reservados, const core::HeldFolder& carpeta,
                  const QString& clave, const LimitesRecuperacion& limites = {},
                  const zip::Progress& avance = {});

// A number of bytes as a person reads it: "512 bytes", "3,4 MB", "4 GB".
QString TextoBytes(std::uint64_t bytes);

}  // namespace tav::exchange
