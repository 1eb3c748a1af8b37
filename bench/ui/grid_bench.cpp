// Opens a dataset over tables of 10,000, 50,000 and 200,000 rows and measures the time until a
// grid over it has painted its first screen (offscreen: the grid is grabbed into a picture), then
// the time to page down, to drag the scroll bar to its end and to jump to the last row as the
// navigator's "last" does (the dataset moves to its last row and the grid follows). Targets: the
// first screen within 60 ms at every size alike, and both ways to the end flat: at every size
// within twice the first screen of the same run (the floor: a screen painted from nothing).
//
//   grid_bench [rows,rows,...] [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "../BenchFigures.h"
#include "data/Databases.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"

using namespace tav;

namespace {

void makeTable(const QString& path, int rows) {
  using dbf::FieldDef;
  dbf::TableDef def;
  def.fields = {FieldDef::C("EXPED", 6), FieldDef::C("NOMBRE", 40), FieldDef::C("NIVEL", 5),
                FieldDef::C("CURSO", 3), FieldDef::N("NOTA", 5, 2), FieldDef::D("NACIDO"),
                FieldDef::L("REPITE")};
  dbf::TagDef exped;
  exped.name = "EXPED";
  exped.expression = "EXPED";
  dbf::TagDef nombre;
  nombre.name = "NOMBRE";
  nombre.expression = "NOMBRE";
  def.tags = {exped, nombre};
  dbf::Table::create(path, def);
  auto t = dbf::Table::open(path, {dbf::OpenMode::Exclusive});
  for (int i = 0; i < rows; ++i) {
    dbf::Record r = t->blank();
    r.setValue("EXPED", QString::number(100000 + i));
    r.setValue("NOMBRE", QStringLiteral("APELLIDO%1 NOMBRE%2")
                             .arg((i * 7919) % rows, 5, 10, QLatin1Char('0'))
                             .arg(i % 97));
    r.setValue("NIVEL", i % 3 ? QStringLiteral("ESO") : QStringLiteral("BACH"));
    r.setValue("CURSO", QString::number(1 + i % 4));
    r.setValue("NOTA", (i % 1000) / 100.0);
    r.setValue("NACIDO", QDate(2008, 1, 1).addDays(i % 1500));
    r.setValue("REPITE", i % 11 == 0);
    t->append(r);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<int> sizes{10000, 50000, 200000};
  if (argc > 1) {
    sizes.clear();
    for (const QString& n : QString::fromLatin1(argv[1]).split(u',')) sizes.push_back(n.toInt());
  }
  const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 7;
  std::printf("grid_bench: nproc %u, %d runs a size, median (min-max)\n", tav::bench::cores(),
              runs);

  bool met = true;
  for (const int rows : sizes) {
    QTemporaryDir dir;
    data::Databases databases;
    databases.setPath(data::kTavDatos, dir.path());
    makeTable(dir.filePath("ALUMNOS.DBF"), rows);

    std::vector<double> firstScreen, paging, toEnd, toLast;
    for (int run = 0; run < runs + 1; ++run) {  // the first run warms the fonts up, untimed
      QElapsedTimer timer;
      timer.start();
      data::TableDataset ds(&databases);
      ds.setDatabaseName(data::kTavDatos);
      ds.setTableName(QStringLiteral("ALUMNOS"));
      ds.setTagName(QStringLiteral("NOMBRE"));
      ds.open();
      ui::DbGrid grid;
      grid.setDataset(&ds);
      grid.resize(900, 600);
      grid.show();
      const QPixmap first = grid.grab();
      const double firstMs = timer.nsecsElapsed() / 1e6;
      if (first.isNull() || grid.model()->rowCount() != rows) {
        std::fprintf(stderr, "grid did not show the table\n");
        return 1;
      }

      // Twenty pages down, each painted.
      timer.restart();
      for (int page = 0; page < 20; ++page) {
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->value() +
                                           grid.verticalScrollBar()->pageStep());
        grid.grab();
      }
      const double pageMs = timer.nsecsElapsed() / 1e6 / 20;

      // The scroll bar dragged to its end: the last screen is painted.
      timer.restart();
      grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
      grid.grab();
      const double endMs = timer.nsecsElapsed() / 1e6;
      QCoreApplication::processEvents();
      if (grid.model()->rowCount() != rows ||
          grid.model()->index(rows - 1, 0).data().toString().isEmpty()) {
        std::fprintf(stderr, "the last row is not shown\n");
        return 1;
      }

      // The navigator's "last" on a grid opened afresh: the dataset moves to its last row, the
      // grid makes it current and shows it.
      data::TableDataset ds2(&databases);
      ds2.setDatabaseName(data::kTavDatos);
      ds2.setTableName(QStringLiteral("ALUMNOS"));
      ds2.setTagName(QStringLiteral("NOMBRE"));
      ds2.open();
      ui::DbGrid grid2;
      grid2.setDataset(&ds2);
      grid2.resize(900, 600);
      grid2.show();
      grid2.grab();
      timer.restart();
      ds2.last();
      grid2.grab();
      const double lastMs = timer.nsecsElapsed() / 1e6;
      if (grid2.currentIndex().row() != rows - 1) {
        std::fprintf(stderr, "the grid did not follow the dataset to its last row\n");
        return 1;
      }
      if (run == 0) continue;
      firstScreen.push_back(firstMs);
      paging.push_back(pageMs);
      toEnd.push_back(endMs);
      toLast.push_back(lastMs);
    }
    const tav::bench::Spread f = tav::bench::spread(firstScreen), p = tav::bench::spread(paging),
                             e = tav::bench::spread(toEnd), l = tav::bench::spread(toLast);
    const bool ok = f.median <= 60;
    const bool flat = e.median <= 2 * f.median && l.median <= 2 * f.median;
    met = met && ok && flat;
    std::printf(
        "  %6d rows: first screen %6.1f ms (%.1f-%.1f; target <= 60 ms: %s), page down %.1f ms\n"
        "               scroll bar to the end %6.1f ms (%.1f-%.1f) = %.2fx the first screen; "
        "last row (navigator) %6.1f ms (%.1f-%.1f) = %.2fx; target <= 2x: %s\n",
        rows, f.median, f.min, f.max, ok ? "met" : "MISSED", p.median, e.median, e.min, e.max,
        e.median / f.median, l.median, l.min, l.max, l.median / f.median, flat ? "met" : "MISSED");
  }
  return met ? 0 : 2;
}
