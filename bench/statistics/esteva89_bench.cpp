// The final results over the generated school every statistics benchmark counts
// (../EscuelaGenerada.h: 1,500 pupils in ESO 1-4 and BACH 1-2, evaluations 1, 2, 3, the ordinary
// final "F" and the extraordinary "E"). Measures, per level, the count by level (TEstEva8Form:
// ESO and Bachillerato) and by subject (TEstEva9Form), against the floor of merely walking the
// same pupils and their final grade rows; and the changes of view that stand in for a step to the
// next group (the sex views of the first form, the order by a column title of the second).
//
//   ./esteva89_bench [runs]
#include <QApplication>
#include <QComboBox>
#include <cstdio>
#include <thread>
#include <vector>

#include "EscuelaGenerada.h"
#include "common/DocIni.h"
#include "statistics/TEstEva8Form.h"
#include "statistics/TEstEva9Form.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(5, atoi(argv[1])) : 7;
  tav::bench::Instalacion instalacion;
  tav::common::ContextoPrincipal& p = instalacion.p;
  const tav::bench::EscuelaGenerada escuela = tav::bench::escribirEscuela(p.PathDatos);
  {
    // Bachillerato is the kind of BACH, as in the demonstration's DOC.INI.
    tav::common::DocIni doc(p.PathDatos);
    tav::common::DocIniValores v = doc.leer();
    for (auto e : {tav::common::Estudio::BachCN, tav::common::Estudio::BachCS,
                   tav::common::Estudio::BachAR, tav::common::Estudio::BachTE})
      v.estudios[std::size_t(e)] = QStringLiteral("BACH");
    doc.escribir(v);
  }

  using tav::bench::mide;
  tav::statistics::TEstEva8Form f8(p);
  tav::statistics::TEstEva9Form f9(p);
  std::vector<double> eso8, bach8, eso9, bach9, suelo, vista, orden;
  long notas = 0;
  for (int i = 0; i < runs; ++i) {
    f8.ComboBoxNiveles->setCurrentText(QStringLiteral("ESO"));
    eso8.push_back(mide([&] { f8.ContarESO(); }));
    vista.push_back(mide([&] { f8.BotonHombresClick(); }));
    f8.ComboBoxNiveles->setCurrentText(QStringLiteral("BACH"));
    bach8.push_back(mide([&] { f8.ContarBAC(); }));
    vista.push_back(mide([&] { f8.BotonMujeresClick(); }));
    f9.ComboBoxNiveles->setCurrentText(QStringLiteral("ESO"));
    eso9.push_back(mide([&] { f9.Contar(); }));
    orden.push_back(mide([&] { f9.RecuentosDbGrid1TitleButtonClick(QStringLiteral("ASIGNATUR")); }));
    f9.ComboBoxNiveles->setCurrentText(QStringLiteral("BACH"));
    bach9.push_back(mide([&] { f9.Contar(); }));
    orden.push_back(mide([&] { f9.RecuentosDbGrid1TitleButtonClick(QStringLiteral("COD_ASIG")); }));
    suelo.push_back(mide([&] { notas = tav::bench::leerAlumnosYNotas(p, QStringLiteral("F")); }));
  }
  std::printf("Final results: %d pupils, %d grade rows; %u hardware threads\n", escuela.alumnos,
              escuela.notas, std::thread::hardware_concurrency());
  tav::bench::informa("by level, ESO (ContarESO)", eso8, 1000);
  tav::bench::informa("by level, BACH (ContarBAC)", bach8, 1000);
  tav::bench::informa("by subject, ESO", eso9, 1000);
  tav::bench::informa("by subject, BACH", bach9, 1000);
  tav::bench::informa(QStringLiteral("floor: keyed walk of both levels, F (%1 grades)").arg(notas),
                      suelo);
  tav::bench::informa("sex view of the table by level", vista, 50);
  tav::bench::informa("order by a title of the table by subject", orden, 50);
  return 0;
}
