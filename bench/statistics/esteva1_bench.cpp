// "Notas en Asignaturas por Cursos" over the generated 1,500-pupil school (../EscuelaGenerada.h):
// the count of one course (the form's unit of work: both passes, both tables written, the grid
// on the first group), the counts of every course of the school for one evaluation one after the
// other, and stepping to the next group with the grid repainted; against the floor of the keyed
// walk of every pupil and his grades of that evaluation. The form runs offscreen; the count is
// called as the wait window calls it.
//
//   ./esteva1_bench [runs]
#include <QApplication>
#include <QComboBox>
#include <cstdio>
#include <thread>
#include <vector>

#include "EscuelaGenerada.h"
#include "data/TableDataset.h"
#include "statistics/EstadisticaEvaluacion.h"
#include "statistics/TEstEva1Form.h"
#include "ui/DbGrid.h"

using tav::statistics::TEstEva1Form;

namespace {

void elige(TEstEva1Form& f, const QString& nivel, const QString& curso, const QString& eval) {
  f.ComboBoxNiveles->setCurrentText(nivel);
  f.CursoBoxEdit->setCurrentText(curso);
  f.ComboBoxEvaluaciones->setCurrentText(eval);
  f.SexoComboBox->setCurrentText(QStringLiteral("Todos"));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(5, atoi(argv[1])) : 7;
  tav::bench::Instalacion instalacion;
  tav::common::ContextoPrincipal& p = instalacion.p;
  const tav::bench::EscuelaGenerada escuela = tav::bench::escribirEscuela(p.PathDatos);
  const QString eval = escuela.evaluaciones.value(0);
  const QString clave = QStringLiteral("1");

  TEstEva1Form f(p);
  f.resize(900, 560);
  f.show();
  QApplication::processEvents();

  std::vector<double> curso, escuelaEntera, siguiente, suelo;
  int filas = 0, grupos = 0;
  for (int i = 0; i < runs; ++i) {
    elige(f, QStringLiteral("ESO"), QStringLiteral("1"), eval);
    curso.push_back(tav::bench::mide([&] {
      f.Contar();
      QApplication::processEvents();
    }));
    filas = f.TablaCuentas()->recordCount();
    grupos = int(f.Grupos().size());
    // Every step through the course's groups, each with the grid repainted.
    for (int g = 1; g < grupos; ++g)
      siguiente.push_back(tav::bench::mide([&] {
        f.BotonSiguienteClick();
        f.RecuentosDBGrid->viewport()->repaint();
      }));

    escuelaEntera.push_back(tav::bench::mide([&] {
      for (const QString& nivel : escuela.niveles) {
        f.ComboBoxNiveles->setCurrentText(nivel);
        const QStringList cursos = tav::statistics::CursosDeNivel(p.Bases, nivel);
        for (const QString& c : cursos) {
          elige(f, nivel, c, eval);
          f.Contar();
        }
      }
    }));
    suelo.push_back(tav::bench::mide([&] { tav::bench::leerAlumnosYNotas(p, clave); }));
  }

  std::printf(
      "Generated school: %d pupils, %d grade rows; ESO 1 has %d groups, %d count rows in its first; %u "
      "hardware threads; %d runs\n",
      escuela.alumnos, escuela.notas, grupos, filas, std::thread::hardware_concurrency(), runs);
  tav::bench::informa("count of one course (ESO 1, 1st evaluation)", curso, 1000, 56);
  tav::bench::informa("counts of every course, one after another", escuelaEntera, 1000, 56);
  tav::bench::informa("floor: keyed walk of every pupil and grade", suelo, 0, 56);
  tav::bench::informa("next group, grid repainted", siguiente, 50, 56);
  return 0;
}
