// Grades sheets read per second at 200 dpi, on one core, as the grades reading takes them: each
// page image file decoded, the sheet decoded (identity, subject columns, 30 pupil lines of two
// grade columns for four subjects), and its lines written into ALUMNOT and ALUMOBS of a data
// folder. Beside it, the floor of the same run: decoding the same files and nothing else.
//
// The pages are printed by the grades sheet's own report, marked at random and written as
// one-bit BMP files, as the scanner window leaves them.
//
//   QT_QPA_PLATFORM=offscreen ./notas_bench [runs]
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchFigures.h"
#include "EscenarioNotas.h"
#include "data/Databases.h"
#include "reader/MotorLectura.h"
#include "reader/TDM.h"

using namespace tav::reader;

namespace {

constexpr int kPaginas = 12;
constexpr int kDpi = 200;

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 7;
  QTemporaryDir datos, paginas;
  benchlector::escribirCursoNotas(datos.path());
  tav::data::Databases bases;
  bases.setPath(tav::data::kTavDatos, datos.path());
  TDM dm(&bases);
  const QStringList ficheros =
      benchlector::escribirPaginasNotas(dm, paginas.path(), kPaginas, kDpi);
  AjustesMotor a;
  a.anchoCelda = MedidasMarco::desde(2, 5).W;
  a.trazo = MedidasMarco::desde(2, 5).p2;
  MotorLectura motor(a);
  std::printf(
      "Grades sheets, %d pages of 30 pupil lines at %d dpi (one-bit BMP), one thread; "
      "nproc %u; %d runs\n",
      kPaginas, kDpi, tav::bench::cores(), runs);
  long suma = 0;
  int lineas = 0, rechazadas = 0;
  const auto leer = [&](bool grabar) {
    benchlector::leerPaginasNotas(motor, dm, ficheros, grabar, lineas, rechazadas);
  };
  const auto figuras =
      tav::bench::interleaved(runs, {[&] {
                                       return tav::bench::timeMs([&] {
                                         for (const QString& f : ficheros)
                                           suma += QImage(f).width();
                                       });
                                     },
                                     [&] { return tav::bench::timeMs([&] { leer(false); }); },
                                     [&] { return tav::bench::timeMs([&] { leer(true); }); }});
  const char* nombres[] = {"decode only (floor)", "decode + read the sheet",
                           "decode + read + write the rows"};
  const tav::bench::Spread suelo = tav::bench::spread(figuras[0]);
  for (size_t i = 0; i < figuras.size(); ++i) {
    std::vector<double> porSegundo;
    for (double ms : figuras[i]) porSegundo.push_back(kPaginas * 1000.0 / ms);
    std::printf("  %-34s pages/s per core ", nombres[i]);
    tav::bench::printSpread(tav::bench::spread(porSegundo), 1, "%.1f");
    std::printf("   time vs floor x%.2f\n", tav::bench::spread(figuras[i]).median / suelo.median);
  }
  std::printf("lines read %d, kept out %d (checksum %ld)\n", lineas, rechazadas, suma);
  return 0;
}
