#pragma once
// Reading the tables the outside timetable program Horvanta leaves with its "Exportar": the
// teachers, the subjects and the solution (one row per class). They come from outside: whatever
// they hold, the reader returns rows or the engine's error. Only the platform below it, so that
// it can be fuzzed on its own.
#include <QString>
#include <QStringList>
#include <QVector>

namespace tav::staff {

enum class EdicionHorvanta {
  Antigua,  // a folder the user chooses: "Prof.Dbf", "NomAsg.Dbf", "Soluc.Dbf"
  Nueva,    // C:\TTEMP: "Proft.Dbf", "AsigNomt.Dbf", "Soluc.Dbf"
};

struct FicherosHorvanta {
  QString Profesores, Asignaturas, Soluciones;  // file names, as the program writes them
  QString CampoAsignatura;                      // the code field of the subject table
};
FicherosHorvanta FicherosDe(EdicionHorvanta edicion);

// The fixed folder of the newer editions, as stored (mapped below the installation root).
inline const QString kCarpetaTTemp = QStringLiteral("C:\\TTEMP");

// One row of the solution: a class of SESIONES consecutive hours from HORA (breaks not counted).
// A day or hour that is no whole number within reach (a fraction is cut, anything else) is 0.
struct ClaseHorvanta {
  QString PROF;
  int DIA = 0, HORA = 0;
  double SESIONES = 0;
  QString ASIG, TURNO, NIVEL, CURSO, GRUPO, AULA;
};
struct ProfesorHorvanta {
  QString ABREV, NOMBRE;
};
struct DatosHorvanta {
  QVector<ProfesorHorvanta> Profesores;
  QStringList Asignaturas;
  QVector<ClaseHorvanta> Clases;
};

// Which of the three tables are missing from `carpeta` (host path), named as the check list's
// message names them: "Nombres de asignaturas ", "Profesores ", "Soluciones ", in that order.
QStringList TablasQueFaltan(const QString& carpeta, EdicionHorvanta edicion);
// Reads the teacher and solution tables, and the subject table when it is there. Throws the
// engine's error when one of the first two cannot be read.
DatosHorvanta LeeHorvanta(const QString& carpeta, EdicionHorvanta edicion);

// The file of `carpeta` named `nombre` whatever its case (the exact spelling first); empty when
// there is none.
QString FicheroEnCarpeta(const QString& carpeta, const QString& nombre);

}  // namespace tav::staff
