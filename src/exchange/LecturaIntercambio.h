#pragma once
// Reading the exchange tables the outside group organiser and timetable generator leave in the
// workstation folder: subjects (ASIGNOMT), teachers (PROFT), pupils' groups and divisions
// (ALUMNOST) and study-plan hours (ASIGCURT), as plain rows. The tables come from outside: a
// table that lacks a field the import needs is refused before anything is written. Only the
// platform below it, so that the reader can be fuzzed on its own.
#include <QPair>
#include <QString>
#include <QVector>
#include <optional>

namespace tav::exchange {

// The subjects a pupil row of ALUMNOST has room for.
inline constexpr int kAsignaturasAlumnoT = 20;

struct AsignaturaT {
  QString Cod, CodLargo, Nombre;
};
struct ProfesorT {
  QString Clave;  // CLAVE when the table has it, else ABREV
  QString Abrev;  // ABREV when the table has both, else empty
  QString Nombre;
};
struct AlumnoT {
  QString Exped, Grupo, Opcion;
  bool Repite = false;
  QVector<QPair<QString, QString>> Asignaturas;  // code and division of each filled pair
};
struct PlanT {
  QString Nivel, Curso, Asig;
  double Horas = 0;
};

// What the folder holds; a table that is not there is left empty (nullopt). Rows without their
// key (COD, the teacher's key, GRUPO) and deleted rows are left out, values without surrounding
// blanks.
struct TablasLeidas {
  std::optional<QVector<AsignaturaT>> Asignaturas;
  std::optional<QVector<ProfesorT>> Profesores;
  std::optional<QVector<AlumnoT>> Alumnos;
  std::optional<QVector<PlanT>> Plan;
};

// Reads the four tables of `carpeta`. Throws core::UserError naming the table and the field
// when one lacks a field it needs, and the engine's error when a table cannot be read.
TablasLeidas LeerTablasIntercambio(const QString& carpeta);

}  // namespace tav::exchange
