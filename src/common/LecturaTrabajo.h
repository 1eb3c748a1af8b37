#pragma once
// The reading of a pending-work record (common/TrabajoPendiente.h) as found in the year's
// PENDIENTE folder. Anybody who can write in the shared data folder can put a file there, so a
// record is taken for what it says only when it is one this program writes: its kind a plain
// word, its arguments text of bounded size, and none naming a place outside the folder it is
// used in (an absolute path, a drive, a home folder, a ".." step). Records name files and folders
// only by plain names or paths below a folder the routine itself derives from the program's
// context; a routine checks further what its own kind owns.
// Depends on Qt Core alone, so that the fuzzer can read records without the program.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace tav::common {

struct RegistroTrabajo {
  QString Tipo;
  QStringList Argumentos;
};

// The largest record read; a bigger file is no record of this program's.
inline constexpr qsizetype kMaxRegistroTrabajo = 4 << 20;

// The record in `contenido`: the kind on the first line, one argument on each line after it.
// Nothing when it is not a record of this program's, and why (Spanish) in `motivo`.
std::optional<RegistroTrabajo> LeeRegistroTrabajo(const QByteArray& contenido,
                                                   QString* motivo = nullptr);

// Whether `texto`, taken as a path below some folder, would lead outside it: absolute ("/x",
// "\x", "C:x", "\\server"), a home folder ("~"), or with a ".." step, with either separator.
bool SaleDeCarpeta(const QString& texto);

// Whether `nombre` is the plain name of a file directly in a folder, as a restored archive's
// entries are checked: not empty, no separator, not "." nor "..", no drive, no control
// character.
bool NombreSimple(const QString& nombre);

}  // namespace tav::common
