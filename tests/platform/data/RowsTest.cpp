#include "DatasetFixture.h"
#include "data/Rows.h"

#include <QThread>

#include "ProcesosALaVez.h"

namespace tav::data::test {
namespace {

TEST_F(DatasetTest, TextDropsTheBlanksAtTheEndOnly) {
  auto alumnos = openTable(db_, kTavDatos, "ALUMNOS", "EXPED", Access::Writable);
  add(*alumnos, {{"EXPED", "7"}, {"NOMBRE", "  RUIZ  ANA  "}, {"NOTA", 6.5}});
  ASSERT_TRUE(alumnos->findKey("7"));
  EXPECT_EQ(text(*alumnos, "EXPED"), "7");             // padded to 6 in the table
  EXPECT_EQ(text(*alumnos, "NOMBRE"), "  RUIZ  ANA");  // leading and inner blanks stay
  EXPECT_EQ(text(*alumnos, "NOTA"), alumnos->field("NOTA")->asString());
  EXPECT_EQ(text(*alumnos, "PAIS"), "");
  EXPECT_THROW(text(*alumnos, "NOEXISTE"), ValidationError);
}

TEST_F(DatasetTest, OpenTableGivesAnOpenDatasetReadOnlyUnlessAskedToWrite) {
  {
    auto escritura = openTable(db_, kTavDatos, "ALUMNOS", "NOMBRE", Access::Writable);
    ASSERT_TRUE(escritura->isActive());
    EXPECT_FALSE(escritura->isReadOnly());
    addPupils(*escritura);
  }
  auto lectura = openTable(db_, kTavDatos, "ALUMNOS", "NOMBRE");
  ASSERT_TRUE(lectura->isActive());
  EXPECT_TRUE(lectura->isReadOnly());
  EXPECT_FALSE(lectura->canModify());
  EXPECT_EQ(lectura->tagName(), "NOMBRE");
  EXPECT_EQ(lectura->parent(), nullptr);
  EXPECT_EQ(column(*lectura, "NOMBRE"),
            QStringList({"ALONSO ANA", "DIAZ JUAN", "GARCIA LUIS", "PEREZ EVA"}));
  lectura->first();
  EXPECT_ANY_THROW(lectura->edit());

  // By folder as well as by name, and in record order without a tag.
  auto porCarpeta = openTable(db_, dir_.path(), "ALUMNOS");
  EXPECT_EQ(porCarpeta->recordCount(), 4);
  EXPECT_THROW(openTable(db_, kTavDatos, "NOHAY"), dbf::DbfError);
}

class WalkTest : public DatasetTest {
 protected:
  void SetUp() override {
    DatasetTest::SetUp();
    auto faltas = openTable(db_, kTavDatos, "FALTAS", "EXPED", Access::Writable);
    // Stored out of key order, so that the tag's order is what the walk follows.
    int horas = 0;
    for (const char* exped : {"12", "1", "2", "", "1", "10", "1"})
      add(*faltas, {{"EXPED", exped}, {"HORAS", ++horas}});
    auto alumnos = openTable(db_, kTavDatos, "ALUMNOS", {}, Access::Writable);
    addPupils(*alumnos);
  }

