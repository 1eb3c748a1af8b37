/*
 * Checks the table definitions of the program: the numbered catalogue of indexed tables, the JSON
 * schema and its agreement with that catalogue, the CSV reader, and the template folder written
 * from schema and seeds. Tests on the catalogue, parser and refusals stand alone and work on
 * values or on temporary copies. Tests on the fixture share one generated folder, which they open
 * read-only or copy elsewhere before writing, so their order does not matter. From there the
 * checks go from file layout, through a simulated new year, to the seeded rows and the keys that
 * tie those tables together.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include "BuildFolders.h"
#include "UiTestSupport.h"
#include "common/TableSchema.h"
#include "dbf/Cursor.h"
#include "dbf/Errors.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"

using namespace tav::common;

using tav::dbf::OpenMode;
using tav::dbf::Table;

namespace {

const QString kSchema = tavtest::sourceDir() + "/resources/schema";
const QString kSeed = tavtest::sourceDir() + "/resources/seed";

// The generated template folder, made once for the whole suite.
class TemplateFolder : public ::testing::Test {
 protected:
  // The order matters: dbrefer() reads dir_, so the temporary folder must exist before
  // writeTemplateFolder is given its path. Both objects live until TearDownTestSuite, and the
  // static helpers below are usable only in between. Tests must leave the folder as they find it,
  // since the next one reads the same files.
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    tables_ = new QVector<TableSchema>(loadTableSchemas());
    writeTemplateFolder(*tables_, kSeed, dbrefer());
  }
  static void TearDownTestSuite() {
    delete dir_;
    delete tables_;
  }
  static QString dbrefer() { return dir_->path() + QStringLiteral("/programa/dbrefer"); }
  // An empty subfolder means the table lies in dbrefer itself, and the test spares the path a
  // doubled slash. PROMO as Data gives dbrefer/PROMO.DBF, while CENTROS in the program folder
  // gives dbrefer/programa/CENTROS.DBF.
  static QString templatePath(FolderKind kind, const QString& table) {
    const QString sub = templateSubfolder(kind);
    return dbrefer() + (sub.isEmpty() ? QString() : QLatin1Char('/') + sub) + QLatin1Char('/') +
           table + ".DBF";
  }
  static std::unique_ptr<Table> openSeed(const QString& table) {
    return Table::open(templatePath(FolderKind::Data, table), {OpenMode::ReadOnly});
  }
  // Record numbers start at 1 and run up to recordCount() inclusive. The rows come in the order
  // they are stored, not in that of an index, which is why some tests can compare them with an
  // ordered list.
  static QVector<tav::dbf::Record> rows(Table& t) {
    QVector<tav::dbf::Record> out;
    for (std::uint32_t r = 1; r <= t.recordCount(); ++r) out << t.read(r);
    return out;
  }
  static QString text(const tav::dbf::Record& r, const char* field) {
    return r.value(QLatin1String(field)).toString();
  }
  static QTemporaryDir* dir_;
  static QVector<TableSchema>* tables_;
};
QTemporaryDir* TemplateFolder::dir_ = nullptr;
QVector<TableSchema>* TemplateFolder::tables_ = nullptr;

// An empty string means that the index agrees with the records; any other text describes the
// trouble, and callers compare with QString() so that it is printed. The index gets at the raw
// records through the callback. The table must have an index, so check t.index() first where that
// is in doubt.
QString checkIndex(Table& t) {
  return t.index()->check(t.recordCount(),
                          [&t](std::uint32_t recno) { return t.read(recno).raw(); });
}

}  // namespace

// The totals are pinned on purpose: adding or dropping a table or tag means changing 85 or 182
// here, and 182 again in the new year test. Numbers run from 1 without gaps, so entry i holds
// number i + 1: catalogue[49] is number 50 and catalogue[84] is number 85.
TEST(TableSchema, TheCatalogueHoldsItsFixedFacts) {
  const QVector<TIndexList> catalogue = LoadIndexes();
  ASSERT_EQ(catalogue.size(), 85);
  int tags = 0, descending = 0;
  for (const TIndexList& e : catalogue) {
    EXPECT_EQ(e.carpeta, catalogueFolder(e.numero)) << e.tabla.toStdString();
    for (const tav::dbf::TagDef& t : e.tags) {
      ++tags;
      // A bool adds 0 or 1, so this counts the descending tags. The single one expected is TOTAL
      // of PETICION, checked by name further down.
      descending += t.descending;
      EXPECT_FALSE(t.distinct) << e.tabla.toStdString() << "." << t.name.toStdString();
      // A tag is named after its expression, with one exception: MUMERO of MESCOLAR, which indexes
      // NUMERO. The spelling is part of the catalogue and is checked below; correcting it in a
      // definition makes loading fail.
      if (e.tabla != QLatin1String("MESCOLAR") || t.name != QLatin1String("MUMERO")) {
        EXPECT_EQ(t.name, t.expression) << e.tabla.toStdString();
      }
    }
  }
  EXPECT_EQ(tags, 182);
  EXPECT_EQ(descending, 1);
  for (int i = 0; i < catalogue.size(); ++i) EXPECT_EQ(catalogue[i].numero, i + 1);

  const TIndexList& mescolar = catalogue[49];
  ASSERT_EQ(mescolar.tabla, "MESCOLAR");
  ASSERT_EQ(mescolar.tags.size(), 2);
  EXPECT_EQ(mescolar.tags[0].name, "MUMERO");
  EXPECT_EQ(mescolar.tags[0].expression, "NUMERO");
  EXPECT_TRUE(mescolar.tags[0].unique);
  EXPECT_EQ(mescolar.tags[1].name, "MATERIAL");

  const TIndexList& peticion = catalogue[65];
  ASSERT_EQ(peticion.tabla, "PETICION");
  ASSERT_EQ(peticion.tags.size(), 12);
  EXPECT_EQ(peticion.tags[11].name, "TOTAL");
  EXPECT_TRUE(peticion.tags[11].descending);
  EXPECT_TRUE(peticion.tags[10].unique);  // NUMERO

  // The folders that follow from the numbers.
  const QMap<int, FolderKind> special{{27, FolderKind::Register},   {74, FolderKind::Register},
                                      {80, FolderKind::Register},   {81, FolderKind::Photos},
                                      {82, FolderKind::Photos},     {83, FolderKind::Photos},
                                      {85, FolderKind::Workstation}};
  // Numbers missing from the map fall back to Data, so this also proves that no table outside the
  // seven listed has a special folder.
  for (const TIndexList& e : catalogue)
    EXPECT_EQ(e.carpeta, special.value(e.numero, FolderKind::Data)) << e.numero;
  EXPECT_EQ(catalogue[84].tabla, "CONFIGUR");
  EXPECT_EQ(catalogue[80].tabla, "FOTOS");
}

// Loading without an argument gives the definitions built into the program, and loading with
// kSchema reads those of the source tree. Both lists must have the same length and order, as they
// are compared by position. A definition added to the tree but not to the program shows up as a
// size mismatch.
TEST(TableSchema, TheProgramCarriesEveryDefinitionOfTheSourceTree) {
  const QVector<TableSchema> builtIn = loadTableSchemas();
  const QVector<TableSchema> source = loadTableSchemas(kSchema);
  ASSERT_EQ(builtIn.size(), source.size());
  EXPECT_GE(builtIn.size(), 100);
  for (int i = 0; i < builtIn.size(); ++i) {
    EXPECT_EQ(builtIn[i].name, source[i].name);
    EXPECT_EQ(builtIn[i].def.fields.size(), source[i].def.fields.size());
  }
  // The name is given in lower case and must still be found. The folder is part of the lookup: the
  // same table asked for under Photos gives a null pointer, not the Data one.
  const TableSchema* alumnos = findTable(builtIn, "alumnos", FolderKind::Data);
  ASSERT_NE(alumnos, nullptr);
  EXPECT_EQ(alumnos->catalogue, 4);
  EXPECT_EQ(alumnos->def.level, 7);
  EXPECT_EQ(alumnos->def.ldid, 0x59);
  EXPECT_EQ(findTable(builtIn, "ALUMNOS", FolderKind::Photos), nullptr);
  // The one table defined in two folders.
  EXPECT_NE(findTable(builtIn, "ASIGNATURASACTAS", FolderKind::Program), nullptr);
  EXPECT_NE(findTable(builtIn, "ASIGNATURASACTAS", FolderKind::Data), nullptr);
}

// The flags passed to makeTag hold only when the expression is a bare field. NIVEL keeps unique
// and descending, whereas NIVEL+CURSO and DTOS(FECHA) lose both although true was passed for each.
TEST(TableSchema, ExpressionTagsTakeNoFlags) {
  const tav::dbf::TagDef plain = makeTag("NIVEL", "NIVEL", true, true);
  EXPECT_TRUE(plain.unique && plain.descending && !plain.distinct);
  for (const char* expr : {"NIVEL+CURSO", "DTOS(FECHA)"}) {
    const tav::dbf::TagDef t = makeTag("K", expr, true, true);
    EXPECT_FALSE(t.unique || t.descending || t.distinct) << expr;
    EXPECT_EQ(t.expression, expr);
  }
}

// Each case copies the whole schema, changes one piece of text in one file and expects LoadIndexes
// to throw. The last case shows that it checks field types too, though it returns only tags.
TEST(TableSchema, DefinitionsThatDisagreeWithTheCatalogueAreRefused) {
  struct Case {
    const char* file;
    const char* from;
    const char* to;
  } cases[] = {
      {"data/MESCOLAR.json", R"("name": "MUMERO")", R"("name": "NUMERO")"},  // a renamed tag
      {"catalogue.json", R"("no": 81, "table": "FOTOS", "folder": "photos")",
       R"("no": 81, "table": "FOTOS", "folder": "data")"},              // a wrong folder
      {"data/PROMO.json", R"("catalogue": 71)", R"("catalogue": 72)"},  // a wrong number
      {"data/PROMO.json", R"(["CODIGO", "C", 1, 0])", R"(["CODIGO", "X", 1, 0])"},  // a bad type
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    QDirIterator it(kSchema, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString from = it.next();
      // What is left of the path after kSchema starts with its slash, so data/PROMO.json keeps its
      // place under the temporary folder. QFile::copy does not create folders, hence the mkpath
      // before it.
      const QString to = dir.path() + from.mid(kSchema.size());
      QDir().mkpath(QFileInfo(to).path());
      ASSERT_TRUE(QFile::copy(from, to));
    }
    QFile f(dir.path() + QLatin1Char('/') + c.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    // Guards the case itself: if the JSON were laid out differently, replace would change nothing
    // and the test would blame the loader for accepting an intact schema.
    ASSERT_TRUE(text.contains(c.from)) << c.file;
    text.replace(c.from, c.to);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    EXPECT_THROW(LoadIndexes(dir.path()), SchemaError) << c.file << " " << c.to;
  }
}

TEST(TableSchema, CsvFieldsAreSplitAsWritten) {
  using Rows = QVector<QStringList>;
  EXPECT_EQ(parseCsv("A,B\n1,2\n"), (Rows{{"A", "B"}, {"1", "2"}}));
  // The literal is split in two because a hexadecimal escape takes every hex digit that follows,
  // and the A would be read as part of \xBF. The case expects the byte order mark to vanish, CRLF
  // to end a line like LF, and the blank last line to give no row.
  EXPECT_EQ(parseCsv(QString::fromUtf8("\xEF\xBB\xBF"
                                       "A\r\nx\r\n\r\n")),
            (Rows{{"A"}, {"x"}}));
  // A comma at the very end still opens one more field, empty here, and the last line needs no
  // line break. Doubled quotes inside a quoted field stand for one.
  EXPECT_EQ(parseCsv(R"("COREA, REPÚBLICA DE","dice ""hola""",)"),
            (Rows{{"COREA, REPÚBLICA DE", "dice \"hola\"", ""}}));
  // A line holding just a comma is a row of two empty fields, unlike a blank line, which is
  // skipped.
  EXPECT_EQ(parseCsv("a,,c\n,\n"), (Rows{{"a", "", "c"}, {"", ""}}));
  EXPECT_EQ(parseCsv("\"dos\nlíneas\",x"), (Rows{{"dos\nlíneas", "x"}}));
  // With the quote left open, the comma and the line break belong to the field and the text ends
  // inside it, which must be an error and not a shortened row.
  EXPECT_THROW(parseCsv("\"sin cerrar,x\n"), SchemaError);
}

TEST_F(TemplateFolder, EveryTableIsWrittenEmptyOrSeededWithItsIndexAndMemoFiles) {
  for (const TableSchema& s : *tables_) {
    const QString path = templatePath(s.folder, s.name);
    SCOPED_TRACE(path.toStdString());
    auto t = Table::open(path, {OpenMode::ReadOnly});
    EXPECT_EQ(t->level(), s.def.level);
    EXPECT_EQ(t->ldid(), 0x59);
    // The sizes are asserted, not just expected, because the loop indexes both lists with the same
    // i.
    ASSERT_EQ(t->fields().size(), s.def.fields.size());
    for (int i = 0; i < s.def.fields.size(); ++i) {
      EXPECT_EQ(t->fields()[i].name.toUpper(), s.def.fields[i].name.toUpper());
      EXPECT_EQ(t->fields()[i].type, s.def.fields[i].type);
      EXPECT_EQ(t->fields()[i].length, s.def.fields[i].length);
      EXPECT_EQ(t->fields()[i].decimals, s.def.fields[i].decimals);
    }
    // Drops the four characters of ".DBF". The memo and index files must exist exactly when the
    // definition calls for them, so a stray .DBT or .MDX fails as much as a missing one.
    const QString base = path.left(path.size() - 4);
    EXPECT_EQ(QFile::exists(base + ".DBT"), s.hasMemo());
    EXPECT_EQ(QFile::exists(base + ".MDX"), !s.def.tags.isEmpty());
    if (!s.def.tags.isEmpty()) {
      ASSERT_NE(t->index(), nullptr);
      EXPECT_EQ(checkIndex(*t), QString());
    }
  }
  // Photographs in "fotos", the rest of the year's tables beside CONFIGUR; nothing a new year
  // would copy by mistake (stamps, program or register tables) in the folder itself.
  EXPECT_TRUE(QFile::exists(dbrefer() + "/fotos/FOTOSPND.DBT"));
  EXPECT_TRUE(QFile::exists(dbrefer() + "/CONFIGUR.MDX"));
  EXPECT_TRUE(QFile::exists(dbrefer() + "/programa/CENTROS.DBF"));
  EXPECT_TRUE(QFile::exists(dbrefer() + "/registro/ENTRADAS.MDX"));
  for (const QString& f : QDir(dbrefer()).entryList(QDir::Files)) {
    EXPECT_TRUE(f.endsWith(".DBF") || f.endsWith(".MDX") || f.endsWith(".DBT")) << f.toStdString();
    // The dot in each prefix limits the match to that table's own files; a longer name that merely
    // begins with the same letters would pass.
    EXPECT_FALSE(f.startsWith("CENTROS.") || f.startsWith("ENTRADAS.") || f.startsWith("FOTOS."))
        << f.toStdString();
  }
}

TEST_F(TemplateFolder, ANewYearFolderCarriesEveryCatalogueTableAndTag) {
  // A new empty year: every file of dbrefer into the data folder, dbrefer/fotos into its fotos;
  // the workstation and register tables come from the same templates.
  QTemporaryDir root;
  TableFolders folders{root.path() + "/c2026", root.path() + "/tav32p", dbrefer() + "/programa",
                       root.path() + "/c2026/fotos", root.path() + "/registro"};
  // Lists files only, so subfolders are not followed and the photo and register folders need calls
  // of their own. The program tables are not copied but opened where they were generated, under
  // dbrefer/programa.
  auto copyFiles = [](const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QString& f : QDir(from).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(from + '/' + f, to + '/' + f));
  };
  copyFiles(dbrefer(), folders.data);
  copyFiles(dbrefer() + "/fotos", folders.photos);
  copyFiles(dbrefer() + "/registro", folders.registro);
  QDir().mkpath(folders.workstation);
  for (const char* ext : {".DBF", ".MDX"})
    ASSERT_TRUE(
        QFile::copy(dbrefer() + "/CONFIGUR" + ext, folders.workstation + "/CONFIGUR" + ext));

  const QVector<TIndexList> catalogue = LoadIndexes();
  int tags = 0;
  for (const TIndexList& e : catalogue) {
    SCOPED_TRACE(e.tabla.toStdString());
    auto t = Table::open(folders.tablePath(e.carpeta, e.tabla), {OpenMode::Shared});
    ASSERT_NE(t->index(), nullptr);
    // Tags are compared by position, so the index files must keep them in catalogue order. The
    // count is asserted first because the loop reads a tag from the index for every catalogue
    // entry.
    ASSERT_EQ(t->index()->tagCount(), e.tags.size());
    for (int i = 0; i < e.tags.size(); ++i) {
      const tav::dbf::TagDef& built = t->index()->tag(i).def;
      EXPECT_EQ(built.name, e.tags[i].name);
      EXPECT_EQ(built.expression.toUpper(), e.tags[i].expression.toUpper());
      EXPECT_EQ(built.unique, e.tags[i].unique) << built.name.toStdString();
      EXPECT_EQ(built.descending, e.tags[i].descending) << built.name.toStdString();
      EXPECT_FALSE(built.distinct);
      ++tags;
    }
    EXPECT_EQ(checkIndex(*t), QString());
  }
  EXPECT_EQ(tags, 182);

  // Unique, not distinct: two pupils without a DNI are both stored; the tag lists the first.
  auto alumnos = Table::open(folders.tablePath(FolderKind::Data, "ALUMNOS"), {OpenMode::Shared});
  for (const char* exped : {"1", "2"}) {
    tav::dbf::Record r = alumnos->blank();
    r.setValue("EXPED", exped);
    alumnos->append(r);
  }
  EXPECT_EQ(alumnos->recordCount(), 2u);
  EXPECT_EQ(checkIndex(*alumnos), QString());
}

TEST_F(TemplateFolder, SeededCodeTablesHoldTheirCodes) {
  auto promo = openSeed("PROMO");
  QStringList codes;
  for (const auto& r : rows(*promo)) {
    codes << text(r, "CODIGO");
    EXPECT_FALSE(text(r, "DESCRIPCIO").isEmpty());
  }
  // Compares the records in stored order, so reordering the rows of the seed breaks this even if
  // the codes are the same.
  EXPECT_EQ(codes, (QStringList{"D", "G", "L", "N", "S"}));

  auto provin = openSeed("PROVIN");
  ASSERT_EQ(provin->recordCount(), 52u);
  QSet<int> numbers;
  for (const auto& r : rows(*provin)) numbers << r.value("CODIGO").toInt();
  // With 52 records, 52 different numbers mean that no province code is repeated.
  EXPECT_EQ(numbers.size(), 52);
  EXPECT_TRUE(numbers.contains(1) && numbers.contains(52));
  // The cursor follows the PROVINCIA tag, so findKey searches by name and then stands on the
  // matching record. The second search has an Ñ in its key, which must be found in the index as
  // well.
  tav::dbf::Cursor byName(*provin, "PROVINCIA");
  ASSERT_TRUE(byName.findKey("MADRID"));
  EXPECT_EQ(byName.record().value("CODIGO").toInt(), 28);
  ASSERT_TRUE(byName.findKey("A CORUÑA"));
  EXPECT_EQ(byName.record().value("CODIGO").toInt(), 15);

  auto paises = openSeed("PAISES");
  EXPECT_GE(paises->recordCount(), 60u);
  EXPECT_EQ(text(paises->read(1), "PAIS"), "ESPAÑA");
  EXPECT_EQ(text(paises->read(1), "CODIGO"), "724");
  EXPECT_EQ(text(paises->read(1), "NACIONALID"), "ESPAÑOLA");
  for (const auto& r : rows(*paises)) {
    const QString code = text(r, "CODIGO");
    // toInt() gives 0 for text that is not a number, so a code such as 72A fails, while one with
    // leading zeros still has its three characters and passes.
    EXPECT_TRUE(code.size() == 3 && code.toInt() > 0) << code.toStdString();  // mask ###
    for (QChar c : text(r, "PAIS")) EXPECT_FALSE(c.isDigit());                // mask *&
  }

  auto vias = openSeed("VIASTIPO");
  QMap<QString, QString> tipos;
  for (const auto& r : rows(*vias)) tipos[text(r, "CODIGO")] = text(r, "VIATIPO");
  EXPECT_EQ(tipos.value("CL"), "CALLE");
  for (const char* v : {"AVENIDA", "PLAZA", "PASEO", "CAMINO", "CARRETERA", "RONDA", "TRAVESÍA",
                        "GLORIETA", "URBANIZACIÓN"})
    EXPECT_TRUE(tipos.values().contains(QString::fromUtf8(v))) << v;
  for (const QString& code : tipos.keys())  // mask &&: two letters
    EXPECT_TRUE(code.size() == 2 && code[0].isLetter() && code[1].isLetter()) << code.toStdString();
}

// Several seeds hold joined keys that repeat other fields, and nothing but the seed files keeps
// them in step. The tables are read in dependency order: levels and courses first, then grades,
// evaluations and finally the dates, each checked against what was gathered before.
TEST_F(TemplateFolder, SeededGradesAndEvaluationsAgreeWithTheirKeysAndLevels) {
  QMap<QString, QStringList> coursesOf;  // level -> courses
  auto nivcur = openSeed("NIVCUR");
  for (const auto& r : rows(*nivcur)) {
    coursesOf[text(r, "NIVEL")] << text(r, "CURSO");
    EXPECT_EQ(text(r, "NIVCURSO"), text(r, "NIVEL") + text(r, "CURSO"));
  }
  auto niveles = openSeed("NIVELES");
  QStringList levels;
  for (const auto& r : rows(*niveles)) levels << text(r, "NIVELES");
  EXPECT_EQ(levels, (QStringList{"ESO", "BACH"}));
  // QMap returns its keys sorted, so BACH comes before ESO here, while the line above has them in
  // record order.
  EXPECT_EQ(QStringList(coursesOf.keys()), (QStringList{"BACH", "ESO"}));

  auto notas = openSeed("NOTAS");
  QSet<QString> typesSeen;
  for (const auto& r : rows(*notas)) {
    const QString nivel = text(r, "NIVEL"), tipo = text(r, "TIPO");
    EXPECT_TRUE(levels.contains(nivel));
    EXPECT_EQ(text(r, "NIVTIP"), nivel + tipo);
    EXPECT_EQ(text(r, "NIVTIPCLAV"), nivel + tipo + text(r, "CLAVE"));
    const double valor = r.value("VALOR").toDouble(), minimo = r.value("MINIMO").toDouble(),
                 maximo = r.value("MAXIMO").toDouble();
    // Each grade's value lies within its own range, and the range within 0 to 10. The next check
    // ties APROBADA to the lower limit: a range starting at 5 is a pass, one starting at 4.9 is
    // not.
    EXPECT_TRUE(0 <= minimo && minimo <= valor && valor <= maximo && maximo <= 10)
        << text(r, "NIVTIPCLAV").toStdString();
    EXPECT_EQ(r.value("APROBADA").toBool(), minimo >= 5) << text(r, "NIVTIPCLAV").toStdString();
    typesSeen << nivel + tipo;
  }
  EXPECT_EQ(typesSeen, (QSet<QString>{"ESO1", "ESO6", "BACH1", "BACH6"}));

  auto evaluaci = openSeed("EVALUACI");
  QSet<QString> evaluations, withOrdinary;
  for (const auto& r : rows(*evaluaci)) {
    const QString nivel = text(r, "NIVEL");
    EXPECT_TRUE(levels.contains(nivel));
    // The level is padded to five characters in this key, so ESO gets two blanks and BACH one
    // before CLAVE. The grade keys above join their parts with no padding; mixing up the two forms
    // makes lookups miss.
    EXPECT_EQ(text(r, "NIVELCLAVE"), nivel.leftJustified(5, ' ') + text(r, "CLAVE"));
    EXPECT_TRUE(QStringList({"", "O", "E", "OFC", "EFC"}).contains(text(r, "TIPO")));
    if (text(r, "TIPO") == "O") withOrdinary << nivel;
    evaluations << text(r, "NIVELCLAVE");
  }
  EXPECT_EQ(withOrdinary,
            QSet<QString>(levels.begin(), levels.end()));  // else the evaluations form warns

  auto evaldate = openSeed("EVALDATE");
  QSet<QString> datedPairs;
  for (const auto& r : rows(*evaldate)) {
    const QString niveval = text(r, "NIVEVAL");
    EXPECT_TRUE(evaluations.contains(niveval)) << niveval.toStdString();
    // The evaluation key is in turn filled up to eight characters before the course: a NIVEVAL of
    // six characters gets two blanks. The next check takes the first five and trims them to get
    // the level back, so "ESO  " finds the courses of ESO.
    EXPECT_EQ(text(r, "NIVEVALCUR"), niveval.leftJustified(8, ' ') + text(r, "CURSO"));
    EXPECT_TRUE(coursesOf.value(niveval.left(5).trimmed()).contains(text(r, "CURSO")));
    EXPECT_FALSE(r.value("ABRENOTA").toBool() || r.value("ABRERECUP").toBool());
    datedPairs << text(r, "NIVEVALCUR");
  }
  int expected = 0;  // one date row per evaluation and course of its level
  for (const QString& e : evaluations) expected += coursesOf.value(e.left(5).trimmed()).size();
  // Every row was already matched to a known evaluation and course, so equal counts prove the set
  // complete. A level with 2 evaluations and 4 courses needs 8 rows. Comparing the record count as
  // well rules out repeated rows, which the set would hide.
  EXPECT_EQ(datedPairs.size(), expected);
  EXPECT_EQ(int(evaldate->recordCount()), expected);
}

// A unique tag lists only the first record with a given key and the others are stored without an
// error, so a repeated seed row would be missing from that order unnoticed. The keys are therefore
// worked out from the raw records with keyOf and not read from the index.
TEST_F(TemplateFolder, NoSeedRepeatsTheKeyOfAUniqueTag) {
  QDirIterator it(kSeed, {"*.csv"}, QDir::Files, QDirIterator::Subdirectories);
  int seeded = 0;
  while (it.hasNext()) {
    const QFileInfo csv(it.next());
    // The seed's folder names the kind of its table: data, or the program folder's.
    FolderKind kind = FolderKind::Data;
    for (FolderKind k : {FolderKind::Data, FolderKind::Program})
      if (folderKindName(k) == csv.dir().dirName()) kind = k;
    auto t = Table::open(templatePath(kind, csv.completeBaseName()), {OpenMode::ReadOnly});
    ++seeded;
    EXPECT_GT(t->recordCount(), 0u) << csv.fileName().toStdString();
    if (!t->index()) continue;
    for (int tag = 0; tag < t->index()->tagCount(); ++tag) {
      if (!t->index()->tag(tag).def.unique) continue;
      QSet<QByteArray> keys;
      for (const auto& r : rows(*t)) {
        const QByteArray key = t->index()->keyOf(tag, r.raw());
        EXPECT_FALSE(keys.contains(key))
            << t->name().toStdString() << "." << t->index()->tag(tag).def.name.toStdString()
            << " repeats " << key.toStdString();
        keys << key;
      }
    }
  }
  // Keeps the test from passing idly if the seed folder is moved or found empty.
  EXPECT_GE(seeded, 7);
}

// Each case is one bad CSV file in a seed folder of its own, with fresh output. The error must be
// a SchemaError whose text holds the file name, so that whoever edits the seeds knows where to
// look; an exception of another type escapes the catch and fails the test.
TEST(TableSchema, BadSeedsAreRefusedNamingTheFile) {
  struct Case {
    const char* file;
    const char* content;
  } cases[] = {
      {"data/NOEXISTE.csv", "A\n1\n"},
      {"nowhere/PROMO.csv", "CODIGO\nX\n"},
      {"data/PROMO.csv", "CODIGO,OTRO\nX,1\n"},
      {"data/PROMO.csv", "CODIGO\nXY\n"},                    // wider than the field
      {"data/PROMO.csv", "CODIGO,DESCRIPCIO\nX\n"},          // a value missing
      {"data/PROVIN.csv", "CODIGO,PROVINCIA\ndos,SORIA\n"},  // not a number
      {"data/PROVIN.csv", "CODIGO,PROVINCIA\n123,SORIA\n"},  // does not fit N(2)
      {"data/EVALDATE.csv", "CURSO,ABRENOTA\n1,S\n"},        // a logical is T or F
      {"data/EVALDATE.csv", "CURSO,FECHA\n1,31/12/2026\n"},  // dates as yyyy-mm-dd
  };
  const QVector<TableSchema> tables = loadTableSchemas();
  // Three tables are enough for these cases and save writing the full set each time. NOEXISTE is
  // refused as a table not in the list, and nowhere/PROMO.csv for its folder, since PROMO itself
  // is there.
  QVector<TableSchema> few;
  for (const char* name : {"PROMO", "PROVIN", "EVALDATE"})
    few << *findTable(tables, name, FolderKind::Data);
  for (const Case& c : cases) {
    QTemporaryDir seed, out;
    const QString path = seed.path() + '/' + c.file;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.content);
    f.close();
    try {
      writeTemplateFolder(few, seed.path(), out.path());
      ADD_FAILURE() << c.file << ": " << c.content << " was accepted";
    } catch (const SchemaError& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QFileInfo(path).fileName())) << e.what();
    }
  }
}
