#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "UiTestSupport.h"
#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

using namespace tav::common;

namespace {

ContextoPrincipal contexto() {
  return ContextoPrincipal(tav::core::InstallRoot(QStringLiteral("/tmp")));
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

}  // namespace
