// The pupil listings on a generated school: the demonstration installation grown to 1,500 pupils
// in groups of the usual size (the copies of a group's pupils make new groups of the same course,
// each copy with the subjects of the pupil it was made from). Measures, offscreen:
//   - the group listing: the count of one group (scratch table and grid)
//     and its report laid out and written as PDF, together      target <= 1000 ms
//   - the count by course and birth year of a level              target <=  500 ms
//   - the subject count of one course by group                  (no target; for reference)
//
//   QT_QPA_PLATFORM=offscreen ./listados_bench [runs]
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "../BenchFigures.h"
#include "BuildFolders.h"
#include "DemoInstalacion.h"
#include "common/ClavesAlumno.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "dbf/Table.h"
#include "listings/TListadoGrupoForm.h"
#include "listings/TRecuentosForm.h"
#include "listings/TRecuentosForm2.h"
#include "report/Renderer.h"
#include "ui/MessageBox.h"

using tav::bench::printLine;
using tav::bench::timeMs;

namespace {

constexpr int kAlumnos = 1500;

// Copies of the demo's pupils up to kAlumnos: the k-th copy of a pupil of group A, B or C goes
// to group D, E or F (k = 1), G, H or I (k = 2) ..., with the original's subjects.
void crecer(const QString& datos) {
  auto alumnos =
      tav::dbf::Table::open(QDir(datos).filePath("ALUMNOS.DBF"), {tav::dbf::OpenMode::Exclusive});
  auto asignaturas =
      tav::dbf::Table::open(QDir(datos).filePath("ALUMASG.DBF"), {tav::dbf::OpenMode::Exclusive});
  QList<tav::dbf::Record> originales;
  qint64 mayor = 0;
  for (std::uint32_t n = 1; n <= alumnos->recordCount(); ++n) {
    const auto r = alumnos->read(n);
    if (r.isDeleted()) continue;
    originales << r;
    mayor = std::max(mayor, r.value("EXPED").toString().trimmed().toLongLong());
  }
  QHash<QString, QList<tav::dbf::Record>> materias;
  for (std::uint32_t n = 1; n <= asignaturas->recordCount(); ++n) {
    const auto r = asignaturas->read(n);
    if (!r.isDeleted()) materias[r.value("EXPED").toString().trimmed()] << r;
  }
  const int base = int(originales.size());
  for (int i = 0; base + i < kAlumnos; ++i) {
    tav::dbf::Record r = originales[i % base];
    const int copia = 1 + i / base;
    const QChar grupo = QChar(r.value("GRUPO").toString().trimmed().at(0).unicode() + 3 * copia);
    const QString origen = r.value("EXPED").toString().trimmed();
    const QString exped = QString::number(mayor + 1 + i);
    r.setValue("EXPED", exped);
    r.setValue("GRUPO", QString(grupo));
    r.setValue("NOMBRE", originales[(i * 13 + 5) % base].value("NOMBRE"));
    r.setValue("DNI", QString());
    tav::common::EscribeClavesAlumno(r);
    alumnos->append(r);
    for (tav::dbf::Record m : materias.value(origen)) {
      m.setValue("EXPED", exped);
      asignaturas->append(m);
    }
  }
}

int filasGrupo(const tav::common::ContextoPrincipal& p) {
  auto t = tav::dbf::Table::open(QDir(p.PathTerminal).filePath(QStringLiteral("TempIGru.DBF")),
                                 {tav::dbf::OpenMode::ReadOnly});
  return int(t->recordCount());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 11;
  new tav::ui::MessageSink(&app);

  QTemporaryDir dir;
  const tav::core::InstallRoot raiz(dir.path());
  tav::demo::OpcionesDemo opciones;
  opciones.programa = tavtest::binaryDir() + "/programa";
  const auto demo = tav::demo::InstalarDemo(raiz, opciones);
  crecer(demo.carpetaDatos);
  tav::common::ContextoPrincipal p(raiz);
  p.PathPrograma = p.Raiz.programFolder() + QLatin1Char('/');
  p.PathTerminal = p.Raiz.hostPath(tav::demo::kRutaTerminal);
  p.PathDatos = demo.carpetaDatos;
  p.PathFotos = demo.carpetaDatos + QStringLiteral("/Fotos");
  p.PathRegistro = p.PathPrograma + QStringLiteral("Registro");
  p.ApuntarBases();
  p.IdCentro = QStringLiteral("A");
  p.Ano = tav::demo::kAno;
  std::printf("%d pupils, %u cores\n", kAlumnos, tav::bench::cores());

  std::vector<double> grupo, contar, pdf;
  for (int i = 0; i < runs; ++i) {
    tav::listings::TListadoGrupoForm f(p, tav::listings::DefinicionGrupos());
    f.Panel.TurnoEdit->setText(QStringLiteral("D"));
    f.Panel.NivelBoxEdit->setCurrentText(QStringLiteral("ESO"));
    f.Panel.CursoBoxEdit->setCurrentText(QStringLiteral("2"));
    f.Panel.GrupoBoxEdit->setCurrentText(QStringLiteral("E"));
    double c = 0, d = 0;
    grupo.push_back(timeMs([&] {
      c = timeMs([&] { f.Contar(); });
      d = timeMs([&] {
        // The print step: the title row, then the template laid out and written as PDF.
        tav::listings::EscribirTitulo(p, f.TablaTitulo(),
                                      {{QStringLiteral("TURNO"), QStringLiteral("D")},
                                       {QStringLiteral("NIVEL"), QStringLiteral("ESO")},
                                       {QStringLiteral("CURSO"), QStringLiteral("2")},
                                       {QStringLiteral("GRUPO"), QStringLiteral("E")}});
        const auto doc =
            tav::common::GeneraInforme(p, p.PathPrograma + QStringLiteral("Inf_Grup.TLA"));
        tav::report::exportPdf(doc, dir.filePath(QStringLiteral("grupo.pdf")));
      });
    }));
    contar.push_back(c);
    pdf.push_back(d);
  }
  std::printf("group ESO 2-E: %d pupils listed\n",
              filasGrupo(p));
  printLine("group listing: count + PDF", grupo, 1000);
  printLine("  of which the count", contar, 0);
  printLine("  of which the report and PDF", pdf, 0);

  std::vector<double> asignaturas;
  for (int i = 0; i < runs; ++i) {
    tav::listings::TRecuentosForm f(p);
    f.Panel.TurnoEdit->setText(QStringLiteral("D"));
    f.Panel.NivelBoxEdit->setCurrentText(QStringLiteral("ESO"));
    f.Panel.CursoBoxEdit->setCurrentText(QStringLiteral("3"));
    asignaturas.push_back(timeMs([&] { f.Contar(); }));
  }
  printLine("subject count of ESO 3 by group", asignaturas, 0);

  std::vector<double> edades;
  for (int i = 0; i < runs; ++i) {
    tav::listings::TRecuentosForm2 f(p);
    f.Panel.NivelBoxEdit->setCurrentText(QStringLiteral("ESO"));
    edades.push_back(timeMs([&] { f.Contar(); }));
  }
  printLine("course/birth-year count of ESO", edades, 500);
  return 0;
}
