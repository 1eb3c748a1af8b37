#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "UiTestSupport.h"
#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"

using namespace tav::common;

namespace {

// Rooted at the temporary folder, which holds the tests' own folders: $TMPDIR when set.
ContextoPrincipal contexto() {
  return ContextoPrincipal(tav::core::InstallRoot(QDir::tempPath()));
}

TEST(Accesos, NivelAccesoFollowsTheListRules) {
  struct Caso {
    const char* accesos;
    const char* lectura;
    const char* codigo;
    int nivel;
  } casos[] = {
      {"F,FP,", "", "FP", SinAcceso},
      {"F,FP,", "", "F", SinAcceso},  // at the start of the list
      {"XF,", "", "F", AccesoTotal},  // never inside another code
      {"", "M,MD,", "MD", AccesoLectura},
      {"MD,", "MD,", "MD", SinAcceso},  // denial wins
      {"F", "", "F", SinAcceso},        // a single one-letter list without its comma
      {"", "", "F", AccesoTotal},
      // Lists as people type them: blanks after commas, line breaks, lower case, no last comma.
      {"F, EL,", "", "EL", SinAcceso},
      {"F,\nEL", "", "EL", SinAcceso},
      {"F\r\nEL\n", "", "EL", SinAcceso},
      {"el,", "", "EL", SinAcceso},
      {"  fp  ", "", "FP", SinAcceso},
      {"FP", "", "FP", SinAcceso},      // a single code of two letters without its comma
      {"", "ms", "MS", AccesoLectura},  // a one-code read-only list
      {"", " MS ,", "M", AccesoTotal},  // a code never stands for its first letter
      {"F, EL,", "", "E", AccesoTotal},
      {"", "\tMD\t", "md", AccesoLectura},
  };
  for (const auto& c : casos) {
    auto p = contexto();
    p.Accesos = QString::fromUtf8(c.accesos);
    p.AccesLect = QString::fromUtf8(c.lectura);
    EXPECT_EQ(NivelAcceso(p, QString::fromUtf8(c.codigo)), c.nivel)
        << c.accesos << " | " << c.lectura << " | " << c.codigo;
  }
}

TEST(Accesos, ListsAreNormalisedToWholeCodesEachWithItsComma) {
  EXPECT_EQ(NormalizaListaCodigos(" f, el,\n\nmd  ,,fp"), "F,EL,MD,FP,");
  EXPECT_EQ(NormalizaListaCodigos("F,F, f"), "F,");
  EXPECT_EQ(NormalizaListaCodigos(" \n ,"), "");
  EXPECT_EQ(CodigosDeLista("U\tUC ,UI"), QStringList({"U", "UC", "UI"}));
}

TEST(Accesos, GroupsAndDepartmentsCompareWholeCodes) {
  auto p = contexto();
  EXPECT_TRUE(GrupoPermitido(p, "M", "ESO", "1", "A"));  // no list: everything allowed
  p.Grupos = QStringLiteral("G(M,ESO,1,A)G(M,ESO,2,B)");
  EXPECT_TRUE(GrupoPermitido(p, "M", "ESO", "2", "B"));
  EXPECT_FALSE(GrupoPermitido(p, "M", "ESO", "1", "B"));
  EXPECT_FALSE(GrupoPermitido(p, "M", "ESO", "1", ""));  // "G(M,ESO,1," is part of another group

  // A group list is read as the rights lists are: case and blanks do not matter, and a list
  // that cannot be read allows no group at all (never every group).
  const struct {
    const char* lista;
    bool eso1A, eso2B;
  } casos[] = {
      {"g(M,ESO,1,A)", true, false},
      {"g(m,eso,1,a)  G( M , ESO , 2 , B )", true, true},
      {"G(M,ESO,1,A),\nG(M,ESO,2,B),", true, true},
      {"G(M,ESO,1,A", false, false},
      {"M,ESO,1,A", false, false},
      {"G(M,ESO,1,A) y mas", false, false},
      {"   ", true, true},
  };
  for (const auto& c : casos) {
    p.Grupos = QString::fromUtf8(c.lista);
    EXPECT_EQ(GrupoPermitido(p, "M", "ESO", "1", "A"), c.eso1A) << c.lista;
    EXPECT_EQ(GrupoPermitido(p, "M", "ESO", "2", "B"), c.eso2B) << c.lista;
  }
  EXPECT_EQ(NormalizaListaGrupos(" g(m,eso,1,a) ,G(M, ESO,2,B)g(m,eso,1,a)"),
            "G(M,ESO,1,A)G(M,ESO,2,B)");

  EXPECT_TRUE(DepartamentoPermitido(p, "ING"));  // no list: everything allowed
  p.Departs = QStringLiteral("ING,MAT,");
  EXPECT_TRUE(DepartamentoPermitido(p, "MAT"));
  EXPECT_FALSE(DepartamentoPermitido(p, "IN"));
  p.Departs = QStringLiteral(",");  // a user without departments
  EXPECT_FALSE(DepartamentoPermitido(p, "MAT"));
}

TEST(Accesos, SoloLecturaReopensTheFormsTablesReadOnly) {
  QTemporaryDir dir;
  tav::dbf::TableDef def;
  def.fields = {tav::dbf::FieldDef::C("CODIGO", 3)};
  tav::dbf::Table::create(dir.filePath("PAISES.DBF"), def);

  QObject form;
  auto* abierta = new tav::data::TableDataset(nullptr, &form);
  abierta->setDatabaseName(dir.path());
  abierta->setTableName("PAISES");
  abierta->open();
  auto* cerrada = new tav::data::TableDataset(nullptr, &form);

  SoloLectura(AccesoTotal, &form);
  EXPECT_FALSE(abierta->isReadOnly());

  SoloLectura(AccesoLectura, &form);
  EXPECT_TRUE(abierta->isReadOnly());
  EXPECT_TRUE(abierta->isActive());
  EXPECT_TRUE(cerrada->isReadOnly());
  EXPECT_FALSE(cerrada->isActive());
  EXPECT_ANY_THROW(abierta->append());
}

// What a form holds without owning it is read-only too: a dataset kept by pointer and shown in a
// grid, and a table that a handler opens on its own, before or after. The workstation's scratch
// tables stay writable, and everything is writable again once the form is gone.
TEST(Accesos, SoloLecturaHoldsEveryTableTheFormReachesButTheScratchOnes) {
  uitest::ensureApplication();
  QTemporaryDir dir;
  const QString datos = dir.filePath("datos"), terminal = dir.filePath("terminal");
  QDir().mkpath(datos);
  QDir().mkpath(terminal);
  tav::dbf::TableDef def;
  def.fields = {tav::dbf::FieldDef::C("CODIGO", 3)};
  for (const QString& carpeta : {datos, terminal})
    tav::dbf::Table::create(QDir(carpeta).filePath("DIVISIO.DBF"), def);
  auto p = contexto();
  p.PathDatos = datos;
  p.PathTerminal = terminal;
  p.ApuntarBases();

  auto abre = [&](const QString& base) {
    auto ds = std::make_unique<tav::data::TableDataset>(&p.Bases);
    ds->setDatabaseName(base);
    ds->setTableName("DIVISIO");
    ds->open();
    return ds;
  };
  auto anade = [](tav::data::TableDataset& ds) {
    ds.append();
    ds.field("CODIGO")->setValue("A");
    ds.post();
  };
  auto antes = abre(tav::data::kTavDatos);  // opened by a handler before the level was applied
  {
    QDialog form;
    auto mostrada = abre(tav::data::kTavDatos);  // the form's own, kept by pointer
    auto* rejilla = new tav::ui::DbGrid(&form);
    rejilla->setDataset(mostrada.get());
    SoloLectura(AccesoLectura, &form);
    EXPECT_TRUE(mostrada->isReadOnly());
    EXPECT_ANY_THROW(anade(*mostrada));
    EXPECT_ANY_THROW(anade(*antes));
    auto despues = abre(tav::data::kTavDatos);
    EXPECT_ANY_THROW(anade(*despues));
    EXPECT_ANY_THROW(tav::dbf::Table::create(QDir(datos).filePath("OTRA.DBF"), def));
    EXPECT_NO_THROW(anade(*abre(tav::data::kTavTerminal)));
    rejilla->setDataset(nullptr);
  }
  EXPECT_EQ(tav::dbf::Table::open(QDir(datos).filePath("DIVISIO.DBF"))->recordCount(), 0u);
  EXPECT_NO_THROW(anade(*antes));
}

}  // namespace
