// The report card's content on the demo school: the grades, subject observations, general
// observations and comments grids and the chart filled for every pupil of 1st of ESO (three
// groups), with the tables opened once for the run (as the runner does) against a peer that opens
// them again and rebuilds the group's list for every pupil.
//
//   QT_QPA_PLATFORM=offscreen ./boletin_bench [runs]
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "../BenchFigures.h"
#include "BuildFolders.h"
#include "DemoInstalacion.h"
#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "designer/ContenidoBoletin.h"
#include "designer/TQRDesignGridBolet.h"
#include "ui/MessageBox.h"

using namespace tav::designer;
using tav::report::Element;

namespace {

using Alumno = QMap<QString, QVariant>;

// Builds the model that both timed ways fill. The order matters: main reads element 0 back as the
// grades grid, so kRejillaNotas has to stay first; the chart comes last, at index 4.
std::vector<Element> banda() {
  std::vector<Element> e;
  for (int tipo :
       {kRejillaNotas, kRejillaObservaciones, kRejillaObsGenerales, kRejillaComGenerales}) {
    auto g = std::make_shared<TQRDesignGridBolet>();
    // The four grids share one class and one rectangle, so Tag is what tells them apart.
    g->Tag = tipo;
    e.push_back(Element::custom(g, QRectF(0, 0, 100, 20)));
  }
  e.push_back(Element::barChart(QRectF(0, 0, 100, 60)));
  return e;
}

// Fills a fresh copy of the element list for one pupil and drops it on return, so the same modelo
// serves the next pupil. Both timed ways go through here and differ only in how long c lives.
void rellenar(ContenidoBoletin& c, const std::vector<Element>& modelo, const Alumno& a) {
  std::vector<Element> copia = modelo;
  // Fields are looked up by name in the pupil's map; a name that main did not store there gives an
  // invalid QVariant.
  c.Rellenar(copia, [&](const QString& campo) { return a.value(campo); });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // At least three runs: "1" or a word that is not a number (atoi gives 0) becomes 3, "10" stays
  // 10, and no argument means 7.
  const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 7;
  new tav::ui::MessageSink(&app);

  // Declared before the context, so it is destroyed after it and the folder outlives p.
  QTemporaryDir dir;
  const tav::core::InstallRoot raiz(dir.path());
  tav::demo::OpcionesDemo opciones;
  opciones.programa = tavtest::binaryDir() + "/programa";
  const auto demo = tav::demo::InstalarDemo(raiz, opciones);
  tav::common::ContextoPrincipal p(raiz);
  p.PathPrograma = raiz.programFolder() + QLatin1Char('/');
  p.PathTerminal = raiz.hostPath(tav::demo::kRutaTerminal);
  p.PathDatos = demo.carpetaDatos;
  // Comes after the paths are set and before p.Bases is first used to open a table.
  p.ApuntarBases();

  // The pupils of 1st of ESO in group order, as a run of the three groups prints them.
  std::vector<Alumno> alumnos;
  {
    auto t = tav::data::openTable(p.Bases, tav::data::kTavDatos, "ALUMNOS", "TNCGAAN");
    t->forEachRow([&] {
      if (tav::data::text(*t, "NIVEL") == "ESO" && tav::data::text(*t, "CURSO") == "1" &&
          tav::data::text(*t, "BAJA").isEmpty()) {
        Alumno a;
        // The values are copied out here, so the timed lookups read the map and not this table.
        for (const char* c : {"EXPED", "TURNO", "NIVEL", "CURSO", "GRUPO"})
          a[c] = t->field(c)->value();
        alumnos.push_back(a);
      }
      return true;
    });
  }
  SeleccionInforme s;
  s.Evaluaciones[0] = QStringLiteral("1");
  s.Notas = {true, true, false, false, false};
  s.Recuperacion = true;
  s.Pendientes = true;
  const std::vector<Element> modelo = banda();
  std::printf("Report card content on the demo school: %zu pupils of 1st of ESO, %u cores\n",
              alumnos.size(), tav::bench::cores());

  {  // what is filled: the first pupil's grades grid
    ContenidoBoletin c(p, s);
    // Filled directly and not through rellenar, whose copy is gone when it returns, because the
    // grid is read afterwards.
    std::vector<Element> copia = modelo;
    c.Rellenar(copia, [&](const QString& campo) { return alumnos.front().value(campo); });
    const auto& g = *std::dynamic_pointer_cast<TQRDesignGridBolet>(copia[0].plugin);
    std::printf("first pupil's grades grid: %d rows x %d columns, \"%s\" %s\n", g.Rows, g.Columns,
                qPrintable(g.cell(0, 2)->text), qPrintable(g.cell(1, 2)->text));
  }
  // A double, so the times divide without truncation: 150 ms over 75 pupils is 2 ms each.
  const double n = double(alumnos.size());
  const auto figuras = tav::bench::interleaved(runs, {[&] {
                                                        return tav::bench::timeMs([&] {
                                                                 // Built inside the timed part, so its cost is
                                                                 // counted once and spread over the pupils.
                                                                 ContenidoBoletin c(p, s);
                                                                 for (const Alumno& a : alumnos)
                                                                   rellenar(c, modelo, a);
                                                               }) /
                                                               n;
                                                      },
                                                      [&] {
                                                        return tav::bench::timeMs([&] {
                                                                 for (const Alumno& a : alumnos) {
                                                                   // A new object for each pupil, so nothing it holds
                                                                   // carries over to the next one.
                                                                   ContenidoBoletin c(p, s);
                                                                   rellenar(c, modelo, a);
                                                                 }
                                                               }) /
                                                               n;
                                                      }});
  tav::bench::printLine("per pupil, tables opened once a run", figuras[0]);
  tav::bench::printLine("per pupil, tables opened for each pupil", figuras[1]);
  std::vector<double> razon;
  // Divided run by run, not median by median: 6 ms against 2 ms in the same run gives 3.
  for (size_t i = 0; i < figuras[0].size(); ++i) razon.push_back(figuras[1][i] / figuras[0][i]);
  std::printf("opened for each pupil / once a run: ");
  tav::bench::printSpread(tav::bench::spread(razon));
  std::printf(" times\n");
  return 0;
}
