// DOC.INI of 1, 10 and 40 MB whose growth is one large section (a program's list kept under one
// heading, hundreds of thousands of keys), as the settings file reader loads it and as one key
// is saved in it, beside a floor measured in the same run: the same bytes read and split into
// lines with plain std::string. Each step is measured in the process's CPU time, so that the
// load of the machine weighs little, and given per KB of the file: reading and writing are linear
// when the cost per KB stays flat from 1 to 40 MB, and a cost that grows faster than the file
// shows as a cost per KB that grows with the size. Sizes and steps are interleaved round by
// round; medians with their spread (min-max), and the wall time beside them.
//
//   ./ini_bench [runs]
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "core/IniFile.h"

namespace {

using tav::core::IniFile;

const QString kSeccion = QStringLiteral("Modelos");

// The key of the large section's line `i`.
QString clave(int i) { return QStringLiteral("Modelo%1").arg(i); }

// A DOC.INI of about `bytes`: a few small sections, then the large one, then a small one more.
// Returns the number of keys of the large section.
int escribe(const QString& ruta, qint64 bytes) {
  QByteArray texto =
      "[Estudios]\r\nESO=ESO1, ESO2, ESO3, ESO4\r\nBACH=BAC1, BAC2\r\n\r\n[Centro]\r\n"
      "Nombre=Colegio de prueba\r\nCodigo=28000000\r\n\r\n[" +
      kSeccion.toLatin1() + "]\r\n";
  int n = 0;
  while (texto.size() < bytes) {
    texto += clave(n).toLatin1() + "=Bolet\xEDn de notas " + QByteArray::number(n) +
             ", 1\xAA evaluaci\xF3n\r\n";
    if (n % 50 == 0) texto += "; grupo " + QByteArray::number(n / 50) + "\r\n";
    ++n;
  }
  texto += "\r\n[Copias]\r\nUltima=01/01/2026\r\n";
  QFile f(ruta);
  if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size()) return 0;
  return n;
}

// The floor: the file's bytes read and cut into lines, nothing else.
size_t lineasPlanas(const std::string& ruta) {
  std::ifstream in(ruta, std::ios::binary);
  const std::string texto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lineas;
  size_t desde = 0;
  while (desde < texto.size()) {
    size_t nl = texto.find('\n', desde);
    if (nl == std::string::npos) nl = texto.size();
    size_t fin = nl;
    if (fin > desde && texto[fin - 1] == '\r') --fin;
    lineas.emplace_back(texto, desde, fin - desde);
    desde = nl + 1;
  }
  return lineas.size();
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const int megas[] = {1, 10, 40};
  struct Tamano {
    QTemporaryDir dir;
    QString ruta;
    qint64 bytes = 0;
    int claves = 0;
  };
  std::vector<Tamano> tamanos(std::size(megas));
  for (size_t i = 0; i < tamanos.size(); ++i) {
    Tamano& t = tamanos[i];
    t.ruta = t.dir.filePath(QStringLiteral("DOC.INI"));
    t.claves = escribe(t.ruta, qint64(megas[i]) << 20);
    if (t.claves == 0) return 1;
    t.bytes = QFile(t.ruta).size();
  }

  // Per size: floor; load (the file read and the last key of the large section looked up); every
  // key of the large section read from one reading (the editor's way: through the section's
  // index); one key saved.
  constexpr size_t kPasos = 4;
  std::vector<std::vector<double>> cpu(tamanos.size() * kPasos), ms(tamanos.size() * kPasos);
  int errores = 0;
  // CPU and wall time of one step.
  const auto mide = [&](size_t figura, const std::function<void()>& paso) {
    const double cpu0 = tav::bench::processCpuSeconds();
    ms[figura].push_back(tav::bench::timeMs(paso));
    cpu[figura].push_back((tav::bench::processCpuSeconds() - cpu0) * 1e3);
  };
  for (int r = 0; r < runs; ++r)
    for (size_t i = 0; i < tamanos.size(); ++i) {
      Tamano& t = tamanos[i];
      const std::string ruta = t.ruta.toStdString();
      mide(i * kPasos + 1, [&] {
        const IniFile::Snapshot s = IniFile(t.ruta).snapshot();
        if (s.readString(kSeccion, clave(t.claves - 1)).isEmpty()) ++errores;
      });
      mide(i * kPasos + 2, [&] {
        const IniFile::Snapshot s = IniFile(t.ruta).snapshot();
        for (int k = t.claves - 1; k >= 0; --k)
          if (s.readString(kSeccion, clave(k)).isEmpty()) ++errores;
      });
      mide(i * kPasos + 3, [&] {
        IniFile(t.ruta).writeString(kSeccion, clave(t.claves / 2),
                                    QStringLiteral("Vuelta %1").arg(r));
      });
      // The floor last: its plain allocations leave memory in small pieces, and the step right
      // after it paid for the kernel putting them back together (huge pages), which is the
      // floor's doing, not the step's.
      mide(i * kPasos + 0, [&] {
        if (lineasPlanas(ruta) < size_t(t.claves)) ++errores;
      });
      if (IniFile(t.ruta).readString(kSeccion, clave(t.claves / 2)) !=
          QStringLiteral("Vuelta %1").arg(r))
        ++errores;
    }

  std::printf(
      "DOC.INI with one large section: nproc %u, %d runs, sizes and steps interleaved; "
      "process CPU time per KB, median (min-max), wall time beside it\n",
      tav::bench::cores(), runs);
  const char* pasos[kPasos] = {"floor: bytes read, lines split", "load (read, one key found)",
                               "every key of the section read", "one key saved"};
  for (size_t i = 0; i < tamanos.size(); ++i) {
    const double kb = double(tamanos[i].bytes) / 1024;
    std::printf("%d MB (%.0f KB, %d keys in [%s]):\n", megas[i], kb, tamanos[i].claves,
                qPrintable(kSeccion));
    for (size_t p = 0; p < kPasos; ++p) {
      std::printf("  %-32s CPU per KB ", pasos[p]);
      tav::bench::printSpread(tav::bench::spread(cpu[i * kPasos + p]), 1e3 / kb);
      std::printf(" us   CPU ");
      tav::bench::printSpread(tav::bench::spread(cpu[i * kPasos + p]));
      std::printf(" ms   wall ");
      tav::bench::printSpread(tav::bench::spread(ms[i * kPasos + p]));
      std::printf(" ms\n");
    }
  }
  // The growth of the cost per KB, from the smallest size to the largest: 1 is linear.
  std::printf("CPU per KB at %d MB / at %d MB (1: linear):", megas[std::size(megas) - 1], megas[0]);
  for (size_t p = 0; p < kPasos; ++p) {
    const double kb0 = double(tamanos.front().bytes) / 1024,
                 kb1 = double(tamanos.back().bytes) / 1024;
    const double a = tav::bench::spread(cpu[p]).median / kb0;
    const double b = tav::bench::spread(cpu[(tamanos.size() - 1) * kPasos + p]).median / kb1;
    std::printf("%s %s %.2f", p ? "," : "",
                p == 0   ? "floor"
                : p == 1 ? "load"
                : p == 2 ? "every key"
                         : "save",
                a > 0 ? b / a : 0.0);
  }
  std::printf("\n");
  if (errores) std::printf("%d wrong results\n", errores);
  return errores ? 1 : 0;
}
