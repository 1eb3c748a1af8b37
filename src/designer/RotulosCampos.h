#pragma once
// The words a user reads for a field of the pupil or teacher tables (the column titles a new
// user-defined listing starts with): "Fecha de nacimiento" rather than FENAC.
#include <QString>

namespace tav::designer {

// The field's caption; a field without one of its own is written out in words from its name
// ("NUMLIBRO2" -> "Numlibro 2", "ID_RUTA_M" -> "Id ruta m").
QString RotuloCampo(const QString& campo);

}  // namespace tav::designer
