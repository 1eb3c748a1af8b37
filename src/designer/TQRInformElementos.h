#pragma once
// What the designer window's own files need to know of the program's elements: not for use
// outside the window.
#include "TQRDesignGridBolet.h"
#include "report/Report.h"

namespace tav::designer {

inline bool esRejilla(const report::Element& e) {
  return e.kind == report::ElementKind::Plugin && e.plugin &&
         e.plugin->typeName() == QLatin1String(TQRDesignGridBolet::kTipo);
}

// The report card's grade chart as it stands in the designer: the group's averages beside the
// pupil's grades, one bar per subject and "Media", on a fixed 0-10 axis; the card fills the
// bars in when it runs.
inline void ponerGraficoNotas(report::Element& g) {
  g.chart3D = true;
  g.chartTitle = QStringLiteral("Gráfico de notas");
  g.chartHorizontal = true;
  g.chartMin = 0;
  g.chartMax = 10;
  g.chartSeries.clear();
  for (const QString& titulo : {QStringLiteral("Grupo"), QStringLiteral("Alumno")}) {
    report::Element::ChartSeries s;
    s.title = titulo;
    for (int n = 10; n >= 1; --n)
      s.bars.push_back({QStringLiteral("Asignatura %1").arg(n), double(11 - n),
                        double((n * 7 + (titulo == QLatin1String("Grupo") ? 3 : 5)) % 10)});
    s.bars.push_back({QStringLiteral("Media"), 12, 6});
    g.chartSeries.push_back(s);
  }
}

}  // namespace tav::designer
