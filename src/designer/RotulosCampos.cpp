/*
 * Turns a table field name into the caption a user reads. RotuloCampo tidies the name and looks it
 * up in one fixed table, built on first use and shared by later calls. A name found there gets its
 * stored caption; one that is not found is rebuilt in words from its own letters, digits and
 * underscores. So a caption comes back for an unknown field too, and nothing here reports that a
 * name was not in the table.
 */
#include "RotulosCampos.h"

#include <QHash>

namespace tav::designer {

namespace {

// Built by the lambda the first time the function runs and kept until the program ends, so callers
// get a reference to the same hash each time. C++ guarantees that a local static is initialised
// once, even when several threads arrive together.
const QHash<QString, QString>& rotulos() {
  static const QHash<QString, QString> r = [] {
    QHash<QString, QString> h;
    // Keys must be in capitals without blanks around them, because RotuloCampo trims and
    // capitalises the name before it looks here; a key in small letters would not be found.
    // Captions are not unique: FENAC and FECHANACIM both give "Fecha de nacimiento", so a caption
    // cannot be turned back into its field.
    const char* const pares[][2] = {// Pupils.
                                    {"DNI", "DNI"},
                                    {"TIPODOC", "Tipo de documento"},
                                    {"EXPED", "Expediente"},
                                    {"APELLIDO1", "Primer apellido"},
                                    {"APELLIDO2", "Segundo apellido"},
                                    {"NOMBRE", "Nombre"},
                                    {"TTO", "Tratamiento"},
                                    {"SEXO", "Sexo"},
                                    {"FENAC", "Fecha de nacimiento"},
                                    {"NATDE", "Lugar de nacimiento"},
                                    {"PROVNATDE", "Provincia de nacimiento"},
                                    {"CODIGOPAIS", "Código de país"},
                                    {"NACION", "Nacionalidad"},
                                    {"NIVEL", "Nivel"},
                                    {"CURSO", "Curso"},
                                    {"GRUPO", "Grupo"},
                                    {"TURNO", "Turno"},
                                    {"ANO", "Año"},
                                    {"DIVERSIFIC", "Diversificación"},
                                    {"ACNEE", "ACNEE"},
                                    {"DISCAPACID", "Discapacidad"},
                                    {"ANCE", "ANCE"},
                                    {"INMIGRANTE", "Inmigrante"},
                                    {"DESFASE", "Desfase curricular"},
                                    {"DATE_EVAL", "Fecha de evaluación"},
                                    {"EVAL_PSICO", "Evaluación psicopedagógica"},
                                    {"CAUSA_ANCE", "Causa ANCE"},
                                    {"M_ETNICA", "Minoría étnica"},
                                    {"CAUSA_DESF", "Causa del desfase"},
                                    {"N_DESFASE", "Nivel de desfase"},
                                    {"CAUSA_LOGO", "Causa de logopedia"},
                                    {"OFLIB", "Oferta libre"},
                                    {"LOGOPEDIA", "Logopedia"},
                                    {"BAJA", "Baja"},
                                    {"TIPOVIA", "Tipo de vía"},
                                    {"DIRECCION", "Dirección"},
                                    {"NUM_VIA", "Número"},
                                    {"PISO", "Piso"},
                                    {"PUERTA", "Puerta"},
                                    {"CP", "Código postal"},
                                    {"LOCALIDAD", "Localidad"},
                                    {"PROVINCIA", "Provincia"},
                                    {"PAIS", "País"},
                                    {"TELEFONO", "Teléfono"},
                                    {"MOVIL", "Móvil"},
                                    {"EMAIL", "Correo electrónico"},
                                    {"NOMPADRE", "Nombre del padre"},
                                    {"APELLPADRE", "Apellidos del padre"},
                                    {"DNIPADRE", "DNI del padre"},
                                    {"TFNOPADRE", "Teléfono del padre"},
                                    {"PROFPADRE", "Profesión del padre"},
                                    {"P_EMAIL", "Correo del padre"},
                                    {"NOMMADRE", "Nombre de la madre"},
                                    {"APELLMADRE", "Apellidos de la madre"},
                                    {"DNIMADRE", "DNI de la madre"},
                                    {"TFNOMADRE", "Teléfono de la madre"},
                                    {"PROFMADRE", "Profesión de la madre"},
                                    {"M_EMAIL", "Correo de la madre"},
                                    {"CENTROPROC", "Centro de procedencia"},
                                    {"F_INGRESO", "Fecha de ingreso"},
                                    {"REPITE", "Repite"},
                                    {"OPCION", "Opción"},
                                    {"TRANSPORTE", "Transporte"},
                                    {"PARADA", "Parada"},
                                    {"COMEDOR", "Comedor"},
                                    {"RESIDENCIA", "Residencia"},
                                    {"NUMSS", "Número de la Seguridad Social"},
                                    {"ABONA_SE", "Abona el seguro escolar"},
                                    {"BECA", "Beca"},
                                    {"F_MATRICUL", "Fecha de matrícula"},
                                    {"HERMANOS", "Hermanos"},
                                    {"REGIMEN", "Régimen"},
                                    {"OBS1", "Observaciones 1"},
                                    {"OBS2", "Observaciones 2"},
                                    // Calculated columns.
                                    {"ASIGNATURAS", "Asignaturas"},
                                    {"OPTATIVAS", "Optativas"},
                                    {"PENDIENTES", "Pendientes"},
                                    {"APELLIDOS_NOMBRE", "Apellidos y nombre"},
                                    {"NUM_LINEA", "Nº"},
                                    // Teachers (NOMBRE, DNI, SEXO, EMAIL, MOVIL as above).
                                    {"CLAVE", "Clave"},
                                    {"NRP1", "NRP"},
                                    {"FECHANACIM", "Fecha de nacimiento"},
                                    {"NATURALDE", "Lugar de nacimiento"},
                                    {"NUM_SS", "Número de la Seguridad Social"},
                                    {"DIRECCIO1", "Dirección"},
                                    {"LOCALIDAD1", "Localidad"},
                                    {"PROVINCIA1", "Provincia"},
                                    {"DPOSTAL1", "Código postal"},
                                    {"TLFNO1", "Teléfono"},
                                    {"TITULO", "Titulación"},
                                    {"CATEGORIA", "Categoría"},
                                    {"ESPECIALID", "Especialidad"},
                                    {"DEPARTAMEN", "Departamento"},
                                    {"CARGO", "Cargo"},
                                    {"DEDICACION", "Dedicación"},
                                    {"NIVELTUT", "Nivel de tutoría"},
                                    {"CURSOTUT", "Curso de tutoría"},
                                    {"GRUPOTUT", "Grupo de tutoría"}};
    // The field names are plain ASCII, so Latin-1 reads them correctly; the captions hold accents
    // and "º" and must be read as UTF-8, or "Año" would come out garbled. insert replaces the
    // value of a key already present, so if a name were listed twice the later caption would win.
    for (const auto& [campo, rotulo] : pares)
      h.insert(QString::fromLatin1(campo), QString::fromUtf8(rotulo));
    return h;
  }();
  return r;
}

}  // namespace

// Table first, words second. "APELLIDO1" is in the table and gives "Primer apellido"; without its
// entry it would come out as "Apellido 1". An empty or blank name matches no entry, skips the loop
// and gives an empty caption.
QString RotuloCampo(const QString& campo) {
  // Makes the lookup indifferent to case and outer blanks: " dni " becomes "DNI". The loop below
  // relies on the capitals as well, since it copies the first letter as it stands.
  const QString nombre = campo.trimmed().toUpper();
  // Both calls of rotulos() return the same hash, which is what makes comparing the two iterators
  // valid. constFind leaves the hash as it is, whereas operator[] on a hash that can be changed
  // would add an empty entry for an unknown name.
  if (const auto it = rotulos().constFind(nombre); it != rotulos().constEnd()) return *it;
  // In words: separators as spaces, a number apart from the word before it, a capital first.
  QString palabras;
  for (qsizetype i = 0; i < nombre.size(); ++i) {
    const QChar c = nombre[i];
    // The underscore becomes a space and the rest of the step is skipped. In "CURSO_2" the digit
    // then follows an underscore, not a letter, so no second space is put before it.
    if (c == QLatin1Char('_')) {
      palabras += QLatin1Char(' ');
      continue;
    }
    // Only the first digit of a number is set apart, because the next ones follow a digit:
    // "AULA12" gives "Aula 12". The test i > 0 must come before nombre[i - 1], which would
    // otherwise read before the start of the name.
    if (c.isDigit() && i > 0 && nombre[i - 1].isLetter()) palabras += QLatin1Char(' ');
    palabras += palabras.isEmpty() ? c : c.toLower();
  }
  // Collapses the runs of spaces that repeated underscores leave and drops those at the ends:
  // "ID__RUTA_" is built as "Id  ruta " and returned as "Id ruta".
  return palabras.simplified();
}

}  // namespace tav::designer
