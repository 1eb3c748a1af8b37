#pragma once
// What the benchmarks share: the timing figures they print, a writer that fills a data folder
// straight through the dBASE engine (tables made from the built-in definitions, indexes kept),
// a temporary installation with its shared context, and one generated school for every
// statistics benchmark.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "common/ContextoPrincipal.h"

namespace tav::dbf {
class Record;
class Table;
}  // namespace tav::dbf

namespace tav::bench {

// ---- timing ----

struct Cifras {
  double mejor, mediana, peor;
};
Cifras cifras(std::vector<double> ms);
// Milliseconds `paso` takes.
double mide(const std::function<void()>& paso);
// One line: median, best, worst, spread and runs of `ms`; with a target above 0, whether the
// median meets it. `ancho` is the width of the label column.
void informa(const QString& que, const std::vector<double>& ms, double objetivo = 0,
             int ancho = 46);

// ---- writing a folder ----

using Valores = std::initializer_list<std::pair<const char*, QVariant>>;

// The tables of one folder of kind Data (or `Workstation`), each made on its first use from its
// built-in definition and held open, exclusive, until `cerrar` or the writer goes.
class Carpeta {
 public:
  explicit Carpeta(QString ruta, bool puesto = false);
  ~Carpeta();
  tav::dbf::Table& tabla(const char* nombre);
  // Appends a row; `completa`, when given, finishes the row image before it is written.
  void fila(const char* nombre, Valores valores,
            const std::function<void(tav::dbf::Record&)>& completa = {});
  void cerrar();

 private:
  QString ruta_;
  bool puesto_;
  std::map<QString, std::unique_ptr<tav::dbf::Table>> abiertas_;
};

// Deletes the tables (DBF, MDX, DBT) of a folder.
void vaciarCarpeta(const QString& ruta);

// Every row of the named tables of `carpeta` read once; returns the live rows.
long leerFilas(const QString& carpeta, const QStringList& tablas);

// The floor of a statistic over the school: every pupil of every level through the NIVEL index
// of ALUMNOS and his ALUMNOT rows of evaluation `claveEval` through the EXPEDEVAL index, one
// keyed search per pupil, as the statistics walk them, nothing counted. Returns the grade rows
// read.
long leerAlumnosYNotas(const tav::common::ContextoPrincipal& p, const QString& claveEval);

// ---- a temporary installation ----

// A root folder of its own with the program folder, the workstation folder C:\TAV32P and the
// data folder `datos`, made, and the shared context pointed at them.
struct Instalacion {
  explicit Instalacion(const QString& datos = QStringLiteral("C:\\TAV\\C2026"));
  QTemporaryDir dir;
  tav::common::ContextoPrincipal p;
};

// ---- the statistics school ----

struct OpcionesEscuela {
  int ano = 2026;            // the school year begins in September of this year
  int gruposPorCurso = 10;   // groups A, B, ... of every course
  int alumnosPorGrupo = 25;  // ESO 1-4 and BACH 1-2: 6 x 10 x 25 = 1,500 pupils
};

struct EscuelaGenerada {
  int alumnos = 0;      // rows of ALUMNOS (withdrawn ones included)
  int notas = 0;        // rows of ALUMNOT
  int pendientes = 0;   // rows of ALUMNOTP
  QStringList niveles;  // "ESO", "BACH"
  // Descriptions of the evaluations, the same in both levels, in order.
  QStringList evaluaciones;
};

// Writes a whole school year into the data folder `carpeta` (its tables deleted first):
// - levels ESO (courses 1-4) and BACH (1-2, options A and B with their modalities), each with
//   evaluations "1", "2", "3", "F" (TIPO "O") and "E" (TIPO "E") dated in EVALDATE;
// - grade scales of type 1 with failing codes (ESO: I and P fail, S B N O pass; BACH: 0-4 fail,
//   5-9 and X pass) and the PROMO codes;
// - per course nine subjects with names and departments, the last (tutoring) not scored; the
//   teachers of each department with their PROFASIG rows, one teacher per subject and group;
// - pupils of both sexes, one in twelve repeating, one in sixty withdrawn, with school of origin
//   and entry date (first courses, and now and then another), previous-course averages NUM6 and
//   NUM7 above the first course;
// - every pupil graded in each evaluation through ALUMNOT with a card in ALUMOBS (ESO's final
//   card with its PROMO decision): a fixed number of failed subjects per pupil (none for two in
//   five, up to seven), the extraordinary evaluation of BACH only for the subjects failed in the
//   final one; one pupil in eight above the first course with one or two pending subjects
//   (ALUMASGP) graded in every evaluation (ALUMNOTP).
// Deterministic: the same options give the same folder.
EscuelaGenerada escribirEscuela(const QString& carpeta, const OpcionesEscuela& opciones = {});

}  // namespace tav::bench
