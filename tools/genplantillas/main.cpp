// Writes the record-book templates (FichErpa*, FichHAc*) and the designed newer-law records
// (*.ACT) into the program folder of the build: they are made from the tables the record-book
// forms are built from and from the record kinds.
//   genplantillas --out <folder>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>

#include "pupils/expediente/PlantillasExpediente.h"
#include "records/PlantillasActaLOE.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const qsizetype i = args.indexOf(QStringLiteral("--out"));
  if (i < 0 || i + 1 >= args.size()) {
    std::fprintf(stderr, "uso: genplantillas --out <carpeta>\n");
    return 2;
  }
  const QDir carpeta(args[i + 1]);
  QDir().mkpath(carpeta.path());
  using namespace tav::pupils;
  QList<PlantillaGenerada> todas = PlantillasFichasExpediente();
  todas += PlantillasHistorial();
  for (const tav::records::PlantillaActa& a : tav::records::PlantillasActaLOE())
    todas << PlantillaGenerada{a.nombre, a.xml};
  for (const PlantillaGenerada& p : todas) {
    QFile f(carpeta.filePath(p.nombre));
    // Unchanged files keep their time, so that nothing depending on them is redone.
    if (f.open(QIODevice::ReadOnly) && f.readAll() == p.xml) continue;
    f.close();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(p.xml) != p.xml.size()) {
      std::fprintf(stderr, "no se puede escribir %s\n", qPrintable(f.fileName()));
      return 1;
    }
  }
  return 0;
}
