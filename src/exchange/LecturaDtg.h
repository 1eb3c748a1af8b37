#pragma once
// Reading the ".dtg" file the outside group generator gives back: the pupil records with the
// group and the subject divisions it formed. Only the platform below it, so that the reader can
// be fuzzed on its own: whatever the bytes, it returns records or refuses the file.
#include <QPair>
#include <QString>
#include <QVector>

namespace tav::exchange {

// A record of the file has room for this many subjects.
inline constexpr int kAsignaturasDtg = 20;

// The code of a letter in the file's code page (Windows-1252), and the letter of a code.
int CodigoDtg(QChar letra);
QChar LetraDtg(int codigo);

struct RegistroDtg {
  QString Nombre;                                // as in the file
  QString Grupo;                                 // " " when the tool gave none
  QVector<QPair<QString, QString>> Asignaturas;  // code and division of each slot with a code
};

// The pupil records of a file. Throws core::UserError "Archivo de datos inadecuado" when the
// file does not start as a group-generator file or is shorter than its header announces.
QVector<RegistroDtg> LeerFicheroDtg(const QByteArray& fichero);

// The surnames and name of a file name, split at its commas.
struct PartesNombre {
  QString Apellido1, Apellido2, Nombre;
};
PartesNombre PartirNombreDtg(const QString& nombre);

}  // namespace tav::exchange
