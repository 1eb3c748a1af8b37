// The change of a pupil's record number over five school years of a 1,500-pupil school, each
// year holding every table that carries the number: subjects (10 a pupil), grades (10 subjects
// in 3 evaluations), absences (20 days), observations, photographs, discipline, billing, payers,
// books, visits, record book... Measures, on the tables of every year:
//   - the whole change (checks, every table of every year opened exclusively, the rows of the
//     pupil rewritten with their keys, the store)                     target <= 2000 ms
//   - the floor: one pass opening the same tables exclusively and finding the pupil's rows,
//     without writing
// Each run renumbers the pupil back and forth (A -> B, then B -> A).
//
//   ./renumera_bench [runs]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "../BenchFigures.h"
#include "common/AnosEscolares.h"
#include "common/ClavesAlumno.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "core/Paths.h"
#include "dbf/Table.h"
#include "pupils/ficha/AltaBajaAlumno.h"
#include "pupils/matricula/CambioExpediente.h"

using namespace tav;
using pupils::TablaDeAlumno;
using pupils::TablasDeAlumno;

namespace {

constexpr int kAlumnos = 1500;
constexpr int kAnos = 5;

// The rows a pupil has in a table of one year: key suffixes (one row each).
QStringList sufijos(const TablaDeAlumno& t, int ano) {
  const QString n = QLatin1String(t.Nombre);
  QStringList out;
  if (n == "ALUMASG" || n == "ALUMNOTP")
    for (int a = 0; a < 10; ++a) out << QString::number(a);
  else if (n == "ALUMNOT")
    for (int a = 0; a < 10; ++a)
      for (int e = 1; e <= 3; ++e) out << QString("%1OR").arg(e);
  else if (n == "FALTASA")
    for (int d = 1; d <= 20; ++d) out << QString("%1%2").arg(ano).arg(1000 + d);
  else if (n == "ALUMOBS")
    for (int e = 1; e <= 3; ++e) out << QString("%1OR").arg(e);
  else
    out << QStringLiteral("001");
  return out;
}

void creaAno(const QString& carpeta, int ano) {
  static const auto esquemas = common::loadTableSchemas();
  QDir().mkpath(QDir(carpeta).filePath("Fotos"));
  for (const TablaDeAlumno& t : TablasDeAlumno()) {
    const auto kind = t.Carpeta == pupils::CarpetaTablaAlumno::Fotos ? common::FolderKind::Photos
                                                                      : common::FolderKind::Data;
    const QString ruta =
        QDir(pupils::CarpetaDeTabla(t, carpeta)).filePath(QLatin1String(t.Nombre));
    dbf::Table::create(ruta, common::findTable(esquemas, t.Nombre, kind)->def);
    auto tabla = dbf::Table::open(ruta, {dbf::OpenMode::Exclusive});
    const QStringList s = sufijos(t, ano);
    for (int e = 1; e <= kAlumnos; ++e) {
      const QString exped = QString::number(e);
      for (const QString& x : s) {
        auto r = tabla->blank();
        r.setValue(t.Campo, exped);
        if (t.Clave)
          r.setValue(t.Clave, t.Forma == pupils::FormaClaveAlumno::Relleno
                                  ? common::Clipper::PadR(exped, 6) + x
                                  : exped + x);
        const QString n = QLatin1String(t.Nombre);
        if (n == "ALUMNOS" || n == "PETICION") r.setValue("DNI", "D" + exped);
        if (n == "ALUMNOS") {
          r.setValue("APELLIDO1", QString("APELLIDO%1").arg(e % 97));
          r.setValue("NOMBRE", QString("NOMBRE%1").arg(e % 31));
          common::EscribeClavesAlumno(r);
        }
        if (n == "PETICION") r.setValue("NUMERO", e);
        if (n == "VISITAS" || n == "ASISTENT") r.setValue("NUM_VISITA", e);
        tabla->append(r);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int vueltas = argc > 1 ? std::max(3, atoi(argv[1])) : 9;
  QTemporaryDir raiz;
  common::ContextoPrincipal p{core::InstallRoot(raiz.path())};
  p.PathTerminal = p.Raiz.hostPath("C:\\TAV32P", core::InstallRoot::Parents::Create);
  QDir().mkpath(p.PathTerminal);
  p.IdCentro = "A";
  p.Ano = 2000 + kAnos;
  {
    static const auto esquemas = common::loadTableSchemas();
    dbf::Table::create(QDir(p.PathTerminal).filePath("CONFIGUR.DBF"),
                       common::findTable(esquemas, "CONFIGUR", common::FolderKind::Workstation)->def);
  }
  QElapsedTimer preparar;
  preparar.start();
  for (int i = 1; i <= kAnos; ++i) {
    const int ano = 2000 + i;
    const QString guardada = QString("C:\\TAV\\A%1").arg(ano);
    const QString carpeta = p.Raiz.hostPath(guardada, core::InstallRoot::Parents::Create);
    QDir().mkpath(carpeta);
    creaAno(carpeta, ano);
    auto configur = dbf::Table::open(QDir(p.PathTerminal).filePath("CONFIGUR.DBF"));
    auto r = configur->blank();
    r.setValue("ANO", ano);
    r.setValue("ID_CENTRO", "A");
    r.setValue("ANO_CENTRO", QString::number(ano) + "A");
    r.setValue("PATHDATOS", guardada);
    r.setValue("ACTUAL", i == kAnos);
    configur->append(r);
    if (i == kAnos) {
      p.PathDatos = carpeta;
      p.PathFotos = core::resolveNoCase(QDir(carpeta).filePath("Fotos"));
    }
  }
  std::printf("%d years of %d pupils prepared in %.1f s\n", kAnos, kAlumnos,
              preparar.nsecsElapsed() / 1e9);

  const QString a = "750", b = "99999";
  std::vector<double> cambio, suelo;
  int filas = 0;
  for (int v = 0; v < vueltas; ++v) {
    QElapsedTimer t;
    t.start();
    const auto r = pupils::CambiaExpediente(p, v % 2 ? b : a, v % 2 ? a : b);
    cambio.push_back(t.nsecsElapsed() / 1e6);
    filas = r.Filas;

    t.restart();
    int halladas = 0;
    for (const common::AnoEscolar& ano : common::AnosDelCentro(p))
      for (const TablaDeAlumno& d : TablasDeAlumno()) {
        auto tabla = dbf::Table::open(
            QDir(pupils::CarpetaDeTabla(d, ano.Carpeta)).filePath(QLatin1String(d.Nombre)),
            {dbf::OpenMode::Exclusive});
        halladas += int(pupils::FilasDeExpediente(*tabla, d.Campo, v % 2 ? a : b).size());
      }
    suelo.push_back(t.nsecsElapsed() / 1e6);
    if (halladas != filas) std::printf("floor found %d rows, the change wrote %d\n", halladas, filas);
  }
  const tav::bench::Spread c = tav::bench::spread(cambio), s = tav::bench::spread(suelo);
  std::printf("cores: %u\n", tav::bench::cores());
  std::printf(
      "record-number change, %d years, %d rows   median %8.2f ms (best %.2f, worst %.2f, "
      "%d runs)  target <= 2000 ms: %s\n",
      kAnos, filas, c.median, c.min, c.max, vueltas, c.median <= 2000 ? "met" : "MISSED");
  std::printf(
      "floor: open the same tables exclusively, find the rows  median %8.2f ms (best "
      "%.2f, worst %.2f)\n",
      s.median, s.min, s.max);
  return 0;
}
