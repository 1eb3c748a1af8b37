// The template runner over real dBASE tables: datasets opened through the named databases and
// the caller's hook, stored filters, master links, errors.

#include "ReportTestUtil.h"

#include "report/TemplateRunner.h"

#include "data/Databases.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"

#include <QFile>
#include <QTemporaryDir>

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
                                 {FieldDef::C("NIVELES", 5), FieldDef::C("DESCRIPCIO", 40)}, {tagOn("NIVELES")});
        data::createScratchTable(db_, data::kTavDatos, "EVALUACI",
                                 {FieldDef::C("NIVEL", 5), FieldDef::C("CLAVE", 3), FieldDef::C("DESCRIPCIO", 25),
                                  FieldDef::N("ORDEN", 3)},
                                 {tagOn("NIVEL"), tagOn("CLAVE")});
        add("NIVELES", {{"NIVELES", "ESO"}, {"DESCRIPCIO", "Educación Secundaria"}});
        add("NIVELES", {{"NIVELES", "BACH"}, {"DESCRIPCIO", "Bachillerato"}});
        add("NIVELES", {{"NIVELES", "PRI"}, {"DESCRIPCIO", "Primaria (oculta por el filtro)"}});
        add("EVALUACI", {{"NIVEL", "ESO"}, {"CLAVE", "2"}, {"DESCRIPCIO", "Segunda evaluación"}, {"ORDEN", 2}});
        add("EVALUACI", {{"NIVEL", "BACH"}, {"CLAVE", "1"}, {"DESCRIPCIO", "Primera de Bachillerato"}, {"ORDEN", 1}});
        add("EVALUACI", {{"NIVEL", "ESO"}, {"CLAVE", "1"}, {"DESCRIPCIO", "Primera evaluación"}, {"ORDEN", 1}});
    }

    void add(const QString& table, std::initializer_list<std::pair<const char*, QVariant>> values) {
        data::TableDataset ds(&db_);
        ds.setDatabaseName(data::kTavDatos);
        ds.setTableName(table);
        ds.open();
        ds.append();
        for (const auto& [name, value] : values)
            ds.field(QString::fromLatin1(name))->setValue(value);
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
        if (d.database == QLatin1String("ALIAS"))
            d.database = data::kTavDatos;
    };
    const QString text = pdfText(runner.run(file));
    EXPECT_EQ(seen, QStringList({"ALIAS", "ALIAS"}));
    // Levels in tag order, each with only its own evaluations in key order; the filtered level
    // is not there.
    EXPECT_TRUE(inOrder(text, {"Bachillerato", "Primera de Bachillerato", "Educación Secundaria",
                               "Primera evaluación", "Segunda evaluación"}));
    EXPECT_EQ(text.count(QStringLiteral("Primera de Bachillerato")), 1);
    EXPECT_FALSE(text.contains(QStringLiteral("Primaria")));
    EXPECT_FALSE(runner.isOpen());   // layout() opened them, so it closed them again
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
    // Without the hook the alias is taken as a folder, where there is no such table.
    const QString file = writeTemplate("LINKED.TLD", kLinked);
    TemplateRunner runner(db_);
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
        const char* message;   // part of the message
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

TEST_F(TemplateRunnerTest, AnUnreadableTemplateIsAReportError) {
    TemplateRunner runner(db_);
    EXPECT_THROW(runner.load(dir_.filePath("NOEXISTE.TLD")), ReportError);
}

}  // namespace
}  // namespace tav::report
