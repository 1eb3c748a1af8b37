#pragma once
// What the timetable operations and the import share below their public entry points: the
// tables' names, reading and writing their rows with the engine, and the work of the substitute
// copy as finished after a kill. Inside the folder only.
#include <QString>
#include <QStringList>
#include <QVector>

#include "dbf/Table.h"
#include "staff/HorarioProfesor.h"

namespace tav::staff {

inline const QString kClasprof = QStringLiteral("CLASPROF");
inline const QString kProfasig = QStringLiteral("PROFASIG");
inline const QString kProfesor = QStringLiteral("PROFESOR");
inline constexpr int kAnchoGrupo = 2;       // PROFASIG.GRUPO
inline constexpr int kAnchoSesiones = 20;   // PROFASIG.SESIONES

// The path of table `nombre` of a folder (any case on disk).
QString RutaTabla(const QString& carpeta, const QString& nombre);
// The definition of an open table (fields, tags, level, driver), to write another like it.
dbf::TableDef DefinicionDe(const dbf::Table& t);

QVector<CeldaHorario> LeeCeldas(const dbf::Table& t);
void PonCelda(dbf::Record& r, const CeldaHorario& c);
// Creates table `ruta` with `def` and writes `celdas` into it.
void EscribeCeldas(const QString& ruta, const dbf::TableDef& def, const QVector<CeldaHorario>& celdas);

QVector<FilaCarga> LeeCarga(const dbf::Table& t);
void PonCarga(dbf::Record& r, const FilaCarga& f);
void PonTotales(dbf::Record& r, const TotalesHoras& t);

// The substitute copy, recorded as a piece of work of this kind, and its finishing routine.
const QString& TipoCopiaSustituto();
void TerminaCopiaSustituto(const QString& carpetaDatos, const QStringList& argumentos);

}  // namespace tav::staff
