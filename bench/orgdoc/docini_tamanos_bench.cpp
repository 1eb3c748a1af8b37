// DOC.INI of 1, 4 and 10 MB: the program's own keys among what grows a settings file shared with
// other programs (comments, odd lines, other programs' keys in the program's sections and in
// sections of their own, many of them small). Timed at each size: the settings of the
// organisation document read as its window reads them (LeerAjustesDoc), the editor's whole write
// (DocIni::escribir, one value changed), one key written alone (IniFile::writeString), and the
// floor of reading the file's bytes. Each figure is also given per KB of the file, so that a cost
// that grows faster than the file shows as a cost per KB that grows with the size. Sizes and
// steps interleaved round by round; medians with their spread (min-max).
//
//   ./docini_tamanos_bench [runs]
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../BenchFigures.h"
#include "common/DocIni.h"
#include "core/IniFile.h"
#include "orgdoc/TDocForm.h"

namespace {

using tav::common::DocIni;

// The editor's DOC.INI grown to about `bytes`: half of the growth inside the program's sections
// (comments and other keys), half as sections of other programs, one per record of theirs.
bool escribirDocIni(const QString& carpeta, qint64 bytes) {
  DocIni doc(carpeta);
  doc.escribir(doc.leer());
  QFile f(doc.path());
  if (!f.open(QIODevice::ReadOnly)) return false;
  QByteArray texto = f.readAll();
  f.close();
  QByteArray dentro, fuera;
  for (int i = 0; dentro.size() < bytes / 2; ++i)
    dentro += QByteArray("; comentario ") + QByteArray::number(i) + " de la secci\xF3n\r\n" +
              "Otro" + QByteArray::number(i) + " = valor \xE1\xE9\xED\r\n";
  for (int i = 0; fuera.size() < bytes / 2; ++i)
    fuera += "\r\n[Ficha " + QByteArray::number(i) + "]\r\nNombre=Alumno " +
             QByteArray::number(i) + "\r\nCurso=1\r\nGrupo=A\r\n";
  texto.replace("[Modelos]\r\n", "[Modelos]\r\n" + dentro);
  texto += fuera;
  QSaveFile s(doc.path());
  return s.open(QIODevice::WriteOnly) && s.write(texto) == texto.size() && s.commit();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int megas[] = {1, 4, 10};
  struct Tamano {
    QTemporaryDir dir;
    qint64 bytes = 0;
    tav::common::DocIniValores valores;
  };
  std::vector<Tamano> tamanos(std::size(megas));
  for (size_t i = 0; i < tamanos.size(); ++i) {
    Tamano& t = tamanos[i];
    if (!escribirDocIni(t.dir.path(), qint64(megas[i]) << 20)) return 1;
    t.bytes = QFile(DocIni::rutaEn(t.dir.path())).size();
    t.valores = DocIni(t.dir.path()).leer();
  }

  // Per size: floor, settings read, whole write, one key.
  std::vector<std::vector<double>> ms(tamanos.size() * 4);
  for (int r = 0; r < runs; ++r)
    for (size_t i = 0; i < tamanos.size(); ++i) {
      Tamano& t = tamanos[i];
      const QString ruta = DocIni::rutaEn(t.dir.path());
      ms[i * 4 + 0].push_back(tav::bench::timeMs([&] {
        QFile g(ruta);
        if (g.open(QIODevice::ReadOnly)) (void)g.readAll();
      }));
      ms[i * 4 + 1].push_back(
          tav::bench::timeMs([&] { (void)tav::orgdoc::LeerAjustesDoc(t.dir.path(), false); }));
      t.valores.cartasFaltas[0] = QStringLiteral("Carta %1").arg(r);  // a change to write
      ms[i * 4 + 2].push_back(tav::bench::timeMs([&] { DocIni(t.dir.path()).escribir(t.valores); }));
      ms[i * 4 + 3].push_back(tav::bench::timeMs([&] {
        tav::core::IniFile(ruta).writeString(QStringLiteral("Ficha 7"), QStringLiteral("Curso"),
                                             QString::number(r));
      }));
    }

  std::printf("DOC.INI by size: nproc %u, %d runs, sizes and steps interleaved\n",
              tav::bench::cores(), runs);
  const char* pasos[] = {"floor: the file's bytes read", "settings of the document read",
                         "editor's whole write", "one key written"};
  for (size_t i = 0; i < tamanos.size(); ++i) {
    const double kb = double(tamanos[i].bytes) / 1024;
    std::printf("%d MB (%.0f KB):\n", megas[i], kb);
    for (int p = 0; p < 4; ++p) {
      const auto s = tav::bench::spread(ms[i * 4 + size_t(p)]);
      std::printf("  %-32s median %8.2f ms (%.2f-%.2f)   per KB %7.2f us (%.2f-%.2f)\n", pasos[p],
                  s.median, s.min, s.max, s.median * 1e3 / kb, s.min * 1e3 / kb, s.max * 1e3 / kb);
    }
  }
  return 0;
}
