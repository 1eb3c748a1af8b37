// The grid over a long table: the first screen is painted from the first rows of the order, the
// scroll bar is sized from the table's record count, the last screen is read from the end, and
// the count is put right once the whole order has been read (deleted rows were in the estimate).
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTemporaryDir>

#include "UiTestSupport.h"
#include "data/Databases.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"

using namespace tav;

TEST(GridModel, PaintsTheFirstScreenFromTheFirstRowsAndCorrectsTheCountAtTheEnd) {
  uitest::ensureApplication();
  QTemporaryDir dir;
  data::Databases databases;
  databases.setPath(data::kTavDatos, dir.path());
  dbf::TableDef def;
  def.fields = {dbf::FieldDef::C("NOMBRE", 20)};
  def.tags = {{"NOMBRE", "NOMBRE", {}, false, false, false}};
  const QString path = dir.filePath("LISTA.DBF");
  dbf::Table::create(path, def);
  {
    auto t = dbf::Table::open(path, {dbf::OpenMode::Exclusive});
    for (int i = 0; i < 2000; ++i) {
      dbf::Record r = t->blank();
      r.setValue("NOMBRE", QStringLiteral("N%1").arg(i, 4, 10, QChar('0')));
      t->append(r);
    }
    for (std::uint32_t rn = 1996; rn <= 2000; ++rn) t->setDeleted(rn, true);  // the last five
  }
  data::TableDataset ds(&databases);
  ds.setDatabaseName(data::kTavDatos);
  ds.setTableName("LISTA");
  ds.setTagName("NOMBRE");
  ds.open();
  ui::DbGrid grid;
  grid.setDataset(&ds);
  grid.setColumns({ui::GridColumn{.field = "NOMBRE"}});
  grid.resize(300, 400);
  grid.show();
  grid.grab();
  QAbstractItemModel* model = grid.model();
  EXPECT_EQ(model->rowCount(), 2000);
  EXPECT_FALSE(ds.rowCountIsExact());  // only the first screen was read
  EXPECT_EQ(model->index(0, 0).data().toString(), "N0000");

  // The scroll bar at its end: the last screen is read from the end of the order, its last row
  // the last one, without reading the rows before it.
  grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
  grid.grab();
  EXPECT_EQ(model->index(model->rowCount() - 1, 0).data().toString(), "N1994");
  EXPECT_EQ(model->index(model->rowCount() - 2, 0).data().toString(), "N1993");
  EXPECT_FALSE(ds.rowCountIsExact());

  // Once the list has been read whole, the count is put right.
  EXPECT_EQ(ds.recordCount(), 1995);
  model->index(1000, 0).data();
  EXPECT_TRUE(uitest::waitFor([&] { return model->rowCount() == 1995; }));
  EXPECT_EQ(model->index(1994, 0).data().toString(), "N1994");
  // The current row stays the first one, and moving in the grid moves the dataset.
  EXPECT_EQ(ds.field("NOMBRE")->asString(), "N0000");
  grid.setCurrentIndex(model->index(1990, 0));
  EXPECT_EQ(ds.field("NOMBRE")->asString(), "N1990");
}
