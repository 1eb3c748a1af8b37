// The report cards of a whole school of 600 pupils written to PDF as the program prints them: the
// demonstration school enlarged (pupils copied under new record numbers into new groups, with
// their subjects, grades, observations and absences), the demo's report card (four grade grids
// and the chart) run through the runner for every group of the school with the report card's
// content plugged in as the runner's entry plugs it, and the pages written to a PDF file. The
// floor is the report engine writing the very same laid-out pages to PDF.
//
//   QT_QPA_PLATFORM=offscreen ./boletines_pdf_bench [runs] [--pdf file]
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../BenchFigures.h"
#include "BuildFolders.h"
#include "DemoInstalacion.h"
#include "common/ClavesAlumno.h"
#include "common/ContextoPrincipal.h"
#include "dbf/Table.h"
#include "designer/AbrirInforme.h"
#include "designer/CamposAlumno.h"
#include "designer/Designer.h"
#include "designer/EjecucionInforme.h"
#include "designer/TQRDesignGridBolet.h"
#include "report/Renderer.h"
#include "report/TemplateXml.h"
#include "ui/MessageBox.h"

using namespace tav::designer;

namespace {

constexpr int kAlumnosEscuela = 600;

QString texto(const tav::dbf::Record& r, const char* campo) {
  return r.value(QLatin1String(campo)).toString().trimmed();
}

// Copies pupils still enrolled, in table order, under new record numbers into a new group of the
// same course ("A" → "A2") until the school has `total` pupils enrolled. Their rows of the tables
// keyed by record number come along, the keys that start with it (EXPEDEVAL, EXPEDDIA) rewritten.
// Returns the pupils enrolled now.
int Ampliar(const QString& datos, int total) {
  auto alumnos = tav::dbf::Table::open(QDir(datos).filePath(QStringLiteral("ALUMNOS")));
  int enrolados = 0, mayor = 0;
  std::vector<tav::dbf::Record> originales;
  for (std::uint32_t i = 1; i <= alumnos->recordCount(); ++i) {
    const tav::dbf::Record r = alumnos->read(i);
    if (r.isDeleted()) continue;
    mayor = std::max(mayor, texto(r, "EXPED").toInt());
    if (!texto(r, "BAJA").isEmpty()) continue;
    ++enrolados;
    originales.push_back(r);
  }
  QHash<QString, QString> nuevos;  // old record number → new one
  for (const tav::dbf::Record& o : originales) {
    if (enrolados >= total) break;
    tav::dbf::Record r = alumnos->blank();
    for (int c = 0; c < o.fieldCount(); ++c) r.setValue(c, o.value(c));
    const QString exped = QString::number(++mayor);
    nuevos.insert(texto(o, "EXPED"), exped);
    r.setValue(QStringLiteral("EXPED"), exped);
    r.setValue(QStringLiteral("GRUPO"), texto(o, "GRUPO") + QStringLiteral("2"));
    r.setValue(QStringLiteral("DNI"), QVariant());
    tav::common::EscribeClavesAlumno(r);
    alumnos->append(r);
    ++enrolados;
  }
  for (const char* nombre :
       {"ALUMASG", "ALUMASGP", "ALUMNOT", "ALUMNOTP", "ALUMOBS", "FALTASA"}) {
    auto t = tav::dbf::Table::open(QDir(datos).filePath(QLatin1String(nombre)));
    const std::uint32_t filas = t->recordCount();
    QStringList claves;  // fields whose value starts with the record number, six wide
    for (const char* c : {"EXPEDEVAL", "EXPEDDIA"})
      if (t->fieldIndex(QLatin1String(c)) >= 0) claves << QLatin1String(c);
    for (std::uint32_t i = 1; i <= filas; ++i) {
      const tav::dbf::Record o = t->read(i);
      const QString viejo = texto(o, "EXPED");
      if (o.isDeleted() || !nuevos.contains(viejo)) continue;
      tav::dbf::Record r = t->blank();
      for (int c = 0; c < o.fieldCount(); ++c) r.setValue(c, o.value(c));
      r.setValue(QStringLiteral("EXPED"), nuevos.value(viejo));
      for (const QString& c : claves) {
        const QString v = o.value(c).toString();
        if (!v.startsWith(viejo.leftJustified(6))) {
          std::fprintf(stderr, "%s.%s: unexpected key \"%s\"\n", nombre, qPrintable(c),
                       qPrintable(v));
          std::exit(1);
        }
        r.setValue(c, nuevos.value(viejo).leftJustified(6) + v.mid(6));
      }
      t->append(r);
    }
  }
  return enrolados;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int runs = 5;
  QString guardar;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pdf") == 0 && i + 1 < argc)
      guardar = QString::fromLocal8Bit(argv[++i]);
    else
      runs = std::max(3, std::atoi(argv[i]));
  }
  new tav::ui::MessageSink(&app);

