// The template runner over real dBASE tables: datasets opened through the named databases and
// the caller's hook, stored filters, master links, errors.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ReportTestUtil.h"
#include "data/Databases.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"
#include "report/TemplateRunner.h"

namespace tav::report {
namespace {

using dbf::FieldDef;
using dbf::TagDef;
using testing::inOrder;
using testing::pdfText;

TagDef tagOn(const char* field) {
  TagDef t;
  t.name = QString::fromLatin1(field);
  t.expression = t.name;
  return t;
}

// A level table and its evaluations in a data folder, and a template listing the evaluations
// of each level through a master link.
class TemplateRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    db_.setPath(data::kTavDatos, dir_.path());
    data::createScratchTable(db_, data::kTavDatos, "NIVELES",
                             {FieldDef::C("NIVELES", 5), FieldDef::C("DESCRIPCIO", 40)},
                             {tagOn("NIVELES")});
    data::createScratchTable(db_, data::kTavDatos, "EVALUACI",
                             {FieldDef::C("NIVEL", 5), FieldDef::C("CLAVE", 3),
                              FieldDef::C("DESCRIPCIO", 25), FieldDef::N("ORDEN", 3)},
                             {tagOn("NIVEL"), tagOn("CLAVE")});
    add("NIVELES", {{"NIVELES", "ESO"}, {"DESCRIPCIO", "Educación Secundaria"}});
    add("NIVELES", {{"NIVELES", "BACH"}, {"DESCRIPCIO", "Bachillerato"}});
    add("NIVELES", {{"NIVELES", "PRI"}, {"DESCRIPCIO", "Primaria (oculta por el filtro)"}});
    add("EVALUACI",
        {{"NIVEL", "ESO"}, {"CLAVE", "2"}, {"DESCRIPCIO", "Segunda evaluación"}, {"ORDEN", 2}});
    add("EVALUACI", {{"NIVEL", "BACH"},
                     {"CLAVE", "1"},
                     {"DESCRIPCIO", "Primera de Bachillerato"},
                     {"ORDEN", 1}});
    add("EVALUACI",
        {{"NIVEL", "ESO"}, {"CLAVE", "1"}, {"DESCRIPCIO", "Primera evaluación"}, {"ORDEN", 1}});
  }

  void add(const QString& table, std::initializer_list<std::pair<const char*, QVariant>> values) {
    data::TableDataset ds(&db_);
    ds.setDatabaseName(data::kTavDatos);
    ds.setTableName(table);
    ds.open();
    ds.append();
    for (const auto& [name, value] : values) ds.field(QString::fromLatin1(name))->setValue(value);
    ds.post();
  }

  QString writeTemplate(const QString& name, const QString& datasets) {
    const QString xml = QStringLiteral(R"(<report name="t" source="Niveles">
  <page paper="A4" left="10" top="10" right="10" bottom="10"/>
  %1
  <band kind="detail" height="6"><field x="0" y="0" width="100" height="5" text="DESCRIPCIO"/></band>
  <subdetail name="e" source="Evaluaciones">
    <band kind="subDetail" height="5"><field x="10" y="0" width="100" height="5" text="DESCRIPCIO"/></band>
  </subdetail>
</report>)")
                            .arg(datasets);
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml.toUtf8());
    return path;
  }

  QTemporaryDir dir_;
  data::Databases db_;
};

const QString kLinked = QStringLiteral(
    R"(<dataset name="Niveles" database="ALIAS" table="NIVELES" tag="NIVELES" filter="NIVELES &lt;&gt; 'PRI'"/>
  <dataset name="Evaluaciones" database="ALIAS" table="EVALUACI" tag="CLAVE" master="Niveles"
           masterFields="NIVELES" detailFields="NIVEL"/>)");

TEST_F(TemplateRunnerTest, OpensDatasetsThroughTheHookWithFilterAndMasterLink) {
  const QString file = writeTemplate("LINKED.TLD", kLinked);
  TemplateRunner runner(db_);
  QStringList seen;
  runner.beforeOpenDataset = [&](DatasetDef& d) {
    seen << d.database;
    if (d.database == QLatin1String("ALIAS")) d.database = data::kTavDatos;
  };
  const QString text = pdfText(runner.run(file));
  EXPECT_EQ(seen, QStringList({"ALIAS", "ALIAS"}));
  // Levels in tag order, each with only its own evaluations in key order; the filtered level
  // is not there.
  EXPECT_TRUE(inOrder(text, {"Bachillerato", "Primera de Bachillerato", "Educación Secundaria",
                             "Primera evaluación", "Segunda evaluación"}));
  EXPECT_EQ(text.count(QStringLiteral("Primera de Bachillerato")), 1);
  EXPECT_FALSE(text.contains(QStringLiteral("Primaria")));
  EXPECT_FALSE(runner.isOpen());  // layout() opened them, so it closed them again
}

