// The evaluation of a level found by its type, and by its type among those dated for a course.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "data/Databases.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"
#include "common/Clipper.h"
#include "common/TableSchema.h"

using namespace tav::common;

namespace {

using tav::data::TableDataset;

const tav::dbf::TableDef& definicion(const char* tabla) {
  static const auto* esquemas = new QVector<tav::common::TableSchema>(tav::common::loadTableSchemas());
  return tav::common::findTable(*esquemas, QLatin1String(tabla), tav::common::FolderKind::Data)->def;
}

class EvalKey : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    bases.setPath(tav::data::kTavDatos, dir.path());
    tav::dbf::Table::create(dir.filePath("EVALUACI.DBF"), definicion("EVALUACI"));
    tav::dbf::Table::create(dir.filePath("EVALDATE.DBF"), definicion("EVALDATE"));
    // Stored order differs from the order of the tag NIVEL on purpose (levels interleaved).
    evaluacion("ESO", "1", "");
    evaluacion("BAC", "2F", "O");
    evaluacion("ESO", "F", "O");
    evaluacion("ESOA", "X", "O");  // a level that starts with another level's code
    evaluacion("ESO", "E", "E");
    evaluacion("ESO", "OF", "OFC");
    evaluacion("BAC", "1F", "O");
    evaluacion("ESO", "G", "O");
    fecha("ESO", "F", "12");  // "1" is a prefix of this course: it must not count for course 1
    fecha("ESO", "G", "1");
    fecha("ESO", "G", "2");
    fecha("BAC", "1F", "1");
    fecha("ESO", "OF", "1");
  }

  void evaluacion(const char* nivel, const char* clave, const char* tipo) {
    TableDataset t(&bases);
    t.setDatabaseName(tav::data::kTavDatos);
    t.setTableName("EVALUACI");
    t.open();
    t.append();
    t.field("NIVEL")->setValue(nivel);
    t.field("CLAVE")->setValue(clave);
    t.field("TIPO")->setValue(tipo);
    t.field("NIVELCLAVE")->setValue(Clipper::PadR(nivel, 5) + clave);
    t.post();
  }

  void fecha(const char* nivel, const char* clave, const char* curso) {
    TableDataset t(&bases);
    t.setDatabaseName(tav::data::kTavDatos);
    t.setTableName("EVALDATE");
    t.open();
    t.append();
    const QString nivelClave = Clipper::PadR(nivel, 5) + clave;
    t.field("CURSO")->setValue(curso);
    t.field("NIVEVAL")->setValue(nivelClave);
    t.field("NIVEVALCUR")->setValue(Clipper::PadR(nivelClave, 8) + curso);
    t.post();
  }

  QTemporaryDir dir;
  tav::data::Databases bases;
};

TEST_F(EvalKey, FindsTheLevelsFirstEvaluationOfExactlyThatType) {
  struct Caso {
    const char* nivel;
    const char* tipo;
    const char* clave;
  } casos[] = {
      {"ESO", "O", "F"},     // "OF" is of type OFC, not O; "X" belongs to ESOA
      {"ESO", "E", "E"},
      {"ESO", "OFC", "OF"},
      {"ESO", "", "1"},      // the ordinary evaluations have an empty type
      {"BAC", "O", "2F"},    // two of that type: the first in the tag's order
      {"ESOA", "O", "X"},
      {"ES", "O", ""},       // a prefix of a level is no level
      {"PRI", "O", ""},      // a level without evaluations
      {"BAC", "E", ""},      // none of that type
      {"ESO", "o", ""},      // types compare exactly
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.nivel) + "/" + c.tipo);
    EXPECT_EQ(Clipper::EvalKeyByType(bases, tav::data::kTavDatos, c.nivel, c.tipo), QString::fromLatin1(c.clave));
  }
}

TEST_F(EvalKey, ForACourseSkipsTheEvaluationsThatAreNotDatedForIt) {
  struct Caso {
    const char* nivel;
    const char* tipo;
    const char* curso;
    const char* clave;
  } casos[] = {
      {"ESO", "O", "1", "G"},   // F is dated for course 12 only
      {"ESO", "O", "12", "F"},
      {"ESO", "O", "2", "G"},
      {"ESO", "O", "3", ""},
      {"BAC", "O", "1", "1F"},  // 2F comes first but has no dates
      {"ESO", "OFC", "1", "OF"},
      {"ESO", "E", "1", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.nivel) + "/" + c.tipo + "/" + c.curso);
    EXPECT_EQ(Clipper::EvalKeyByTypeForCourse(bases, tav::data::kTavDatos, c.nivel, c.tipo, c.curso),
              QString::fromLatin1(c.clave));
  }
}

TEST_F(EvalKey, TakesAFolderInPlaceOfANamedDatabaseAndLetsOpeningErrorsThrough) {
  EXPECT_EQ(Clipper::EvalKeyByType(bases, dir.path(), "ESO", "O"), "F");
  EXPECT_EQ(Clipper::EvalKeyByTypeForCourse(bases, dir.path(), "ESO", "O", "2"), "G");

  QTemporaryDir vacia;
  EXPECT_THROW(Clipper::EvalKeyByType(bases, vacia.path(), "ESO", "O"), tav::dbf::DbfError);
  tav::dbf::Table::create(QDir(vacia.path()).filePath("EVALUACI.DBF"), definicion("EVALUACI"));
  EXPECT_EQ(Clipper::EvalKeyByType(bases, vacia.path(), "ESO", "O"), "");  // an empty table
  EXPECT_THROW(Clipper::EvalKeyByTypeForCourse(bases, vacia.path(), "ESO", "O", "1"), tav::dbf::DbfError);
}

}  // namespace
