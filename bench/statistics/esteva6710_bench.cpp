// Passes and fails by teacher, by department and in pending subjects over the generated school
// (../EscuelaGenerada.h: 1,500 pupils, ESO 1-4 and BACH 1-2, three evaluations and the final
// ones): each count as the forms run it (the table deleted, counted in memory, written once and
// opened in the grid), for the ESO teacher and department with the most load and for ESO's
// pending subjects, in the first evaluation; the switch between numbers and percentages; and,
// in the same run, the floor of merely walking ESO's and BACH's pupils and their grades of that
// evaluation through the indexes.
//
//   ./esteva6710_bench [runs]
#include <QApplication>
#include <QComboBox>
#include <QMap>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "EscuelaGenerada.h"
#include "data/TableDataset.h"
#include "statistics/TEstEva10Form.h"
#include "statistics/TEstEva6Form.h"
#include "statistics/TEstEva7Form.h"
#include "ui/MessageBox.h"

namespace {

using namespace tav::statistics;

// The key of the row of `tabla` whose `campo` is most frequent among the rows of `nivel`.
QString MasFrecuente(const tav::common::ContextoPrincipal& p, const char* tabla,
                     const char* campoNivel, const char* campo, const QString& nivel) {
  std::unique_ptr<tav::data::TableDataset> t(tav::data::TableDataset::openOn(
      &p.Bases, nullptr, tav::data::kTavDatos, QLatin1String(tabla), {}, {.readOnly = true}));
  QMap<QString, int> veces;
  t->forEachRow([&] {
    if (t->field(QLatin1String(campoNivel))->asString().trimmed() == nivel)
      ++veces[t->field(QLatin1String(campo))->asString().trimmed()];
    return true;
  });
  QString mejor;
  for (auto it = veces.cbegin(); it != veces.cend(); ++it)
    if (!it.key().isEmpty() && (mejor.isEmpty() || *it > veces[mejor])) mejor = it.key();
  return mejor;
}

template <class Form>
void Elige(Form& f, const QString& nivel, const QString& evaluacion) {
  f.ComboBoxNiveles->setCurrentText(nivel);
  f.ComboBoxEvaluaciones->setCurrentText(evaluacion);
}

int Filas(const TAprobadosSuspensosForm& f) {
  return f.wwEstad1Tabla() ? f.wwEstad1Tabla()->recordCount() : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(5, atoi(argv[1])) : 7;
  tav::bench::Instalacion instalacion;
  tav::common::ContextoPrincipal& p = instalacion.p;
  tav::ui::MessageSink mensajes;  // a box would stop the run: recorded instead
  const tav::bench::EscuelaGenerada escuela = tav::bench::escribirEscuela(p.PathDatos);
  const QString nivel = QStringLiteral("ESO"), evaluacion = escuela.evaluaciones.value(0);

  const QString profe = MasFrecuente(p, "PROFASIG", "NIVEL", "CLAVE", nivel);
  const QString dpto = MasFrecuente(p, "ASIGCUR", "COD_NIVEL", "COD_DPTO", nivel);

  TEstEva6Form f6(p);
  for (int i = 0; i < f6.ComboBoxProfes->count(); ++i)
    if (f6.ComboBoxProfes->itemData(i).toString() == profe) f6.ComboBoxProfes->setCurrentIndex(i);
  Elige(f6, nivel, evaluacion);
  TEstEva7Form f7(p);
  Elige(f7, nivel, evaluacion);
  for (int i = 0; i < f7.ComboBoxDptos->count(); ++i) {
    f7.ComboBoxDptos->setCurrentIndex(i);
    if (f7.ClaveDepartamento() == dpto) break;
  }
  TEstEva10Form f10(p);
  Elige(f10, nivel, evaluacion);

  std::vector<double> profesor, departamento, pendientes, vista, suelo;
  long notas = 0;
  for (int i = 0; i < runs; ++i) {
    profesor.push_back(tav::bench::mide([&] { f6.Contar(); }));
    departamento.push_back(tav::bench::mide([&] { f7.Contar(); }));
    pendientes.push_back(tav::bench::mide([&] { f10.Contar(); }));
    vista.push_back(tav::bench::mide([&] { f7.BotonCommutarClick(); }));
    suelo.push_back(tav::bench::mide([&] {
      notas = tav::bench::leerAlumnosYNotas(p, QStringLiteral("1"));
    }));
  }
  std::printf("Generated school: %d pupils, %d grade rows, %d pending grade rows; %s, \"%s\"; "
              "%u hardware threads\n",
              escuela.alumnos, escuela.notas, escuela.pendientes, qPrintable(nivel),
              qPrintable(evaluacion), std::thread::hardware_concurrency());
  std::printf("rows: teacher %s %d, department %s %d, pending %d; messages %lld\n",
              qPrintable(profe), Filas(f6), qPrintable(dpto), Filas(f7), Filas(f10),
              static_cast<long long>(mensajes.messages.size()));
  tav::bench::informa("count by teacher (TEstEva6Form)", profesor, 1000, 52);
  tav::bench::informa("count by department (TEstEva7Form)", departamento, 1000, 52);
  tav::bench::informa("count of pending subjects (TEstEva10Form)", pendientes, 1000, 52);
  tav::bench::informa("switch numbers/percentages", vista, 50, 52);
  tav::bench::informa(QStringLiteral("floor: keyed walk of every pupil (%1 grades)").arg(notas),
                      suelo, 0, 52);
  return mensajes.messages.isEmpty() ? 0 : 1;
}
