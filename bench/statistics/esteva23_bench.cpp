// Failed marks by subject and evaluation (TEstEva2Form) and academic results by subject and group
// (TEstEva3Form) over the generated school (../EscuelaGenerada.h: 1,500 pupils, ESO 1-4 and BACH
// 1-2 in ten groups of 25, evaluations 1, 2, 3, F and E). Measures, offscreen:
// - the count of one course (250 pupils: every evaluation of the level for TEstEva2Form, the
//   first one for TEstEva3Form), scratch tables written and the grid shown;
// - the same count for each of the six courses in turn, the whole school;
// - stepping to the next group (TEstEva2Form), grid repainted;
// against the floor of merely walking the same pupils and grade rows: every pupil of the school
// through the NIVEL index and his ALUMNOT rows of one evaluation through EXPEDEVAL.
//
//   QT_QPA_PLATFORM=offscreen ./esteva23_bench [runs]
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <cstdio>
#include <thread>
#include <vector>

#include "EscuelaGenerada.h"
#include "data/TableDataset.h"
#include "statistics/TEstEva2Form.h"
#include "statistics/TEstEva3Form.h"
#include "ui/DbGrid.h"
#include "ui/MessageBox.h"

namespace {

using tav::bench::informa;
using tav::bench::mide;

const std::pair<const char*, const char*> kCursos[] = {{"ESO", "1"}, {"ESO", "2"},  {"ESO", "3"},
                                                       {"ESO", "4"}, {"BACH", "1"}, {"BACH", "2"}};

template <class Form>
void elige(Form& f, const char* nivel, const char* curso) {
  f.ComboBoxNiveles->setCurrentText(QString::fromLatin1(nivel));
  f.CursoBoxEdit->setCurrentText(QString::fromLatin1(curso));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(5, atoi(argv[1])) : 7;
  new tav::ui::MessageSink(&app);  // a message box would stop the run: recorded instead
  tav::bench::Instalacion instalacion;
  tav::common::ContextoPrincipal& p = instalacion.p;
  const tav::bench::EscuelaGenerada escuela = tav::bench::escribirEscuela(p.PathDatos);
  std::printf("Generated school: %d pupils, %d grade rows, %lld evaluations per level; %u "
              "hardware threads\n",
              escuela.alumnos, escuela.notas,
              static_cast<long long>(escuela.evaluaciones.size()),
              std::thread::hardware_concurrency());

  // The count and percentage tables are the workstation's: one form at a time holds them, as
  // in the program, where each statistic is a modal window.
  std::vector<double> suelo, curso2, escuela2, curso3, escuela3, paso;
  long notasLeidas = 0;
  for (int r = 0; r < runs + 1; ++r) {
    const bool cuenta = r > 0;  // the first run warms the file cache
    const double s = mide([&] { notasLeidas = tav::bench::leerAlumnosYNotas(p, QStringLiteral("1")); });
    if (cuenta) suelo.push_back(s);
    {
      tav::statistics::TEstEva2Form eva2(p);
      eva2.resize(1000, 700);
      eva2.show();
      QApplication::processEvents();
      elige(eva2, "ESO", "1");
      const double c = mide([&] {
        eva2.Contar();
        QApplication::processEvents();
      });
      if (eva2.Grupos().size() < 2) {
        std::printf("TEstEva2Form found no groups\n");
        return 1;
      }
      // Stepping through the course's groups.
      for (int g = 1; g < eva2.Grupos().size(); ++g) {
        const double d = mide([&] {
          eva2.BotonSiguiente->click();
          eva2.RecuentosDBGrid->repaint();
          QApplication::processEvents();
        });
        if (cuenta) paso.push_back(d);
      }
      // The whole school, course after course.
      const double e = mide([&] {
        for (const auto& [nivel, curso] : kCursos) {
          elige(eva2, nivel, curso);
          eva2.Contar();
        }
        QApplication::processEvents();
      });
      if (cuenta) {
        curso2.push_back(c);
        escuela2.push_back(e);
      }
    }
    {
      tav::statistics::TEstEva3Form eva3(p);
      eva3.resize(1000, 700);
      eva3.show();
      QApplication::processEvents();
      elige(eva3, "ESO", "1");
      eva3.ComboBoxEvaluaciones->setCurrentText(escuela.evaluaciones.value(0));
      const double c = mide([&] {
        eva3.Contar();
        QApplication::processEvents();
      });
      if (!eva3.TablaCuentas() || eva3.TablaCuentas()->isEmpty()) {
        std::printf("TEstEva3Form found nothing to count\n");
        return 1;
      }
      const double e = mide([&] {
        for (const auto& [nivel, curso] : kCursos) {
          elige(eva3, nivel, curso);
          eva3.ComboBoxEvaluaciones->setCurrentText(escuela.evaluaciones.value(0));
          eva3.Contar();
        }
        QApplication::processEvents();
      });
      if (cuenta) {
        curso3.push_back(c);
        escuela3.push_back(e);
      }
    }
  }
  informa(QStringLiteral("floor: keyed walk, evaluation 1 (%1 grades)").arg(notasLeidas), suelo, 0, 56);
  informa("TEstEva2Form, ESO 1 (every evaluation)", curso2, 1000, 56);
  informa("TEstEva2Form, the six courses in turn", escuela2, 1000, 56);
  informa("TEstEva2Form, next group (grid repainted)", paso, 50, 56);
  informa("TEstEva3Form, ESO 1 (first evaluation)", curso3, 1000, 56);
  informa("TEstEva3Form, the six courses in turn", escuela3, 1000, 56);
  return 0;
}
