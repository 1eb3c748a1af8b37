// Mark-sheet pages recognised per second at 200 dpi, on one core, as the page loop reads them:
// each page image file decoded, then the frame located and every row read (the sheet's identity
// in its header, then per pupil row the record number and three groups of mark cells). Beside
// it, the floor of the same run: decoding the same files and nothing else.
//
// The pages are full grades-like sheets of 30 pupil rows, printed by the sheet frame through the
// report engine, marked at random and written as one-bit BMP files, as the scanner window leaves
// them; one set lies straight, the other was fed 1.5° askew (the engine straightens it first).
//
//   QT_QPA_PLATFORM=offscreen ./lectura_bench [runs]
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "BenchFigures.h"
#include "HojaPrueba.h"
#include "reader/MotorLectura.h"

using namespace tav::reader;
using namespace hojaprueba;

namespace {

constexpr int kPaginas = 12;
constexpr int kFilas = 30;
constexpr int kDpi = 200;

QStringList escribirPaginas(const QString& carpeta, double giro) {
  QRandomGenerator azar(7);
  QStringList ficheros;
  for (int n = 1; n <= kPaginas; ++n) {
    Distorsion d;
    d.giro = giro;
    d.semilla = azar.generate();
    const QString f = carpeta + QStringLiteral("/hoja%1.bmp").arg(n);
    escanear(hojaAleatoria(azar, kFilas), kDpi, d).save(f, "BMP");
    ficheros << f;
  }
  return ficheros;
}

// Reads every page; returns the values refused (they should be none on these clean pages).
int reconocer(const QStringList& ficheros) {
  AjustesMotor a;
  a.anchoCelda = medidasPrueba().W;
  a.trazo = medidasPrueba().p2;
  MotorLectura motor(a);
  int rechazados = 0;
  for (const QString& f : ficheros) {
    const Lectura l = leer(motor, QImage(f), kFilas);
    if (l.resultadoCabecera != 0) ++rechazados;
    for (const FilaLeida& r : l.filas)
      rechazados += (r.expediente < 0) + (r.unica == MotorLectura::kMarcaDudosa) +
                    (r.doble == MotorLectura::kMarcaDudosa) +
                    (r.promo == MotorLectura::kMarcaDudosa) + (r.unica == kFilaNoEncontrada);
  }
  return rechazados;
}

long decodificar(const QStringList& ficheros) {
  long pixeles = 0;
  for (const QString& f : ficheros) pixeles += QImage(f).width();
  return pixeles;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 7;
  QTemporaryDir recta, torcida;
  const QStringList rectas = escribirPaginas(recta.path(), 0);
  const QStringList torcidas = escribirPaginas(torcida.path(), 1.5);
  std::printf("Mark-sheet recognition, %d pages of %d pupil rows at %d dpi (one-bit BMP), one "
              "thread; nproc %u; %d runs\n",
              kPaginas, kFilas, kDpi, tav::bench::cores(), runs);
  int rechazos = 0;
  long suma = 0;
  const auto figuras = tav::bench::interleaved(
      runs, {[&] { return tav::bench::timeMs([&] { suma += decodificar(rectas); }); },
             [&] { return tav::bench::timeMs([&] { rechazos += reconocer(rectas); }); },
             [&] { return tav::bench::timeMs([&] { rechazos += reconocer(torcidas); }); }});
  const char* nombres[] = {"decode only (floor)", "decode + recognise, straight",
                           "decode + recognise, 1.5 deg askew"};
  const tav::bench::Spread suelo = tav::bench::spread(figuras[0]);
  for (size_t i = 0; i < figuras.size(); ++i) {
    std::vector<double> paginasPorSegundo;
    for (double ms : figuras[i]) paginasPorSegundo.push_back(kPaginas * 1000.0 / ms);
    const tav::bench::Spread s = tav::bench::spread(paginasPorSegundo);
    std::printf("  %-36s pages/s per core ", nombres[i]);
    tav::bench::printSpread(s, 1, "%.1f");
    std::printf("   time vs floor x%.2f\n", tav::bench::spread(figuras[i]).median / suelo.median);
  }
  std::printf("values refused over all runs: %d (checksum %ld)\n", rechazos, suma);
  return 0;
}
