#pragma once
// File copying, and the input/output error of the core layer.
#include <QString>

#include "core/UserError.h"

namespace tav::core {

// An operating-system input/output failure. Carries a Spanish text a form can show as it stands.
class IoError : public UserError {
 public:
  using UserError::UserError;
};

// Copies the file Origen to Destino in blocks of 2048 bytes, replacing Destino.
// - A Destino ending in a separator ('/' or '\\') is a folder: Origen's file name is added.
// - A missing Origen (or one that is not a file) throws IoError and leaves Destino as it was.
// - Copying a file onto itself leaves it as it is.
// - Any read or write failure, a short write included, throws IoError. Destino is replaced
//   only once the whole copy is on disk, so a failure leaves any previous Destino intact.
// - Whatever is at Destino's name (a link included) is replaced, never written through.
// - Origen is never waited on: a pipe or a device there throws NotAPlainFileError. From a folder
//   that workstations write (`SourceFolder::Shared`: a year's data, a workstation's folder) a
//   link at Origen's name is refused too, so that no file it points to is copied where others
//   read it; the program's own folders may hold links an installation made.
// Both are host paths: stored Windows paths are mapped by InstallRoot first.
enum class SourceFolder { Program, Shared };
void CopiaFichero(const QString& Destino, const QString& Origen,
                  SourceFolder from = SourceFolder::Program);

class HeldFolder;
// The same into the file `Nombre` of a folder held open (core/PlainFolder.h): made and renamed
// in that folder itself, whatever is at the folder's name meanwhile.
void CopiaFichero(const HeldFolder& Destino, const QString& Nombre, const QString& Origen,
                  SourceFolder from = SourceFolder::Program);
// The same from the file `NombreOrigen` of a held folder, never through a link at its name.
void CopiaFichero(const HeldFolder& Destino, const QString& Nombre, const HeldFolder& Origen,
                  const QString& NombreOrigen);

}  // namespace tav::core
