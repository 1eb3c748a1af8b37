#pragma once
// The folder's one public header: what the program and the other folders may ask of it. Its
// forms are reached by name through the form registry, never by their headers.
#include <QString>

namespace tav::common {
class RegistroFormularios;
}

namespace tav::listings {

inline const QString kSinAccesoDatosSensibles = QStringLiteral(
    "No tiene acceso a los datos de necesidades educativas, compensación y nacionalidad de los "
    "alumnos.");

// Puts every form of the folder that the menu or another folder opens into the registry, each
// under its own name (several names may share one class, each with its definition). The
// special-needs, compensation and nationality listings and counts are refused, with
// kSinAccesoDatosSensibles, to a user denied the pupil record.
void registrarFormularios(common::RegistroFormularios& registro);

}  // namespace tav::listings