  QTemporaryDir dir;
  const tav::core::InstallRoot raiz(dir.path());
  tav::demo::OpcionesDemo opciones;
  opciones.programa = tavtest::binaryDir() + "/programa";
  const auto demo = tav::demo::InstalarDemo(raiz, opciones);
  const int alumnos = Ampliar(demo.carpetaDatos, kAlumnosEscuela);
  tav::common::ContextoPrincipal p(raiz);
  p.PathPrograma = raiz.programFolder() + QLatin1Char('/');
  p.PathTerminal = raiz.hostPath(tav::demo::kRutaTerminal);
  p.PathDatos = demo.carpetaDatos;
  p.Ano = tav::demo::kAno;
  p.IdCentro = QStringLiteral("C");
  p.ApuntarBases();

  // The whole school, the first evaluation's grades and its recovery, the pending subjects.
  SeleccionInforme s;
  s.Evaluaciones[0] = QStringLiteral("1");
  s.Notas[0] = true;
  s.Recuperacion = true;
  s.Pendientes = true;
  BuscarUltimaEvaluacion(p, s);
  const QString modelo = p.PathPrograma + QStringLiteral("INF1001.TBN");
  const QString pdf = dir.filePath(QStringLiteral("boletines.pdf"));

  tav::report::Document doc;  // the last run's pages, written again by the floor
  QStringList avisos;
  auto boletines = [&] {
    QString error;
    const auto r = tav::report::readTemplate(modelo, &error, FabricaElementos);
    if (!r) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      std::exit(1);
    }
    EjecucionInforme e(p, kBoletin);
    ConectarContenidoBoletin(e, p);
    e.Seleccion = s;
    doc = e.Preparar(*r);
    avisos = e.Avisos();
    if (!tav::report::exportPdf(doc, pdf, &error)) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      std::exit(1);
    }
  };
  auto suelo = [&] {
    if (!tav::report::exportPdf(doc, pdf)) std::exit(1);
  };
  // The stages of one run, to say where the time goes: the pages laid out, then written.
  auto etapas = [&](double& preparar, double& escribir) {
    QString error;
    const auto r = tav::report::readTemplate(modelo, &error, FabricaElementos);
    EjecucionInforme e(p, kBoletin);
    ConectarContenidoBoletin(e, p);
    e.Seleccion = s;
    preparar = tav::bench::timeMs([&] { doc = e.Preparar(*r); });
    escribir = tav::bench::timeMs([&] { tav::report::exportPdf(doc, pdf); });
  };

  boletines();  // warm-up, and the figures of what is printed
  std::printf(
      "Report cards of a whole school to PDF: %d pupils enrolled, %zu pages, %.1f MB, %u cores\n",
      alumnos, doc.pages.size(), double(QFileInfo(pdf).size()) / 1e6, tav::bench::cores());
  for (const QString& a : avisos) std::printf("  warning: %s\n", qPrintable(a));
  if (!guardar.isEmpty()) QFile::copy(pdf, guardar);

  const auto figuras = tav::bench::interleaved(
      runs, {[&] { return tav::bench::timeMs(boletines); }, [&] { return tav::bench::timeMs(suelo); }});
  tav::bench::printLine("report cards: selection, layout, PDF", figuras[0], 10000);
  tav::bench::printLine("floor: the same pages written to PDF", figuras[1]);
  std::vector<double> razon;
  for (size_t i = 0; i < figuras[0].size(); ++i) razon.push_back(figuras[0][i] / figuras[1][i]);
  std::printf("report cards / floor: ");
  tav::bench::printSpread(tav::bench::spread(razon));
  std::printf(" times\n");

  std::vector<double> preparar, escribir;
  for (int i = 0; i < 3; ++i) {
    double a = 0, b = 0;
    etapas(a, b);
    preparar.push_back(a);
    escribir.push_back(b);
  }
  tav::bench::printLine("  of which pages laid out (Preparar)", preparar);
  tav::bench::printLine("  of which pages written to PDF", escribir);
  return 0;
}
