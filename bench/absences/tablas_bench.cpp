// GenerarTablasFaltas on a generated school: 1,500 pupils in 50 groups of 30 and a school year of
// absences (about 150,000 FALTASA rows, 100 per pupil, from September to June, some justified,
// late or expelled). Each run reads ALUMNOS and FALTASA and replaces the four work tables
// together, as the listings and the letters do. Target: 1 s for a group over the whole year.
//
//   tablas_bench [runs]
//
// Prints, for a group over the year, a pupil over the year and every group in turn, the median
// of the runs with the fastest and the slowest.
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "../BenchFigures.h"
#include "absences/NucleoFaltas.h"
#include "absences/TablasFaltas.h"
#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "dbf/Table.h"

using namespace tav;

namespace {

// With 30 a group this makes the 50 groups that tncg numbers and the last measure walks; the two
// figures should divide exactly.
constexpr int kAlumnos = 1500;
constexpr int kPorGrupo = 30;
constexpr int kFaltasPorAlumno = 100;
const char* const kAsignaturas[] = {"MAT", "LEN", "ING", "FIS", "HIS", "BIO", "EF", "MUS"};
const QDate kInicio(2026, 9, 14);
const QDate kFin(2027, 6, 23);

// Five consecutive groups share a letter and differ in course, the fifth being BACH 1. Pupil 700
// is in group 23: course 1 + 23 % 5 = 4, letter A + 4, so DESO4E. Pupil 120 is in group 4 and gets
// DBACH1A.
QString tncg(int i) {
  const int grupo = i / kPorGrupo;  // 50 groups: courses 1-4 of ESO and 1-2 of BACH, A-J
  const int curso = 1 + grupo % 5;
  return QStringLiteral("D%1%2%3")
      .arg(curso <= 4 ? QStringLiteral("ESO") : QStringLiteral("BACH"))
      .arg(curso <= 4 ? curso : curso - 4)
      .arg(QChar('A' + grupo / 5));
}

dbf::TableDef definicion(const QString& tabla) {
  static const auto tablas = common::loadTableSchemas();
  // The name must be a known table of the data folder, since the result is dereferenced unchecked.
  return common::findTable(tablas, tabla, common::FolderKind::Data)->def;
}

void creaEscuela(const QString& datos) {
  // A fixed seed yields the same school in every execution, so the times of two executions refer
  // to the same rows.
  QRandomGenerator azar(20261014);
  const QString rutaAlumnos = QDir(datos).filePath(QStringLiteral("ALUMNOS.DBF"));
  dbf::Table::create(rutaAlumnos, definicion(QStringLiteral("ALUMNOS")));
  const QString rutaFaltas = QDir(datos).filePath(QStringLiteral("FALTASA.DBF"));
  dbf::Table::create(rutaFaltas, definicion(QStringLiteral("FALTASA")));
  auto alumnos = dbf::Table::open(rutaAlumnos, {dbf::OpenMode::Exclusive});
  auto faltas = dbf::Table::open(rutaFaltas, {dbf::OpenMode::Exclusive});
  // The upper bound of the draw is exclusive, so kFin itself is not drawn.
  const int dias = int(kInicio.daysTo(kFin));
  for (int i = 0; i < kAlumnos; ++i) {
    // Numbers run from 1000 to 2499, all of four digits; the pupil measured alone, 1700, is i =
    // 700.
    const QString exped = QString::number(1000 + i);
    const QString grupo = tncg(i);
    auto a = alumnos->blank();
    a.setValue(QStringLiteral("EXPED"), exped);
    a.setValue(QStringLiteral("TURNO"), grupo.left(1));
    a.setValue(QStringLiteral("APELLIDO1"), QStringLiteral("APELLIDO%1").arg(i % 97));
    a.setValue(QStringLiteral("APELLIDO2"), QStringLiteral("SEGUNDO%1").arg(i % 89));
    a.setValue(QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE%1").arg(i % 31));
    a.setValue(QStringLiteral("CORREONOM"), QStringLiteral("FAMILIA %1").arg(i));
    a.setValue(QStringLiteral("TNCG"), grupo);
    alumnos->append(a);
    for (int k = 0; k < kFaltasPorAlumno; ++k) {
      QDate dia = kInicio.addDays(azar.bounded(dias));
      // Saturday becomes Thursday and Sunday becomes Friday. As kInicio is a Monday, the step back
      // cannot leave the school year.
      if (dia.dayOfWeek() > 5) dia = dia.addDays(-2);
      // One draw from 0 to 9 settles the kind of row: 0 to 5 a plain absence with a FALTA of 1 to
      // 3, 6 and 7 late, 8 expelled, 9 justified, these last four with FALTA 1.
      const int marca = int(azar.bounded(10));
      auto f = faltas->blank();
      f.setValue(QStringLiteral("EXPED"), exped);
      f.setValue(QStringLiteral("DIA"), dia);
      // Built from the day already moved off the weekend, so the key agrees with DIA.
      f.setValue(QStringLiteral("EXPEDDIA"), absences::ClaveExpedDia(exped, dia));
      f.setValue(QStringLiteral("ASIG"),
                 QString::fromLatin1(kAsignaturas[azar.bounded(int(std::size(kAsignaturas)))]));
      // The second draw happens only for marks below 6. Any draw added or removed here shifts the
      // sequence and changes all the rows that follow.
      f.setValue(QStringLiteral("FALTA"), marca < 6 ? 1 + int(azar.bounded(3)) : 1);
      f.setValue(QStringLiteral("RETRASO"), marca == 6 || marca == 7);
      f.setValue(QStringLiteral("EXPULSION"), marca == 8);
      f.setValue(QStringLiteral("JUSTIFICAD"), marca == 9);
      faltas->append(f);
    }
  }
}

using Medida = tav::bench::Spread;

// Every run counts, the first included, so a cold first call shows in the maximum rather than in
// the median when there are several runs.
Medida mide(int veces, const std::function<void()>& trabajo) {
  std::vector<double> ms;
  for (int i = 0; i < veces; ++i) ms.push_back(tav::bench::timeMs(trabajo));
  return tav::bench::spread(std::move(ms));
}

void informa(const char* que, const Medida& m) {
  std::printf("%-44s median %8.1f ms   min %8.1f   max %8.1f\n", que, m.median, m.min, m.max);
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is not a number, which the minimum turns into one run; the spread
  // needs at least one time.
  const int veces = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
  QTemporaryDir raiz;
  common::ContextoPrincipal p{core::InstallRoot(raiz.path())};
  p.PathDatos = raiz.filePath(QStringLiteral("datos"));
  p.PathTerminal = raiz.filePath(QStringLiteral("terminal"));
  QDir().mkpath(p.PathDatos);
  QDir().mkpath(p.PathTerminal);
  // The data and terminal paths are set and their folders made before this call.
  p.ApuntarBases();

  QElapsedTimer preparacion;
  preparacion.start();
  creaEscuela(p.PathDatos);
  std::printf("school: %d pupils, %d absence rows, written in %.1f s; %u hardware threads\n",
              kAlumnos, kAlumnos * kFaltasPorAlumno, double(preparacion.elapsed()) / 1000,
              tav::bench::cores());

  // Declared outside the lambda so that the counts of the last run can be printed after the
  // timing.
  absences::ResultadoTablasFaltas r;
  // Group 2 C of ESO is number 11 in tncg, pupils 330 to 359, EXPED 1330 to 1359.
  informa("group of 30 over the whole year", mide(veces, [&] {
            r = absences::GenerarTablasFaltas(p, "D", "ESO", "2", "C", "", kInicio, kFin);
          }));
  std::printf("  (%d pupils, %d detail lines, %d subject lines)\n", r.Alumnos, r.LineasDetalle,
              r.LineasAsignatura);
  informa("group of 30 over one month", mide(veces, [&] {
            absences::GenerarTablasFaltas(p, "D", "ESO", "2", "C", "", QDate(2026, 10, 1),
                                          QDate(2026, 10, 31));
          }));
  // The group arguments are left empty and the pupil is named by EXPED instead.
  informa("one pupil over the whole year", mide(veces, [&] {
            absences::GenerarTablasFaltas(p, "", "", "", "", "1700", kInicio, kFin);
          }));
  // One timed run covers all 50 calls, so the figure is their total and not a time per group. A
  // quarter of the runs is enough work: 11 becomes 2.
  informa("every group in turn (50 runs)", mide(std::max(1, veces / 4), [&] {
            for (int g = 0; g < kAlumnos / kPorGrupo; ++g) {
              // The first pupil of each group supplies its key, which is then cut back into the
              // arguments.
              const QString clave = tncg(g * kPorGrupo);
              // The course digit sits after the level name: position 4 in DESO4E, position 5 in
              // DBACH1A. The letter is the last character in both.
              const bool eso = clave.mid(1, 3) == QLatin1String("ESO");
              absences::GenerarTablasFaltas(p, "D", eso ? "ESO" : "BACH",
                                            clave.mid(eso ? 4 : 5, 1), clave.right(1), "",
                                            kInicio, kFin);
            }
          }));
  return 0;
}
