// The backup of a whole school year: the generated 1,500-pupil school (every table of the
// statistics school, grades of five evaluations included) with a photograph of every pupil
// (15 KB of incompressible bytes each, as a JPEG is). One run writes the data and register
// archives and the photographs archive and reads each back to check it against its files (the
// backup as the window makes it, DOC.INI stamp included). The peer is `zip -r -q` of the same
// data folder (photographs included), which writes without reading anything back, and the same
// told to store the photographs (-n .JPG) as the backup does; the ratios are ours over the
// peer's, round by round. Also shown: the encrypted backup (and its ratio to the plain one,
// round by round), and the archives written without the check. Runs alternate between all of
// them.
//
//   ./copia_bench [runs]
//   ./copia_bench [runs] aes     the encrypted backup alone, for a profiler
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "../BenchFigures.h"
#include "EscuelaGenerada.h"
#include "exchange/CopiaSeguridad.h"
#include "zip/ZipArchive.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));

  tav::bench::Instalacion inst;
  auto& p = inst.p;
  const tav::bench::EscuelaGenerada escuela = tav::bench::escribirEscuela(p.PathDatos);
  p.PathFotos = QDir(p.PathDatos).filePath(QStringLiteral("Fotos"));
  p.PathRegistro = p.PathPrograma + QStringLiteral("Registro");
  QDir().mkpath(p.PathFotos);
  QDir().mkpath(p.PathRegistro);
  QRandomGenerator azar(42);
  qint64 bytesFotos = 0;
  for (int i = 1; i <= escuela.alumnos; ++i) {
    QByteArray foto(15 * 1024, Qt::Uninitialized);
    azar.fillRange(reinterpret_cast<quint32*>(foto.data()), foto.size() / 4);
    QFile f(QDir(p.PathFotos).filePath(QStringLiteral("%1.JPG").arg(i, 5, 10, QLatin1Char('0'))));
    if (!f.open(QIODevice::WriteOnly) || f.write(foto) != foto.size()) return 1;
    bytesFotos += foto.size();
  }
  qint64 bytesDatos = 0;
  for (const QFileInfo& f : QDir(p.PathDatos).entryInfoList(QDir::Files)) bytesDatos += f.size();

  QTemporaryDir destino;
  auto nuestra = [&] {
    return tav::bench::timeMs([&] {
      tav::exchange::CopiarDatos(p, destino.path(), tav::exchange::kUnidadBak, {},
                                 QDate::currentDate());
      tav::exchange::CopiarFotos(p, destino.path(), {});
    });
  };
  auto cifrada = [&] {
    return tav::bench::timeMs([&] {
      tav::exchange::CopiarDatos(p, destino.path(), tav::exchange::kUnidadBak,
                                 QStringLiteral("clave"), QDate::currentDate());
      tav::exchange::CopiarFotos(p, destino.path(), QStringLiteral("clave"));
    });
  };
  // The same archives written without the check, to tell the two apart.
  auto sinComprobar = [&] {
    auto lista = [](const QString& carpeta) {
      QList<tav::zip::SourceFile> l;
      for (const QFileInfo& f : QDir(carpeta).entryInfoList(QDir::Files, QDir::Name))
        l << tav::zip::SourceFile{f.filePath(), f.fileName()};
      return l;
    };
    return tav::bench::timeMs([&] {
      tav::zip::writeArchive(QDir(destino.path()).filePath(QStringLiteral("d.zip")), lista(p.PathDatos));
      tav::zip::writeArchive(QDir(destino.path()).filePath(QStringLiteral("f.zip")), lista(p.PathFotos));
    });
  };
  auto zipR = [&](const QStringList& opciones) {
    const QString salida = QDir(destino.path()).filePath(QStringLiteral("par.zip"));
    QFile::remove(salida);
    return tav::bench::timeMs([&] {
      QProcess z;
      z.setWorkingDirectory(p.PathDatos);
      z.start(zip, QStringList{QStringLiteral("-r"), QStringLiteral("-q")} + opciones +
                       QStringList{salida, QStringLiteral(".")});
      if (!z.waitForFinished(-1) || z.exitCode() != 0) std::exit(2);
    });
  };
  auto par = [&] { return zipR({}); };
  // zip told to store the photographs as they are, as the backup does.
  auto parSinFotos = [&] { return zipR({QStringLiteral("-n"), QStringLiteral(".JPG")}); };

  std::printf("copia_bench: %d pupils, data folder %.1f MB in %lld files, photographs %.1f MB, "
              "nproc %u, %d runs\n",
              escuela.alumnos, bytesDatos / 1e6,
              static_cast<long long>(QDir(p.PathDatos).entryList(QDir::Files).size()),
              bytesFotos / 1e6, tav::bench::cores(), runs);
  // The encrypted backup over the plain one, round by round.
  const auto cifradaSobreNuestra = [](const std::vector<std::vector<double>>& r) {
    std::vector<double> v;
    for (size_t i = 0; i < r[0].size(); ++i) v.push_back(r[1][i] / r[0][i]);
    std::printf("ratio AES backup / backup (per round): ");
    tav::bench::printSpread(tav::bench::spread(v));
    std::printf("\n");
  };
  if (argc > 2 && QByteArrayView(argv[2]) == "aes") {
    tav::bench::printLine("backup AES-256 (write + check)", tav::bench::interleaved(runs, {cifrada})[0]);
    return 0;
  }
  if (zip.isEmpty()) {
    std::printf("zip not found: our backup alone\n");
    const auto r = tav::bench::interleaved(runs, {nuestra, cifrada, sinComprobar});
    tav::bench::printLine("backup (write + check)", r[0]);
    tav::bench::printLine("backup AES-256 (write + check)", r[1]);
    tav::bench::printLine("the same archives, written unchecked", r[2]);
    cifradaSobreNuestra(r);
    return 0;
  }
  const auto r = tav::bench::interleaved(runs, {nuestra, cifrada, sinComprobar, par, parSinFotos});
  tav::bench::printLine("backup (write + check)", r[0]);
  tav::bench::printLine("backup AES-256 (write + check)", r[1]);
  tav::bench::printLine("the same archives, written unchecked", r[2]);
  tav::bench::printLine("zip -r of the data folder", r[3]);
  tav::bench::printLine("zip -r -n .JPG (photographs stored)", r[4]);
  std::vector<double> ratio, ratioAes, ratioSin, ratioN;
  for (int i = 0; i < runs; ++i) {
    ratio.push_back(r[0][i] / r[3][i]);
    ratioN.push_back(r[0][i] / r[4][i]);
    ratioAes.push_back(r[1][i] / r[3][i]);
    ratioSin.push_back(r[2][i] / r[3][i]);
  }
  std::printf("ratio backup / zip -r (per round): ");
  tav::bench::printSpread(tav::bench::spread(ratio));
  std::printf("\nratio backup / zip -r -n .JPG (per round): ");
  tav::bench::printSpread(tav::bench::spread(ratioN));
  std::printf("\nratio unchecked archives / zip -r (per round): ");
  tav::bench::printSpread(tav::bench::spread(ratioSin));
  std::printf("\nratio AES backup / zip -r (per round): ");
  tav::bench::printSpread(tav::bench::spread(ratioAes));
  std::printf("\n");
  cifradaSobreNuestra(r);
  return 0;
}
