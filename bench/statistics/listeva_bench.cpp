// The four result lists over the generated school (1,500 pupils, ESO 1-4 and BACH 1-2 with ten
// groups of 25 each, every evaluation graded): the count of each list for one course, and the
// step to the next group of its result, against the floor of merely walking every pupil of the
// school through the NIVEL index and his grades of the evaluation through the EXPEDEVAL index.
// Figures are milliseconds, medians of several runs with their spread.
//
//   ./listeva_bench [runs]
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

#include "EscuelaGenerada.h"
#include "data/TableDataset.h"
#include "statistics/TListEva1Form.h"
#include "statistics/TListEva2Form.h"
#include "statistics/TListEva3Form.h"
#include "statistics/TListEva4Form.h"
#include "ui/MessageBox.h"

namespace {

using namespace tav::statistics;

void elige(QComboBox* lista, const QString& texto) {
  if (lista) lista->setCurrentIndex(lista->findText(texto));
}

struct Caso {
  const char* nombre;
  std::function<ListaResultados*(tav::common::ContextoPrincipal&)> crea;
  QString nivel, curso, eval;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(5, atoi(argv[1])) : 7;
  tav::ui::MessageSink sink;  // a message would stop the run on a box nobody closes
  tav::bench::Instalacion inst;
  tav::common::ContextoPrincipal& p = inst.p;
  p.Ano = 2026;
  const auto escuela = tav::bench::escribirEscuela(p.PathDatos);
  std::printf("%d pupils, %d grade rows; %u cores\n", escuela.alumnos, escuela.notas,
              std::thread::hardware_concurrency());
  std::fflush(stdout);
  const QString eval = escuela.evaluaciones.value(1);  // the second evaluation

  std::vector<double> suelo;
  const Caso casos[] = {
      {"TListEva1Form (ESO 2)", [](auto& c) { return new TListEva1Form(c); }, "ESO", "2",
       escuela.evaluaciones.value(3)},  // the final one carries the promotion
      {"TListEva2Form (ESO 3, more than 0)", [](auto& c) { return new TListEva2Form(c); }, "ESO",
       "3", eval},
      {"TListEva3Form (BACH 1)", [](auto& c) { return new TListEva3Form(c); }, "BACH", "1", eval},
      {"TListEva4Form (ESO 4)", [](auto& c) { return new TListEva4Form(c); }, "ESO", "4", {}},
  };
  for (const Caso& c : casos) {
    std::unique_ptr<ListaResultados> f(c.crea(p));
    f->TurnoEdit->setText(QStringLiteral("D"));  // the school's one shift: its groups step
    elige(f->ComboBoxNiveles, c.nivel);
    elige(f->CursoBoxEdit, c.curso);
    elige(f->ComboBoxEvaluaciones, c.eval);
    std::vector<double> cuenta, paso;
    int filas = 0;
    for (int i = 0; i < runs; ++i) {
      cuenta.push_back(tav::bench::mide([&] { f->Contar(); }));
      if (!f->Resultado()) {
        std::printf("%s: no result\n", c.nombre);
        return 1;
      }
      filas = f->Resultado()->table() ? int(f->Resultado()->table()->recordCount()) : 0;
      // Every step forward and back through the groups, each timed.
      for (int g = 1; g < f->Grupos().size(); ++g)
        paso.push_back(tav::bench::mide([&] { f->BotonSiguienteClick(); }));
      for (int g = 1; g < f->Grupos().size(); ++g)
        paso.push_back(tav::bench::mide([&] { f->BotonAnteriorClick(); }));
      suelo.push_back(tav::bench::mide([&] { tav::bench::leerAlumnosYNotas(p, QStringLiteral("2")); }));
    }
    std::printf("%s: %d rows, %lld groups\n", c.nombre, filas, (long long)f->Grupos().size());
    if (paso.empty()) return 1;
    tav::bench::informa(QStringLiteral("  count"), cuenta, 1000);
    tav::bench::informa(QStringLiteral("  next/previous group"), paso, 50);
  }
  tav::bench::informa(QStringLiteral("floor: every pupil and his grades"), suelo);
  return 0;
}
