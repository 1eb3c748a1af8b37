// Opens a dataset over a table of 10,000 rows and measures the time until a grid over it has
// painted its first screen (offscreen: the grid is grabbed into a picture), then the time to page
// through it. Target: the first screen under 200 ms.
//
//   grid_bench [rows]
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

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
  const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;

  QTemporaryDir dir;
  data::Databases databases;
  databases.setPath(data::kTavDatos, dir.path());
  QElapsedTimer build;
  build.start();
  makeTable(dir.filePath("ALUMNOS.DBF"), rows);
  std::printf("table of %d rows built in %lld ms\n", rows, static_cast<long long>(build.elapsed()));

  std::vector<double> firstScreen, paging;
  for (int run = 0; run < 5; ++run) {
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
    firstScreen.push_back(timer.nsecsElapsed() / 1e6);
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
    paging.push_back(timer.nsecsElapsed() / 1e6 / 20);
  }
  std::sort(firstScreen.begin(), firstScreen.end());
  std::sort(paging.begin(), paging.end());
  std::printf(
      "open to first screen painted: median %.1f ms (best %.1f, worst %.1f; target < 200 ms)\n",
      firstScreen[firstScreen.size() / 2], firstScreen.front(), firstScreen.back());
  std::printf("one page down, painted: median %.1f ms\n", paging[paging.size() / 2]);
  return firstScreen[firstScreen.size() / 2] < 200 ? 0 : 2;
}
