// The generated school every statistics benchmark counts (../EscuelaGenerada.h): how long it
// takes to write, what it holds, and the floor a statistic is measured against: reading every
// ALUMNOS and ALUMNOT row once in stored order, and the keyed walk of the statistics (each pupil
// through the NIVEL index, his grade rows of one evaluation through EXPEDEVAL).
//
//   ./escuela_bench [runs]
#include <QCoreApplication>
#include <cstdio>
#include <thread>
#include <vector>

#include "EscuelaGenerada.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 7;
  tav::bench::Instalacion instalacion;
  tav::common::ContextoPrincipal& p = instalacion.p;

  tav::bench::EscuelaGenerada escuela;
  std::vector<double> escribir, leer, recorrer;
  long filas = 0, notas = 0;
  for (int i = 0; i < runs; ++i) {
    escribir.push_back(
        tav::bench::mide([&] { escuela = tav::bench::escribirEscuela(p.PathDatos); }));
    leer.push_back(tav::bench::mide([&] {
      filas = tav::bench::leerFilas(p.PathDatos, {"ALUMNOS", "ALUMNOT"});
    }));
    recorrer.push_back(
        tav::bench::mide([&] { notas = tav::bench::leerAlumnosYNotas(p, QStringLiteral("F")); }));
  }
  std::printf(
      "Generated school: %d pupils, %d grade rows, %d pending grade rows, %lld "
      "evaluations per level; %u hardware threads\n",
      escuela.alumnos, escuela.notas, escuela.pendientes,
      static_cast<long long>(escuela.evaluaciones.size()), std::thread::hardware_concurrency());
  tav::bench::informa("write the school", escribir, 0, 52);
  tav::bench::informa(QStringLiteral("floor: every ALUMNOS and ALUMNOT row (%1)").arg(filas), leer,
                      0, 52);
  tav::bench::informa(QStringLiteral("floor: keyed walk, final evaluation (%1 grades)").arg(notas),
                      recorrer, 0, 52);
  return filas == escuela.alumnos + escuela.notas ? 0 : 1;
}
