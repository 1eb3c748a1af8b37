// "Evaluación por Alumno" on the demo school (400 pupils, the first evaluation graded). Measures,
// offscreen:
//   - opening the form on a pupil with an evaluation chosen, until its first paint
//   - moving to the next pupil (his rows made when missing, the average, the grids painted)
//
//   QT_QPA_PLATFORM=offscreen ./alumno_bench [runs]
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "../BenchFigures.h"
#include "BuildFolders.h"
#include "DemoInstalacion.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "evaluation/TEvaluacionAlumno.h"
#include "pupils/Pupils.h"
#include "ui/DbNavigator.h"
#include "ui/MessageBox.h"

using tav::evaluation::TEvaluacionAlumno;

using tav::bench::printLine;
using tav::bench::timeMs;

namespace {

// The form as the menu leaves it after a search: on the pupil whose first surname was searched
// last (the dialog cancelled), the first evaluation chosen.
std::unique_ptr<TEvaluacionAlumno> abrir(tav::common::ContextoPrincipal& p) {
  auto f = std::make_unique<TEvaluacionAlumno>(p);
  f->Navegador().MostrarDialogo = [](QDialog&) { return int(QDialog::Rejected); };
  f->show();
  f->BotonBuscarPorNombreClick();
  f->wwDBEvaluacionCombo->setCurrentIndex(0);
  f->grab();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
  new tav::ui::MessageSink(&app);

  QTemporaryDir dir;
  const tav::core::InstallRoot raiz(dir.path());
  tav::demo::OpcionesDemo opciones;
  opciones.programa = tavtest::binaryDir() + "/programa";
  const auto demo = tav::demo::InstalarDemo(raiz, opciones);
  tav::common::ContextoPrincipal p(raiz);
  p.PathPrograma = raiz.programFolder() + QLatin1Char('/');
  p.PathTerminal = raiz.hostPath(tav::demo::kRutaTerminal);
  p.PathDatos = demo.carpetaDatos;
  p.PathFotos = demo.carpetaDatos + QStringLiteral("/Fotos");
  p.MostrarFotos = true;
  p.ApuntarBases();
  p.Apellido1Buscado = QStringLiteral("A");
  std::printf("Grades per pupil on the demo school (%d pupils), %u hardware threads\n",
              tav::demo::kAlumnos, tav::bench::cores());

  std::vector<double> abrirMs;
  for (int i = 0; i < runs; ++i) abrirMs.push_back(timeMs([&] { abrir(p); }));
  printLine("open, evaluation chosen, first paint", abrirMs, 100);

  auto f = abrir(p);
  std::vector<double> mover;
  for (int i = 0; i < runs * 10; ++i)
    mover.push_back(timeMs([&] {
      f->wwDBNavigator1->click(tav::ui::NavButton::Next);
      f->grab();
    }));
  printLine("next pupil, grades painted", mover, 20);
  return 0;
}