TEST_F(TemplateRunnerTest, TemplateNamesAreFoundWithoutRegardToCase) {
  writeTemplate("Linked.tld", kLinked);
  TemplateRunner runner(db_);
  runner.beforeOpenDataset = [](DatasetDef& d) { d.database = data::kTavDatos; };
  EXPECT_GT(runner.run(dir_.filePath("LINKED.TLD")).pageCount(), 0);
  EXPECT_EQ(resolveFileName(dir_.filePath("linked.TLD")), dir_.filePath("Linked.tld"));
  EXPECT_EQ(resolveFileName(dir_.filePath("NONE.TLD")), dir_.filePath("NONE.TLD"));
}

TEST_F(TemplateRunnerTest, AMissingTableGivesTheEnginesErrorAndLeavesNothingOpen) {
  // The hook sends the alias to a named database whose folder lacks the table.
  const QString file = writeTemplate("LINKED.TLD", kLinked);
  ASSERT_TRUE(QDir(dir_.path()).mkdir("vacia"));
  db_.setPath(data::kTavTerminal, dir_.filePath("vacia"));
  TemplateRunner runner(db_);
  runner.beforeOpenDataset = [](DatasetDef& d) { d.database = data::kTavTerminal; };
  try {
    runner.run(file);
    FAIL() << "no error";
  } catch (const dbf::DbfError& e) {
    EXPECT_EQ(e.kind(), dbf::ErrorKind::NotFound);
    EXPECT_EQ(e.message(), QStringLiteral("No existe la tabla «NIVELES»"));
  }
  EXPECT_FALSE(runner.isOpen());
}

TEST_F(TemplateRunnerTest, BadDefinitionsAreRefusedWithSpanishMessages) {
  struct Case {
    const char* datasets;
    const char* message;  // part of the message
  };
  const Case cases[] = {
      {R"(<dataset name="Niveles" database="TavDatos" table="NIVELES" filter="NIVELES = = 'X'"/>
            <dataset name="Evaluaciones" database="TavDatos" table="EVALUACI"/>)",
       ""},
      {R"(<dataset name="Niveles" database="TavDatos" table="NIVELES"/>
            <dataset name="Evaluaciones" database="TavDatos" table="EVALUACI" master="Nadie"
                     masterFields="NIVELES" detailFields="NIVEL"/>)",
       "Origen de datos desconocido: Nadie"},
      {R"(<dataset name="Niveles" database="TavDatos" table="NIVELES" tag="NOTAG"/>
            <dataset name="Evaluaciones" database="TavDatos" table="EVALUACI"/>)",
       "NOTAG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.datasets);
    TemplateRunner runner(db_);
    const QString file = writeTemplate("BAD.TLD", QString::fromUtf8(c.datasets));
    QString message;
    try {
      runner.run(file);
    } catch (const ReportError& e) {
      message = e.message();
    } catch (const data::ValidationError& e) {
      message = e.message();
    } catch (const dbf::DbfError& e) {
      message = e.message();
    }
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
    EXPECT_FALSE(runner.isOpen());
  }
}

// Templates are files anyone can edit: an expression or filter nested past its limit, and a
// file that is not a template, are refused with the reason and the file's name.
TEST_F(TemplateRunnerTest, OversizedInputIsRefusedNamingTheFile) {
  const QString deepFilter = QString(10000, '(') + "NIVELES = 'X'" + QString(10000, ')');
  const QString deepExpression = QString(150, '(') + "1" + QString(150, ')');
  const QString plain = QStringLiteral(
      R"(<dataset name="Niveles" database="TavDatos" table="NIVELES"/>
         <dataset name="Evaluaciones" database="TavDatos" table="EVALUACI"/>)");
  struct Case {
    QString file, content;
  };
  const Case cases[] = {
      {"FILTRO.TLD", QStringLiteral(R"(<dataset name="Niveles" database="TavDatos" table="NIVELES"
                                    filter="%1"/>)")
                         .arg(deepFilter)},
      {"EXPRES.TLD", plain + QStringLiteral(R"(<band kind="summary" height="5"><expression x="0"
                                    y="0" width="50" height="5" text="%1"/></band>)")
                                 .arg(deepExpression)},
  };
  for (const Case& c : cases) {
    TemplateRunner runner(db_);
    const QString file = writeTemplate(c.file, c.content);
    try {
      runner.run(file);
      ADD_FAILURE() << "ran " << c.file.toStdString();
    } catch (const ReportError& e) {
      EXPECT_TRUE(e.message().startsWith("Plantilla «" + c.file + "»")) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains("demasiados niveles")) << e.message().toStdString();
    }
    EXPECT_FALSE(runner.isOpen());
  }
  const QString broken = dir_.filePath("ROTA.TLD");
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<report><band");
  f.close();
  TemplateRunner runner(db_);
  try {
    runner.load(broken);
    ADD_FAILURE() << "loaded a broken file";
  } catch (const ReportError& e) {
    EXPECT_TRUE(e.message().startsWith("Plantilla «ROTA.TLD»")) << e.message().toStdString();
  }
}

