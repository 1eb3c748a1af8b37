// The two failed-subjects statistics over the generated 1,500-pupil school (../EscuelaGenerada.h):
// "Nº de asignaturas suspensas por evaluaciones" (every evaluation of the level at once) and
// "Nº de asignaturas suspensas por grupos" (one evaluation), each for one course (the form's unit
// of work: the walk, both tables written, the grid shown) and for every course of the school one
// after the other, and stepping to the next group of the first one with the grid repainted;
// against the floors of the keyed walk of every pupil of the school and his grades of one
// evaluation, and of all five. The forms run offscreen; the count is called as the wait window
// calls it.
//
//   ./esteva45_bench [runs]
#include <QApplication>
#include <QComboBox>
#include <cstdio>
#include <thread>
#include <vector>

#include "EscuelaGenerada.h"
#include "data/TableDataset.h"
#include "statistics/EstadisticaEvaluacion.h"
#include "statistics/TEstEva4Form.h"
#include "statistics/TEstEva5Form.h"
#include "ui/DbGrid.h"

using tav::statistics::MarcoEstadistica;
using tav::statistics::TEstEva4Form;
using tav::statistics::TEstEva5Form;

namespace {

void elige(MarcoEstadistica& f, const QString& nivel, const QString& curso, const QString& eval) {
  f.ComboBoxNiveles->setCurrentText(nivel);
  f.CursoBoxEdit->setCurrentText(curso);
  if (f.ComboBoxEvaluaciones) f.ComboBoxEvaluaciones->setCurrentText(eval);
  f.SexoComboBox->setCurrentText(QStringLiteral("Todos"));
}

// Every course of the school counted by `f`, one after the other.
void cuentaTodo(MarcoEstadistica& f, const tav::bench::EscuelaGenerada& escuela,
                const tav::common::ContextoPrincipal& p, const QString& eval) {
  for (const QString& nivel : escuela.niveles) {
    f.ComboBoxNiveles->setCurrentText(nivel);
    for (const QString& c : tav::statistics::CursosDeNivel(p.Bases, nivel)) {
      elige(f, nivel, c, eval);
      f.Contar();
    }
  }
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
  const QStringList claves = {"1", "2", "3", "F", "E"};

  // One form at a time, as the program opens them: both count into the same scratch tables.
  std::vector<double> curso4, todo4, curso5, todo5, siguiente, suelo1, suelo5;
  int filas4 = 0, filas5 = 0, grupos = 0;
  {
    TEstEva4Form f4(p);
    f4.resize(900, 480);
    f4.show();
    QApplication::processEvents();
    for (int i = 0; i < runs; ++i) {
      elige(f4, QStringLiteral("ESO"), QStringLiteral("1"), {});
      curso4.push_back(tav::bench::mide([&] {
        f4.Contar();
        QApplication::processEvents();
      }));
      filas4 = f4.TablaCuentas()->recordCount();
      grupos = int(f4.Grupos().size());
      for (int g = 1; g < grupos; ++g)
        siguiente.push_back(tav::bench::mide([&] {
          f4.BotonSiguienteClick();
          f4.RecuentosDBGrid->viewport()->repaint();
        }));
      todo4.push_back(tav::bench::mide([&] { cuentaTodo(f4, escuela, p, {}); }));
    }
  }
  {
    TEstEva5Form f5(p);
    f5.resize(900, 480);
    f5.show();
    QApplication::processEvents();
    for (int i = 0; i < runs; ++i) {
      elige(f5, QStringLiteral("ESO"), QStringLiteral("1"), eval);
      curso5.push_back(tav::bench::mide([&] {
        f5.Contar();
        QApplication::processEvents();
      }));
      filas5 = f5.TablaCuentas()->recordCount();
      todo5.push_back(tav::bench::mide([&] { cuentaTodo(f5, escuela, p, eval); }));
    }
  }
  for (int i = 0; i < runs; ++i) {
    suelo1.push_back(tav::bench::mide([&] { tav::bench::leerAlumnosYNotas(p, claves[0]); }));
    suelo5.push_back(tav::bench::mide([&] {
      for (const QString& c : claves) tav::bench::leerAlumnosYNotas(p, c);
    }));
  }

  std::printf(
      "Generated school: %d pupils, %d grade rows, %lld evaluations per level; ESO 1 has %d "
      "groups: %d rows by evaluations, %d rows by groups; %u hardware threads; %d runs\n",
      escuela.alumnos, escuela.notas, static_cast<long long>(escuela.evaluaciones.size()), grupos,
      filas4, filas5, std::thread::hardware_concurrency(), runs);
  tav::bench::informa("by evaluations: one course (ESO 1, all evaluations)", curso4, 1000, 60);
  tav::bench::informa("by evaluations: every course, one after another", todo4, 1000, 60);
  tav::bench::informa("by groups: one course (ESO 1, 1st evaluation)", curso5, 1000, 60);
  tav::bench::informa("by groups: every course, one after another", todo5, 1000, 60);
  tav::bench::informa("floor: keyed walk of every pupil, one evaluation", suelo1, 0, 60);
  tav::bench::informa("floor: keyed walk of every pupil, five evaluations", suelo5, 0, 60);
  tav::bench::informa("by evaluations: next group, grid repainted", siguiente, 50, 60);
  return 0;
}
