/*
 * Builds a data folder of DBF tables on disk and gives the tests short calls to fill and read it.
 * The fixture creates the tables and the plan when it is constructed; a test, or a fixture derived
 * from it, then adds pupils, subjects, grades and absences, runs the code under test, and reads
 * the rows back as text or as a map. The free functions take the folder as an argument, so a
 * second year can be built beside the current one. Nothing links the rows but the pupil's EXPED,
 * so each helper must be given the same one.
 */
#pragma once
// The school year the enrolment tests work on: centre A, year 2025, with a small study plan
// (ESO 1 and 2, option A), pupils written with their keys, and readers of what the tables hold
// afterwards.
#include <QDate>
#include <QDir>
#include <algorithm>

#include "Instalacion.h"
#include "common/ClavesAlumno.h"
#include "common/TableSchema.h"
#include "dbf/Table.h"

namespace matriculatest {

using tav::common::FolderKind;

// The defaults place a pupil in D ESO 1 A, option A, so a test names only what differs. Designated
// initialisers must follow the order of declaration here, so moving a member breaks the callers.
struct Alumno {
  QString exped, ap1, ap2, nombre;
  QString turno = QStringLiteral("D"), nivel = QStringLiteral("ESO"), curso = QStringLiteral("1"),
          grupo = QStringLiteral("A"), opcion = QStringLiteral("A");
  // May differ from the folder's year: a pupil with 2024 in the 2025 tables is one the group
  // assignment must not show.
  int ano = 2025;
  QString dni{};
  QString baja{};
};

// Appends a pupil row with its keys to the ALUMNOS of a folder.
inline void escribeAlumno(const QString& carpeta, const Alumno& a) {
  auto t = tav::dbf::Table::open(QDir(carpeta).filePath(QStringLiteral("ALUMNOS.DBF")));
  auto r = t->blank();
  r.setValue("EXPED", a.exped);
  r.setValue("APELLIDO1", a.ap1);
  r.setValue("APELLIDO2", a.ap2);
  r.setValue("NOMBRE", a.nombre);
  r.setValue("TURNO", a.turno);
  r.setValue("NIVEL", a.nivel);
  r.setValue("CURSO", a.curso);
  r.setValue("GRUPO", a.grupo);
  r.setValue("OPCION", a.opcion);
  r.setValue("ANO", a.ano);
  r.setValue("DNI", a.dni);
  r.setValue("BAJA", a.baja);
  // Comes after the setters because the key routine is given only the row, and the keys are made
  // from the group and name fields in it.
  tav::common::EscribeClavesAlumno(r);
  t->append(r);
}

// The tables of a year's data folder the enrolment work reads and writes, made from their
// definitions, with the levels, courses, subjects and plan of ESO 1 and 2.
inline void creaCurso(const QString& carpeta) {
  // Loaded once and shared by later calls, as each fixture builds at least one folder.
  static const auto tablas = tav::common::loadTableSchemas();
  // Creates the data folder as well as its subfolder, so it must come before any table is created.
  QDir().mkpath(carpeta + QStringLiteral("/Fotos"));
  for (const char* t : {"ALUMNOS", "ALUMASG", "ALUMNOT", "FALTASA", "NIVELES", "NIVCUR", "ASIGNOM",
                        "ASIGCUR", "MODAL", "PAGADOR", "CENTRO", "EXPED"})
    tav::dbf::Table::create(
        QDir(carpeta).filePath(QString::fromLatin1(t) + ".DBF"),
        tav::common::findTable(tablas, QString::fromLatin1(t), FolderKind::Data)->def);
  tav::dbf::Table::create(carpeta + QStringLiteral("/Fotos/FOTOS.DBF"),
                          tav::common::findTable(tablas, "FOTOS", FolderKind::Photos)->def);
  auto fila = [&](const char* tabla, const QVariantMap& valores) {
    auto t = tav::dbf::Table::open(QDir(carpeta).filePath(QString::fromLatin1(tabla) + ".DBF"));
    auto r = t->blank();
    for (auto it = valores.begin(); it != valores.end(); ++it) r.setValue(it.key(), it.value());
    t->append(r);
  };
  fila("CENTRO", {{"NOMBRE", "IES Miguel de Cervantes"}});
  fila("NIVELES", {{"NIVELES", "ESO"}, {"DESCRIPCIO", "EDUCACIÓN SECUNDARIA"}});
  for (const char* c : {"1", "2"})
    fila("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", c}, {"NIVCURSO", QStringLiteral("ESO") + c}});
  const char* const asignaturas[][2] = {{"LCL", "LENGUA CASTELLANA Y LITERATURA"},
                                        {"MAT", "MATEMÁTICAS"},
                                        {"MATB", "MATEMÁTICAS B"},
                                        {"ING", "INGLÉS"},
                                        {"FR", "FRANCÉS"},
                                        {"LAT", "LATÍN"},
                                        {"TEC", "TECNOLOGÍA"},
                                        {"REL", "RELIGIÓN"}};
  for (const auto& a : asignaturas) fila("ASIGNOM", {{"COD", a[0]}, {"ASIGNATURA", a[1]}});
  for (const char* c : {"1", "2"}) {
    const QString nivCur = QStringLiteral("ESO") + c;
    fila("MODAL", {{"OPCION", "A"},
                   {"NIVEL", "ESO"},
                   {"CURSO", c},
                   {"NIVCUR", nivCur},
                   {"NIVCUROPC", nivCur + "A"},
                   {"MODALIDAD", "GENERAL"},
                   {"SUBMODAL", "ORDINARIA"}});
    // Restarts for each course, so ORDEN runs from 1 for LCL to 7 for LAT in both.
    int orden = 0;
    // The marks go in OPC_A, the column of option A. The mass enrolment test expects C to give a
    // ticked subject of type C, the lowercase c a ticked one of type O, and O and E unticked ones.
    // MATB has a name in ASIGNOM but no place in this plan.
    for (const auto& [cod, marca] :
         std::initializer_list<std::pair<const char*, const char*>>{{"LCL", "C"},
                                                                    {"MAT", "C"},
                                                                    {"ING", "C"},
                                                                    {"FR", "c"},
                                                                    {"TEC", "C"},
                                                                    {"REL", "O"},
                                                                    {"LAT", "E"}})
      fila("ASIGCUR", {{"CODASIG", cod},
                       {"NIV_CUR", nivCur},
                       {"NIVCURASIG", nivCur + cod},
                       {"OPC_A", marca},
                       {"ORDEN", ++orden}});
  }
}