// A template is a file anyone can write: it reads plain tables of the named databases the caller
// allows, never the users and rights table. A refused template names the table, and opens
// nothing: the missing table named first would give the engine's error if anything were opened
// before the check.
TEST_F(TemplateRunnerTest, ATemplateReadsOnlyPlainTablesOfItsDatabasesAndNeverTheRightsTable) {
  // Each of these would open if the name were followed.
  data::createScratchTable(db_, data::kTavDatos, "ACCESOS",
                           {FieldDef::C("NOMBRE", 10), FieldDef::C("CLAVEHASH", 60)});
  data::createScratchTable(db_, data::kTavDatos, "ALUMNOS", {FieldDef::C("EXPED", 6)});
  ASSERT_TRUE(QDir(dir_.path()).mkdir("puesto"));
  db_.setPath(data::kTavTerminal, dir_.filePath("puesto"));
  struct Case {
    QString database, table;
    QStringList allowed;  // the caller's databases; none: every named one
  };
  const Case cases[] = {
      {"TavDatos", "ACCESOS", {}},
      {"TavDatos", "accesos.dbf", {}},
      {"tavdatos", "Accesos.MDX", {}},
      {"TavDatos", " ACCESOS ", {}},
      {"TavTerminal", "../ALUMNOS", {}},
      {"TavTerminal", "..\\ALUMNOS", {}},
      {"TavDatos", "/etc/passwd", {}},
      {"TavDatos", "C:\\x\\y", {}},
      {"TavDatos", "C:ALUMNOS", {}},
      {"TavDatos", "..", {}},
      {"TavDatos", "", {}},
      {dir_.path(), "ALUMNOS", {}},                 // a folder, not a named database
      {"TavDatos", "ALUMNOS", {data::kTavTerminal}},  // a database the caller does not allow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.database + " " + c.table).toStdString());
    const QString file = writeTemplate(
        "ACCESO.TLD",
        QStringLiteral(R"(<dataset name="Niveles" database="TavTerminal" table="NOEXISTE"/>
           <dataset name="Evaluaciones" database="%1" table="%2"/>)")
            .arg(c.database.toHtmlEscaped(), c.table.toHtmlEscaped()));
    TemplateRunner runner(db_);
    runner.allowedDatabases = c.allowed;
    try {
      runner.run(file);
      ADD_FAILURE() << "ran";
    } catch (const ReportError& e) {
      EXPECT_TRUE(e.message().startsWith(QStringLiteral("Plantilla «ACCESO.TLD»: El modelo")))
          << e.message().toStdString();
      EXPECT_TRUE(e.message().contains("«" + c.table + "»")) << e.message().toStdString();
    } catch (const core::UserError& e) {
      ADD_FAILURE() << e.message().toStdString();
    }
    EXPECT_FALSE(runner.isOpen());
  }
  // A refusal names the database the template holds, not what the caller's hook made of it.
  {
    TemplateRunner runner(db_);
    runner.beforeOpenDataset = [&](DatasetDef& d) {
      if (d.database == QLatin1String("OTRA")) d.database = dir_.path();
    };
    try {
      runner.run(writeTemplate(
          "OTRA.TLD", R"(<dataset name="Niveles" database="OTRA" table="NIVELES"/>)"));
      ADD_FAILURE() << "ran";
    } catch (const ReportError& e) {
      EXPECT_TRUE(e.message().contains("«NIVELES» en «OTRA»")) << e.message().toStdString();
      EXPECT_FALSE(e.message().contains(dir_.path())) << e.message().toStdString();
    }
  }
  // A plain name, with or without its extension, of a database the caller allows still opens.
  for (const char* table : {"EVALUACI", "evaluaci.dbf"}) {
    TemplateRunner runner(db_);
    runner.allowedDatabases = {data::kTavDatos};
    runner.load(writeTemplate(
        "BIEN.TLD", QStringLiteral(R"(<dataset name="Niveles" database="tavdatos" table="NIVELES"/>
           <dataset name="Evaluaciones" database="TavDatos" table="%1"/>)")
                        .arg(table)));
    EXPECT_NO_THROW(runner.open()) << table;
    EXPECT_TRUE(runner.isOpen());
  }
}

