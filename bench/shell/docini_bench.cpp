// DOC.INI of 1 MB (the editor's keys among comments, odd lines and other programs' keys): the
// editor's whole read (DocIni::leer) and whole write (DocIni::escribir, one value changed)
// against their floors measured in the same run: reading the same bytes, and writing them the
// way a write goes to disk (a temporary file beside it, then a rename). Runs interleaved;
// medians with their spread (min-max).
//   ./docini_bench [runs]
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "../BenchFigures.h"
#include "common/DocIni.h"

using namespace tav::common;

namespace {

using Medida = tav::bench::Spread;
Medida medida(std::vector<double> v) { return tav::bench::spread(std::move(v)); }

template <typename F>
double ms(F&& f) {
  QElapsedTimer t;
  t.start();
  f();
  return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
  QTemporaryDir dir;
  DocIni doc(dir.path());
  doc.escribir(doc.leer());
  QFile f(doc.path());
  if (!f.open(QIODevice::ReadOnly)) return 1;
  QByteArray pequeno = f.readAll();
  f.close();
  QByteArray relleno;
  for (int i = 0; relleno.size() < (1 << 19); ++i)
    relleno += QByteArray("; comentario ") + QByteArray::number(i) + " de la secci\xF3n\r\n" +
               "Otro" + QByteArray::number(i) + " = valor \xE1\xE9\xED\r\n";
  pequeno.replace("[Modelos]\r\n", "[Modelos]\r\n" + relleno);
  const QByteArray todo = pequeno + "\r\n[Otro programa]\r\n" + relleno;
  {
    QSaveFile s(doc.path());
    if (!s.open(QIODevice::WriteOnly) || s.write(todo) != todo.size() || !s.commit()) return 1;
  }

  std::vector<double> lee, suelo, escribe, sueloEscritura;
  DocIniValores v = doc.leer();
  for (int i = 0; i < runs; ++i) {
    suelo.push_back(ms([&] {
      QFile g(doc.path());
      if (g.open(QIODevice::ReadOnly)) (void)g.readAll();
    }));
    lee.push_back(ms([&] { v = doc.leer(); }));
    sueloEscritura.push_back(ms([&] {
      QFile g(doc.path());
      QByteArray bytes;
      if (g.open(QIODevice::ReadOnly)) bytes = g.readAll();
      g.close();
      QSaveFile s(doc.path());
      if (s.open(QIODevice::WriteOnly)) {
        s.write(bytes);
        s.commit();
      }
    }));
    v.cartasFaltas[0] = QStringLiteral("Carta %1").arg(i);  // so that the write has work to do
    escribe.push_back(ms([&] { doc.escribir(v); }));
  }
  const Medida l = medida(lee), s = medida(suelo), e = medida(escribe), se = medida(sueloEscritura);
  std::printf("DOC.INI of %.2f MB, %d interleaved runs, %d cores\n", todo.size() / 1048576.0, runs,
              QThread::idealThreadCount());
  std::printf("  DocIni::leer          median %8.2f ms (%.2f-%.2f)\n", l.median, l.min, l.max);
  std::printf("  floor: read the bytes median %8.2f ms (%.2f-%.2f)   ratio %.1fx\n", s.median,
              s.min, s.max, l.median / s.median);
  std::printf("  DocIni::escribir      median %8.2f ms (%.2f-%.2f)\n", e.median, e.min, e.max);
  std::printf(
      "  floor: read, then write beside and rename  median %8.2f ms (%.2f-%.2f)   ratio %.1fx\n",
      se.median, se.min, se.max, e.median / se.median);
  std::printf("  target < 100 ms each: %s\n", l.median < 100 && e.median < 100 ? "met" : "MISSED");
  return 0;
}