// Centre A's year 2025, current, in the test installation's data folder.
struct Curso : tavtest::InstalacionTemporal {
  // The base class is constructed first, so the data path is already set when the tables are made.
  Curso() {
    creaCurso(p.PathDatos);
    registrarCurso(2025, "A", kRutaDatos, true);
  }
  void alumno(const Alumno& a) const { escribeAlumno(p.PathDatos, a); }
  // DIV is not set, so these rows read back as "ING|" when ASIG and DIV are asked for.
  void asignaturas(const QString& exped, const QStringList& codigos) const {
    for (const QString& c : codigos) row("ALUMASG", {{"EXPED", exped}, {"ASIG", c}, {"TIPO", "C"}});
  }
  // EXPEDEVAL joins pupil and evaluation: "1001" and "1" give "10011".
  void nota(const QString& exped, const QString& asig, const QString& eval,
            const QString& valor) const {
    row("ALUMNOT",
        {{"EXPED", exped}, {"EXPEDEVAL", exped + eval}, {"ASIG", asig}, {"NOT1", valor}});
  }
  // EXPEDDIA joins pupil and day: "1001" on 6 October 2025 gives "100120251006".
  void falta(const QString& exped, const QString& asig, const QDate& dia, int cuantas) const {
    row("FALTASA", {{"EXPED", exped},
                    {"DIA", dia},
                    {"EXPEDDIA", exped + dia.toString("yyyyMMdd")},
                    {"ASIG", asig},
                    {"FALTA", cuantas}});
  }
  // The live rows of a pupil in a table, as "field=value" texts of the fields asked for, sorted.
  QStringList filas(const QString& tabla, const QString& exped, const QStringList& campos,
                    FolderKind kind = FolderKind::Data) const {
    // Each row becomes its values alone, joined by a bar in the order of campos, as in
    // "ING|2025-10-06|4". Sorting makes the result independent of the order of the rows in the
    // table.
    QStringList out;
    for (const auto& r : rows(tabla, kind)) {
      if (r.value("EXPED").toString() != exped) continue;
      QStringList partes;
      for (const QString& c : campos) {
        QVariant v = r.value(c);
        partes << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
      }
      out << partes.join('|');
    }
    out.sort();
    return out;
  }
  QVariantMap alumnoDe(const QString& exped, const QString& carpeta = {}) const {
    const QString ruta = QDir(carpeta.isEmpty() ? p.PathDatos : carpeta).filePath("ALUMNOS.DBF");
    for (const auto& r : tavtest::rowsOf(ruta))
      if (r.value("EXPED").toString() == exped) return r;
    // An unknown pupil gives an empty map, whose fields read as empty text just like blank ones.
    return {};
  }
};

}  // namespace matriculatest
