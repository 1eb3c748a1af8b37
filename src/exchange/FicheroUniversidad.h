#pragma once
// The university-entrance data of the second year of Bachillerato: the work table BAC_UNI of the
// workstation folder, built from the year's pupils and grades, and the fixed-width text file
// BAC_UNI.TXT that the regional university takes, in each region's line layout.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "data/Databases.h"
#include "dbf/Types.h"

namespace tav::data {
class TableDataset;
}

namespace tav::exchange {

inline const QString kTablaBacUni = QStringLiteral("BAC_UNI");
inline const QString kFicheroBacUni = QStringLiteral("BAC_UNI.TXT");
inline const QString kCantabria = QStringLiteral("Cantabria");
inline const QString kMurcia = QStringLiteral("Murcia");

// Fields and the APELLIDO1 tag of BAC_UNI.
QVector<dbf::FieldDef> CamposBacUni();
// Deletes BAC_UNI (table and index) from the workstation folder and creates it empty.
void CrearTablaBAC(const data::Databases& bases);
// Whether both BAC_UNI.DBF and BAC_UNI.MDX are in the workstation folder.
bool ExisteTablaBAC(const data::Databases& bases);

// What the office set before a run: the course, the level codes of the four modalities, the
// option lists (letters separated by commas) and the subject codes of the four languages.
struct ParametrosBacUni {
  QString Comunidad;
  QString Curso;
  QStringList Niveles;  // the level codes to take, each once
  QString OpcCN2, OpcCS2, OpcAR2, OpcTE2;
  QString OpcTecnica, OpcSalud, OpcSociales, OpcHumanidades, OpcArtes;
  QString AsigIN, AsigFR, AsigAL, AsigIT;
};

// The modality code of an option letter for the region: Cantabria "01" to "04", Murcia "A" to
// "E", empty when no list holds the letter, the letter is empty or the region is another.
QString CodigoModalidad(const ParametrosBacUni& p, const QString& opcion);

// The second-year average of a pupil: the grade values of the subjects that count for the
// average in the level's ordinary evaluation, and how many there were.
struct MediaSegundo {
  double Media = 0;
  int Asignaturas = 0;
};
MediaSegundo CalculaNotaMedia(const data::Databases& bases, const QString& exped,
                              const QString& nivel, const QString& curso);

// Builds BAC_UNI anew from the pupils of the chosen levels and course; returns the rows written.
int ElaborarBacUni(const data::Databases& bases, const ParametrosBacUni& p);

// One row of BAC_UNI as the file takes it.
struct FilaUniversidad {
  QString Apellido1, Apellido2, Nombre, Sexo, Dni;
  QDate FechaNac;  // null when empty
  QString LugarNac;
  std::optional<int> ProvNac;
  QString Calle, Localidad, Provincia, CPostal, Telefono, NomPadre, NomMadre, Idioma, Modalidad,
      Nus;
  std::optional<double> NotaGlobal;
};
FilaUniversidad LeerFilaUniversidad(const data::TableDataset& bac);

// One line of the file, without its line end, in each region's layout; every field cut or padded
// to exactly its width, so a line is always 241 (Cantabria) or 291 (Murcia) characters.
inline constexpr int kLineaCantabria = 241;
inline constexpr int kLineaMurcia = 291;
QString LineaCantabria(const FilaUniversidad& f);
QString LineaMurcia(const FilaUniversidad& f);

// The whole file in the Windows code page, every line ended by CR LF: the title line, then one
// line per row in the region's layout (only the title for any other region).
QByteArray FicheroUniversidad(const QString& comunidad, const QList<FilaUniversidad>& filas);
// The rows of BAC_UNI of the workstation folder in APELLIDO1 order.
QList<FilaUniversidad> FilasBacUni(const data::Databases& bases);

// Writes `bytes` as BAC_UNI.TXT in `carpeta` under a temporary name and renames it into place
// when whole; returns the file's path. Throws core::IoError.
QString EscribeFicheroUniversidad(const QString& carpeta, const QByteArray& bytes);

}  // namespace tav::exchange
