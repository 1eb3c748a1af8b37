// DOC.INI of 1, 4 and 10 MB whose growth is one large section (a program's list kept under one
// heading, tens of thousands of keys), as the settings file reader loads it and as one key is
// saved in it, beside a floor measured in the same run: the same bytes read and split into lines
// with plain std::string. Each figure is also given per KB of the file, so that a cost that grows
// faster than the file shows as a cost per KB that grows with the size. Sizes and steps are
// interleaved round by round; medians with their spread (min-max).
//
//   ./ini_bench [runs]
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
  const int megas[] = {1, 4, 10};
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
  std::vector<std::vector<double>> ms(tamanos.size() * kPasos);
  int errores = 0;
  for (int r = 0; r < runs; ++r)
    for (size_t i = 0; i < tamanos.size(); ++i) {
      Tamano& t = tamanos[i];
      const std::string ruta = t.ruta.toStdString();
      ms[i * kPasos + 0].push_back(tav::bench::timeMs([&] {
        if (lineasPlanas(ruta) < size_t(t.claves)) ++errores;
      }));
      ms[i * kPasos + 1].push_back(tav::bench::timeMs([&] {
        const IniFile::Snapshot s = IniFile(t.ruta).snapshot();
        if (s.readString(kSeccion, clave(t.claves - 1)).isEmpty()) ++errores;
      }));
      ms[i * kPasos + 2].push_back(tav::bench::timeMs([&] {
        const IniFile::Snapshot s = IniFile(t.ruta).snapshot();
        for (int k = t.claves - 1; k >= 0; --k)
          if (s.readString(kSeccion, clave(k)).isEmpty()) ++errores;
      }));
      ms[i * kPasos + 3].push_back(tav::bench::timeMs([&] {
        IniFile(t.ruta).writeString(kSeccion, clave(t.claves / 2), QStringLiteral("Vuelta %1").arg(r));
      }));
      if (IniFile(t.ruta).readString(kSeccion, clave(t.claves / 2)) !=
          QStringLiteral("Vuelta %1").arg(r))
        ++errores;
    }

  std::printf("DOC.INI with one large section: nproc %u, %d runs, sizes and steps interleaved\n",
              tav::bench::cores(), runs);
  const char* pasos[kPasos] = {"floor: bytes read, lines split", "load (read, one key found)",
                               "every key of the section read", "one key saved"};
  for (size_t i = 0; i < tamanos.size(); ++i) {
    const double kb = double(tamanos[i].bytes) / 1024;
    std::printf("%d MB (%.0f KB, %d keys in [%s]):\n", megas[i], kb, tamanos[i].claves,
                qPrintable(kSeccion));
    for (size_t p = 0; p < kPasos; ++p) {
      const auto s = tav::bench::spread(ms[i * kPasos + p]);
      std::printf("  %-32s median %8.2f ms (%.2f-%.2f)   per KB %7.2f us (%.2f-%.2f)\n", pasos[p],
                  s.median, s.min, s.max, s.median * 1e3 / kb, s.min * 1e3 / kb, s.max * 1e3 / kb);
    }
  }
  if (errores) std::printf("%d wrong results\n", errores);
  return errores ? 1 : 0;
}