  // What a walk visited ("EXPED:HORAS" a row) and where it left the dataset.
  static QStringList visited(const KeyWalk& rows) {
    QStringList out;
    for (TableDataset& row : rows) out << text(row, "EXPED") + ":" + text(row, "HORAS");
    return out;
  }
  static QString position(const TableDataset& ds) {
    return ds.eof() ? QStringLiteral("eof") : text(ds, "EXPED");
  }
};

TEST_F(WalkTest, WalksTheRowsOfOneKeyAndStopsAtTheNext) {
  struct Case {
    const char* key;
    QStringList rows;
    const char* after;  // the dataset's row once the loop is over
  } cases[] = {
      {"1", {"1:2", "1:5", "1:7"}, "10"},  // "10" and "12" start with "1" but are other keys
      {"1    ", {"1:2", "1:5", "1:7"}, "10"},
      {"10", {"10:6"}, "12"},
      {"2", {"2:3"}, "eof"},  // the last key runs to the end
      {"11", {}, "12"},       // missing: stays on the nearest, visits nothing
      {"3", {}, "eof"},
      {"", {}, ""},  // a blank key names no row, not the blank one
  };
  auto faltas = openTable(db_, kTavDatos, "FALTAS", "EXPED");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    faltas->first();
    EXPECT_EQ(visited(walk(*faltas, "EXPED", c.key)), c.rows);
    EXPECT_EQ(position(*faltas), c.after);
  }
}

TEST_F(WalkTest, ABreakLeavesTheDatasetOnItsRowAndAWalkStartsAgainFromTheKey) {
  auto faltas = openTable(db_, kTavDatos, "FALTAS", "EXPED");
  const KeyWalk rows = walk(*faltas, "EXPED", "1");
  for (TableDataset& row : rows)
    if (text(row, "HORAS") == "5") break;
  EXPECT_EQ(text(*faltas, "HORAS"), "5");
  EXPECT_EQ(visited(rows), QStringList({"1:2", "1:5", "1:7"}));

  // Asking whether a key has rows leaves the dataset on the first of them.
  faltas->last();
  EXPECT_FALSE(walk(*faltas, "EXPED", "10").empty());
  EXPECT_EQ(text(*faltas, "HORAS"), "6");
  EXPECT_TRUE(walk(*faltas, "EXPED", "11").empty());
  EXPECT_EQ(walk(*faltas, "EXPED", "1").count(), 3);
  EXPECT_EQ(text(*faltas, "EXPED"), "10");
  EXPECT_EQ(walk(*faltas, "EXPED", "11").count(), 0);
}

TEST_F(WalkTest, SeveralFieldsAndPrefixes) {
  auto alumnos = openTable(db_, kTavDatos, "ALUMNOS", "NIVCUR");
  auto expedientes = [&](const KeyWalk& rows) {
    QStringList out;
    for (TableDataset& row : rows) out << text(row, "EXPED");
    out.sort();
    return out;
  };
  // The tag pads NIVEL to its five characters: the sought key is given so.
  EXPECT_EQ(expedientes(walk(*alumnos, {"NIVEL", "CURSO"}, {"ESO  ", "2"})),
            QStringList({"1", "2"}));
  EXPECT_EQ(expedientes(walk(*alumnos, {"NIVEL", "CURSO"}, {"ESO  ", "1"})), QStringList({"3"}));
  EXPECT_EQ(expedientes(walk(*alumnos, {"NIVEL", "CURSO"}, {"BACH ", "2"})), QStringList());
  // Each field must match, not only the first.
  EXPECT_EQ(expedientes(walk(*alumnos, {"NIVEL", "CURSO"}, {"BACH ", "1"})), QStringList({"12"}));
  // A blank part of a key is a value like any other (a school without shifts); only a key blank
  // in every part names no row.
  auto escritura = openTable(db_, kTavDatos, "ALUMNOS", {}, Access::Writable);
  add(*escritura, {{"EXPED", "20"}, {"CURSO", "3"}});
  add(*escritura, {{"EXPED", "21"}});
  alumnos->refresh();
  EXPECT_EQ(expedientes(walk(*alumnos, {"NIVEL", "CURSO"}, {"     ", "3"})), QStringList({"20"}));
  EXPECT_EQ(expedientes(walk(*alumnos, {"NIVEL", "CURSO"}, {"", ""})), QStringList());

  auto faltas = openTable(db_, kTavDatos, "FALTAS", "EXPED");
  EXPECT_EQ(visited(walkPrefix(*faltas, "EXPED", "1")),
            QStringList({"1:2", "1:5", "1:7", "10:6", "12:1"}));
  EXPECT_EQ(position(*faltas), "2");
  EXPECT_EQ(visited(walkPrefix(*faltas, "EXPED", "1 ")), QStringList());
  EXPECT_EQ(visited(walkPrefix(*faltas, "EXPED", "")).size(), 7);
}

// Each step reads its row as stored at that step: a row another workstation saves while the walk
// stands on an earlier one is seen with its new value, and the row a step stands on keeps what
// the step read.
TEST_F(WalkTest, AStepSeesWhatAnotherWriterSavedAndItsRowKeepsWhatItRead) {
  auto faltas = openTable(db_, kTavDatos, "FALTAS", "EXPED");
  auto otro = openTable(db_, kTavDatos, "FALTAS", "EXPED", Access::Writable);
  auto cambia = [&](int horas, int nuevas) {
    ASSERT_TRUE(otro->locate("HORAS", horas));
    otro->edit();
    otro->field("HORAS")->setValue(nuevas);
    otro->post();
  };
  QStringList seen;
  for (TableDataset& row : walk(*faltas, "EXPED", "1")) {
    seen << text(row, "HORAS");
    if (seen.size() == 1) {
      cambia(5, 50);  // the next row of the walk
      cambia(2, 20);  // the row it stands on
      QThread::msleep(60);  // a person's pace
      seen << text(row, "HORAS");
    }
  }
  EXPECT_EQ(seen, QStringList({"2", "2", "50", "7"}));
  faltas->refresh();
  EXPECT_EQ(visited(walk(*faltas, "EXPED", "1")), QStringList({"1:20", "1:50", "1:7"}));
}

// A walk of one key after another sees what another writer saved between two keys, another
// dataset of this program or another workstation: a row that took the next key, ahead of the row
// the last walk stopped on, is walked with the others.
TEST_F(WalkTest, TheNextKeySeesWhatAnotherWriterSavedBetweenTwoKeys) {
  auto faltas = openTable(db_, kTavDatos, "FALTAS", "EXPED");
  auto rekey = [&](int horas, const char* exped) {
    auto otro = openTable(db_, kTavDatos, "FALTAS", "EXPED", Access::Writable);
    if (!otro->locate("HORAS", horas)) return 1;
    otro->edit();
    otro->field("EXPED")->setValue(exped);
    otro->post();
    return 0;
  };
  EXPECT_EQ(visited(walk(*faltas, "EXPED", "1")), QStringList({"1:2", "1:5", "1:7"}));
  ASSERT_EQ(position(*faltas), "10");  // where the next key's walk starts
  ASSERT_EQ(rekey(1, "10"), 0);        // "12" becomes "10", ahead of the row the walk stands on
  EXPECT_EQ(visited(walk(*faltas, "EXPED", "10")), QStringList({"10:1", "10:6"}));
  ASSERT_EQ(position(*faltas), "2");
  ASSERT_TRUE(tavtest::EnProcesosALaVez(1, [&](int) { return rekey(2, "2"); }));
  EXPECT_EQ(visited(walk(*faltas, "EXPED", "2")), QStringList({"2:2", "2:3"}));
  EXPECT_EQ(visited(walk(*faltas, "EXPED", "1")), QStringList({"1:5", "1:7"}));
}

// Keys are compared as the texts they store: letters outside ASCII match as stored, and a value
// with a character the table's code page cannot hold matches no row, not the row where it was
// stored as '?'.
TEST_F(WalkTest, KeysOutsideASCIIAndOutsideTheCodePage) {
  auto alumnos = openTable(db_, kTavDatos, "ALUMNOS", "NOMBRE", Access::Writable);
  add(*alumnos, {{"EXPED", "30"}, {"NOMBRE", "MUÑOZ"}});
  add(*alumnos, {{"EXPED", "31"}, {"NOMBRE", "MUÑOZ ÁLVARO"}});
  add(*alumnos, {{"EXPED", "32"}, {"NOMBRE", "WAŁĘSA"}});  // stored as WA??SA
  auto expedientes = [&](const KeyWalk& rows) {
    QStringList out;
    for (TableDataset& row : rows) out << text(row, "EXPED");
    return out;
  };
  EXPECT_EQ(expedientes(walk(*alumnos, "NOMBRE", "MUÑOZ")), QStringList({"30"}));
  EXPECT_EQ(expedientes(walkPrefix(*alumnos, "NOMBRE", "MUÑOZ")), QStringList({"30", "31"}));
  EXPECT_EQ(expedientes(walk(*alumnos, "NOMBRE", "WA??SA")), QStringList({"32"}));
  EXPECT_EQ(expedientes(walk(*alumnos, "NOMBRE", "WAŁĘSA")), QStringList());
  EXPECT_EQ(expedientes(walkPrefix(*alumnos, "NOMBRE", "WAŁ")), QStringList());
}

// A field is found by name again once the dataset's fields change: another table opened in the
// same dataset, or a calculated field added.
TEST_F(DatasetTest, AFieldFoundByNameIsFoundAgainWhenTheFieldsChange) {
  auto ds = open("ALUMNOS", "EXPED");
  addPupils(*ds);
  ASSERT_TRUE(ds->findKey("1"));
  EXPECT_EQ(text(*ds, "NOMBRE"), "ALONSO ANA");
  EXPECT_EQ(text(*ds, "PAIS"), "250");
  ds->close();
  ds->setTableName("PAISES");
  ds->setTagName("PAIS");
  ds->open();
  add(*ds, {{"PAIS", "FRANCIA"}, {"CODIGO", "250"}});
  EXPECT_EQ(text(*ds, "PAIS"), "FRANCIA");  // a field of the same name in the other table
  EXPECT_THROW(text(*ds, "NOMBRE"), ValidationError);
  Field* calculada = ds->ensureCalculatedField("NOMBRE", dbf::FieldType::Character, 10);
  ASSERT_NE(calculada, nullptr);
  EXPECT_EQ(ds->field("NOMBRE"), calculada);
}

// A walk looks a field up only to compare it: a key that names no row, or a prefix that takes
// every row, walks without it; a key compared against a missing field throws as text() does.
TEST_F(WalkTest, AFieldIsLookedUpOnlyWhenCompared) {
  auto faltas = openTable(db_, kTavDatos, "FALTAS", "EXPED");
  EXPECT_EQ(walkPrefix(*faltas, "NOEXISTE", "").count(), 7);
  EXPECT_EQ(walk(*faltas, {"EXPED", "NOEXISTE"}, {"", ""}).count(), 0);
  EXPECT_EQ(walk(*faltas, {"EXPED", "NOEXISTE"}, {"11", "X"}).count(), 0);  // "12" differs first
  EXPECT_THROW(walk(*faltas, "NOEXISTE", "1").count(), ValidationError);
  EXPECT_THROW(walk(*faltas, {"EXPED", "NOEXISTE"}, {"1", ""}).count(), ValidationError);
}

// A key longer than the walk keeps inside itself is compared whole, with its prefix walks and a
// character outside the code page at its end; a list of fewer values than fields compares the
// fields left without a value with a blank one.
TEST_F(WalkTest, LongKeysAndShortListsOfValues) {
  createScratchTable(db_, kTavDatos, "TITULOS", {FieldDef::C("TITULO", 80), FieldDef::C("N", 2)},
                     {tag("TITULO", "TITULO")});
  auto titulos = openTable(db_, kTavDatos, "TITULOS", "TITULO", Access::Writable);
  const QString largo = QString(70, u'A');
  const std::vector<std::pair<QString, QString>> filas = {
      {largo, "1"}, {largo + "B", "2"}, {largo, "3"}, {largo.left(69) + "B", "4"}, {largo + "?", "5"}};
  for (const auto& [titulo, n] : filas) add(*titulos, {{"TITULO", titulo}, {"N", n}});
  auto numeros = [&](const KeyWalk& rows) {
    QStringList out;
    for (TableDataset& row : rows) out << text(row, "N");
    return out;
  };
  EXPECT_EQ(numeros(walk(*titulos, "TITULO", largo)), QStringList({"1", "3"}));
  EXPECT_EQ(numeros(walk(*titulos, "TITULO", largo + "B")), QStringList({"2"}));
  EXPECT_EQ(numeros(walk(*titulos, "TITULO", largo + "Ł")), QStringList());
  EXPECT_EQ(numeros(walk(*titulos, "TITULO", largo + "?")), QStringList({"5"}));
  EXPECT_EQ(numeros(walkPrefix(*titulos, "TITULO", largo)).size(), 4);
  EXPECT_EQ(numeros(walkPrefix(*titulos, "TITULO", largo.left(69))).size(), 5);

  auto faltas = openTable(db_, kTavDatos, "FALTAS", "EXPED");
  EXPECT_EQ(walk(*faltas, {"EXPED", "FECHA"}, {"1"}).count(), 3);  // no date in any row
  EXPECT_EQ(walk(*faltas, {"EXPED", "HORAS"}, {"1"}).count(), 0);  // hours in every row
}

TEST_F(WalkTest, AnEmptyTableWalksNothing) {
  createScratchTable(db_, kTavDatos, "VACIA", {FieldDef::C("EXPED", 6)}, {tag("EXPED", "EXPED")});
  auto vacia = openTable(db_, kTavDatos, "VACIA", "EXPED");
  int n = 0;
  for ([[maybe_unused]] TableDataset& row : walk(*vacia, "EXPED", "")) ++n;
  EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace tav::data::test
