// The check every typed code goes through: the characters, then the look-up of saved rows.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "UiTestSupport.h"
#include "common/CodigosValidos.h"
#include "common/TableSchema.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

using namespace tav::common;

namespace {

// Checks typed codes in two stages: which characters are accepted, and whether the code is already
// among the saved rows of a table. The helper turns a ValidationError into its message and gives
// an empty string when nothing is thrown, so accepted and refused codes fit one table of cases.
// The look-up runs against a real CARGOS table in a temporary folder, holding one posted row and
// one still being typed.
QString refusal(const QString& codigo) {
  try {
    CompruebaCaracteresCodigo(codigo);
  } catch (const tav::data::ValidationError& e) {
    return e.message();
  }
  return {};
}

TEST(CodigosValidos, CharactersOutsideTheSetAreRefusedNamingTheFirstOne) {
  const QString prefijo = QStringLiteral("CARÁCTER NO VÁLIDO EN EL CÓDIGO   (");
  struct Caso {
    const char* codigo;
    const char* refusedFor;  // nullptr: accepted
  } casos[] = {
      {"ab", "a"},       {"A B", " "},  {"_&$%", nullptr}, {"  DIREC  ", nullptr},
      {"MAT1", nullptr}, {"MATé", "é"}, {"ÑU", "Ñ"},       {"A-B", "-"},
      {"Ab", "b"},       {"", nullptr}, {"A.B,C", "."},    {"0123456789", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    // A null refusedFor expects the empty string of an accepted code. "Ab" expects the message
    // ending in (b): A passes, and b is the first character refused.
    const QString esperado =
        c.refusedFor ? prefijo + QString::fromUtf8(c.refusedFor) + u')' : QString();
    EXPECT_EQ(refusal(QString::fromUtf8(c.codigo)), esperado);
  }
}

TEST(CodigosValidos, LookUpFindsOnlyTheWholeSavedCode) {
  uitest::ensureApplication();
  QTemporaryDir dir;
  const auto tablas = tav::common::loadTableSchemas();
  tav::dbf::Table::create(
      dir.filePath("CARGOS.DBF"),
      tav::common::findTable(tablas, "CARGOS", tav::common::FolderKind::Data)->def);
  tav::data::TableDataset cargos;
  cargos.setDatabaseName(dir.path());
  cargos.setTableName("CARGOS");
  cargos.setTagName("CODIGO");
  cargos.open();
  cargos.append();
  cargos.field("CODIGO")->setValue("DIRE");
  cargos.field("CARGO")->setValue("DIRECCIÓN");
  cargos.post();
  // A row being typed is not among the saved rows yet.
  cargos.append();
  cargos.field("CODIGO")->setValue("JEFE");

  const QString msg = QStringLiteral("YA EXISTE OTRO CARGO CON IGUAL CÓDIGO");
  // DIREC is longer than the saved DIRE and DIR is shorter, so a match on the beginning in either
  // direction would refuse one of them.
  EXPECT_NO_THROW(CompruebaCodigoNuevo(cargos, "CODIGO", "DIREC", msg));
  EXPECT_NO_THROW(CompruebaCodigoNuevo(cargos, "CODIGO", "DIR", msg));
  EXPECT_NO_THROW(CompruebaCodigoNuevo(cargos, "CODIGO", "JEFE", msg));
  try {
    // Blanks around the code do not make it a new one: " DIRE " must still meet the saved DIRE.
    CompruebaCodigoNuevo(cargos, "CODIGO", " DIRE ", msg);
    ADD_FAILURE() << "a saved code was accepted";
  } catch (const tav::data::ValidationError& e) {
    EXPECT_EQ(e.message(), msg);
  }
  // The characters are checked before the look-up.
  try {
    CompruebaCodigoNuevo(cargos, "CODIGO", "dire", msg);
    ADD_FAILURE() << "a lower-case code was accepted";
  } catch (const tav::data::ValidationError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("CARÁCTER NO VÁLIDO EN EL CÓDIGO   (d)"));
  }
}

}  // namespace
