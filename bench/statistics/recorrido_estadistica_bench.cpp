// The walk every evaluation statistic makes over the generated 1,500-pupil school
// (../EscuelaGenerada.h), opening its tables as a statistic does: each level's pupils along the
// NIVEL index (RecorreAlumnos, which opens ALUMNOS for the pass) and each selected pupil's grades
// of the final evaluation along EXPEDEVAL (a LectorNotas, opened once per statistic). Beside it,
// in the same rounds, the floor: a plain read, in stored order, of as many rows of the same two
// tables as the walk visits (every pupil, and the first grade rows up to the walk's count), each
// table opened for the read as well. Prints both with their spread, their ratio per round and the
// read memory the process keeps between opens.
//
//   ./recorrido_estadistica_bench [rounds]
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "BenchFigures.h"
#include "EscuelaGenerada.h"
#include "dbf/Cursor.h"
#include "dbf/ReadMemory.h"
#include "dbf/Table.h"
#include "statistics/EstadisticaEvaluacion.h"

namespace st = tav::statistics;

namespace {

struct Cuenta {
  long alumnos = 0, notas = 0;
};

Cuenta recorre(const tav::common::ContextoPrincipal& p, const QStringList& niveles) {
  Cuenta c;
  st::LectorNotas notas(p.Bases);
  for (const QString& nivel : niveles) {
    const st::Seleccion s = st::Seleccion::De({}, nivel, {}, {}, QStringLiteral("Todos"));
    c.alumnos += st::RecorreAlumnos(p.Bases, s, [&](const st::AlumnoSeleccionado& a) {
      c.notas += notas.Recorre(a.exped, QStringLiteral("F"), [](const st::FilaNota&) {});
    }, {}, 0);
  }
  return c;
}

// Rows of `tabla` read in stored order, up to `hasta`, with the text of one field of each.
long lee(const QString& carpeta, const char* tabla, long hasta) {
  auto t = tav::dbf::Table::open(QDir(carpeta).filePath(QString::fromLatin1(tabla) + ".DBF"),
                                 {tav::dbf::OpenMode::ReadOnly});
  tav::dbf::Cursor c(*t);
  long filas = 0, largo = 0;
  for (c.first(); filas < hasta && !c.eof() && c.recno() != 0; c.next()) {
    if (c.record().isDeleted()) continue;
    largo += c.record().text(0).size();
    ++filas;
  }
  return largo >= 0 ? filas : 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rondas = argc > 1 ? std::max(5, atoi(argv[1])) : 11;
  tav::bench::Instalacion instalacion;
  tav::common::ContextoPrincipal& p = instalacion.p;
  const tav::bench::EscuelaGenerada escuela = tav::bench::escribirEscuela(p.PathDatos);

  Cuenta visto = recorre(p, escuela.niveles);  // the counts the floor reads as many rows of
  long leidas = 0;
  const auto cifras = tav::bench::interleaved(rondas, {
      [&] { return tav::bench::timeMs([&] { visto = recorre(p, escuela.niveles); }); },
      [&] {
        return tav::bench::timeMs([&] {
          leidas = lee(p.PathDatos, "ALUMNOS", escuela.alumnos) +
                   lee(p.PathDatos, "ALUMNOT", visto.notas);
        });
      },
  });
  std::vector<double> razones;
  for (int r = 0; r < rondas; ++r) razones.push_back(cifras[0][r] / cifras[1][r]);
  const auto w = tav::bench::spread(cifras[0]), f = tav::bench::spread(cifras[1]),
             q = tav::bench::spread(razones);
  std::printf("%d pupils walked, %ld selected, %ld grade rows; %u cores; %d rounds\n",
              escuela.alumnos, visto.alumnos, visto.notas, tav::bench::cores(), rondas);
  std::printf("statistics' walk         median %8.2f ms  (best %.2f, worst %.2f)\n", w.median,
              w.min, w.max);
  std::printf("floor: plain read (%ld rows) median %8.2f ms  (best %.2f, worst %.2f)\n", leidas,
              f.median, f.min, f.max);
  std::printf("ratio walk / floor       median %8.2f    (best %.2f, worst %.2f; goal <= 3)\n",
              q.median, q.min, q.max);
  std::printf("read memory kept between opens: %.1f MiB\n",
              double(tav::dbf::memory::idleBytes()) / (1 << 20));
  return visto.notas > 0 && leidas > 0 ? 0 : 1;
}