TEST_F(TemplateRunnerTest, AnUnreadableTemplateIsAReportError) {
  TemplateRunner runner(db_);
  EXPECT_THROW(runner.load(dir_.filePath("NOEXISTE.TLD")), ReportError);
}

// A class's photo sheet: pupils four to a row, each photograph from the binary field of the
// photo table linked to the pupil. The old program wrote its pictures behind an 8-byte head,
// pictures added since are bare files; a pupil without a photograph gets the stand-in.
TEST_F(TemplateRunnerTest, PhotoSheetFromABinaryFieldWithAndWithoutTheOldHead) {
  data::createScratchTable(db_, data::kTavDatos, "ALUMNOS",
                           {FieldDef::C("EXPED", 6), FieldDef::C("NOMBRE", 30)}, {tagOn("EXPED")});
  data::createScratchTable(db_, data::kTavDatos, "FOTOS",
                           {FieldDef::C("EXPED", 6), FieldDef::B("FOTO")}, {tagOn("EXPED")});
  const QStringList names = {"Ana Pérez",   "Íñigo Muñoz", "Begoña Ruiz", "Óscar Núñez",
                             "Lucía Ávila", "Eva Gil",     "Luis Sanz"};
  const QColor colors[] = {Qt::red,  Qt::blue,   QColor(0, 160, 0), Qt::magenta,
                           Qt::cyan, Qt::yellow, Qt::gray};
  for (int i = 0; i < names.size(); ++i) {
    const QString exped = QString("%1").arg(i + 1, 6, 10, QChar('0'));
    add("ALUMNOS", {{"EXPED", exped}, {"NOMBRE", names[i]}});
    if (i == 5) continue;  // Eva has no photograph
    // Even ones the old program's way, a bitmap behind the head; odd ones bare PNG files.
    const QByteArray photo =
        i % 2 ? testing::encodedPicture(colors[i], "PNG", {80, 100})
              : testing::withPictureHead(testing::encodedPicture(colors[i], "BMP", {80, 100}));
    add("FOTOS", {{"EXPED", exped}, {"FOTO", photo}});
  }
  const QString standIn = dir_.filePath("sin_foto.png");
  ASSERT_TRUE(QImage::fromData(testing::encodedPicture(colors[5], "PNG")).save(standIn));

  const QString file = dir_.filePath("ORLA.TLD");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QStringLiteral(R"(<report name="Orla" source="Alumnos">
  <page paper="A4" left="15" top="12" right="15" bottom="12"/>
  <dataset name="Alumnos" database="TavDatos" table="ALUMNOS" tag="EXPED"/>
  <dataset name="Fotos" database="TavDatos" table="FOTOS" tag="EXPED" master="Alumnos"
           masterFields="EXPED" detailFields="EXPED"/>
  <band kind="title" height="12">
    <label x="0" y="0" width="180" height="8" text="Orla de 1º ESO A" size="14" bold="true" align="center"/>
  </band>
  <band kind="detail" height="50" columns="4" columnSpacing="4">
    <image x="3" y="0" width="36" height="40" text="Fotos.FOTO" file="%1"/>
    <field x="0" y="41" width="42" height="5" text="NOMBRE" align="center" size="8"/>
  </band>
</report>)")
              .arg(standIn)
              .toUtf8());
  f.close();

  TemplateRunner runner(db_);
  runner.load(file);
  const PageFile sheet = runner.layoutToFile();
  ASSERT_EQ(sheet.pageCount(), 1);
  const QString text = pdfText(sheet);
  EXPECT_TRUE(inOrder(text, QStringList{"Orla de 1º ESO A"} + names)) << text.toStdString();
  EXPECT_EQ(testing::pdfImageCount(sheet), names.size());
  // Each photograph in its place: 42 mm columns 4 mm apart, 50 mm rows under the title.
  const QImage page = testing::savePage(sheet, 0, "report_photo_sheet");
  const DeviceMap map(100);
  for (int i = 0; i < names.size(); ++i) {
    const double x = 15 + (i % 4) * 46 + 3 + 18, y = 12 + 12 + (i / 4) * 50 + 20;
    EXPECT_EQ(QColor(page.pixel(map.px(x), map.px(y))), colors[i]) << names[i].toStdString();
  }
}

}  // namespace
}  // namespace tav::report
