// The teacher statistics: teachers per category by sex and dedication, the category-by-department
// matrix checked against a count made here from the same rows, teachers per combination of
// levels taught, and their three printouts.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QToolButton>
#include <algorithm>

#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "staff/TProfesCategoriasForm.h"
#include "staff/TProfesCategorDptosForm.h"
#include "staff/TProfesNivelesForm.h"
#include "ui/DbGrid.h"

namespace {

using tav::common::FolderKind;
using namespace tav::staff;

// The last three members default to "T", "A" and current staff, so a row of kProfes spells them
// out only where the teacher differs, as P05 does with "B" and P11 with false.
struct Profe {
  const char* clave;
  const char* categoria;
  const char* dpto;
  const char* sexo;
  // The two are added before the comparison with 15: P01 has 10 + 5 = 15 and is full, P02 has 14.5
  // + 0 and is partial. A sum of exactly 15 therefore sits on the full side.
  double la, lb;
  const char* tit = "T";
  const char* alta = "A";
  bool actual = true;
};

// Dedication: La + Lb; 15 is full.
const Profe kProfes[] = {
    {"P01", "0590", "MAT", "H", 10, 5},
    {"P02", "0590", "MAT", "M", 14.5, 0},
    {"P03", "0590", "LEN", "M", 18, 0, "S"},
    {"P04", "0597", "LEN", "H", 20, 0},
    {"P05", "0597", "FIS", "", 12, 0, "T", "B"},
    {"P06", "0999", "ING", "H", 16, 0},  // a category CATEGOR lacks
    {"P07", "", "MUS", "M", 3, 0},       // no category
    {"P08", "0591", "", "H", 20, 0},     // no department
    {"P09", "0590", "mat", "M", 16, 0},  // the same department in other letters
    {"P10", "0590", "EF", "H", 20, 0},
    {"P11", "0591", "MAT", "H", 20, 0, "T", "A", false},  // an earlier staff
    {"P12", "0597", "zzz", "M", 15, 0, "S"},              // a department DPTOS lacks
};

// Fills a fresh installation with kProfes and the tables the forms look names up in. The expected
// figures in the tests are worked out from these rows, so a teacher added here changes nearly all
// of them.
class Estadisticas : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"PROFESOR", "DPTOS", "CATEGOR", "CLASPROF", "CENTRO"}) create(t);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}});
    // 0999 is left out on purpose: P06 carries it, and the statistics must still count him, under
    // a substitute name.
    for (const auto& [codigo, nombre] :
         {std::pair{"0590", "Profesores de Secundaria"}, std::pair{"0591", "Profesores Técnicos"},
          std::pair{"0597", "Maestros"}})
      row("CATEGOR", {{"CODIGO", codigo}, {"CATEGORIA", QString::fromUtf8(nombre)}});
    // Neither "zzz" nor the lower-case "mat" is entered, so P12 and P09 have departments that no
    // row here matches letter for letter.
    for (const auto& [codigo, nombre] :
         {std::pair{"MAT", "Matemáticas"}, std::pair{"LEN", "Lengua"}, std::pair{"FIS", "Física"},
          std::pair{"ING", "Inglés"}, std::pair{"MUS", "Música"},
          std::pair{"EF", "Educación Física"}})
      row("DPTOS", {{"CODIGO", codigo}, {"DPTO", QString::fromUtf8(nombre)}});
    // The names follow the keys ("PROFESOR P01"), and all twelve teachers are written, including
    // P11, who is not current and must stay out of the counts.
    for (const Profe& pr : kProfes)
      row("PROFESOR", {{"CLAVE", pr.clave}, {"NOMBRE", QStringLiteral("PROFESOR %1").arg(pr.clave)},
                       {"CATEGORIA", pr.categoria}, {"DEPARTAMEN", pr.dpto}, {"SEXO", pr.sexo},
                       {"La", pr.la}, {"Lb", pr.lb}, {"TITULAR_SUST", pr.tit},
                       {"ALTA_BAJA", pr.alta}, {"PROFACTUAL", pr.actual}});
    // P01 has ESO twice to show that a level is listed once. P02 has ESO only with GU, which is
    // not direct teaching, and P04 teaches directly but with no level, so neither of those rows
    // may add a level.
    for (const auto& [clave, nivel, grupodoc] :
         {std::tuple{"P01", "ESO", "DD"}, std::tuple{"P01", "BACH", "DD"},
          std::tuple{"P01", "ESO", "DD"}, std::tuple{"P02", "BACH", "DD"},
          std::tuple{"P02", "ESO", "GU"}, std::tuple{"P04", "", "DD"},
          std::tuple{"P06", "ESO", "DD"}})
      row("CLASPROF", {{"CLAVE", clave}, {"NIVEL", nivel}, {"GRUPODOC", grupodoc}});
  }

  // Each row of a workstation table as "field=value ..." of the fields given.
  QStringList filas(const char* tabla, const QStringList& campos) const {
    QStringList out;
    for (const QVariantMap& r : rows(QLatin1String(tabla), FolderKind::Workstation)) {
      QStringList l;
      for (const QString& c : campos) l << r.value(c).toString();
      out << l.join('|');
    }
    // Sorting makes the comparison independent of the order in which the form wrote its rows. The
    // bar sorts after digits, capitals and the space, which is why the row with an empty first
    // field comes last and "BACH + ESO" comes before "BACH".
    std::sort(out.begin(), out.end());
    return out;
  }

  // Builds the report from a template and returns its text. Only the program object and the
  // template path go in, so the form must already have left its figures in the tables when this is
  // called.
  QString pdf(const char* plantilla) {
    const QString nombre = QString::fromLatin1(plantilla);
    // QFile::copy does not overwrite, so a second call with the same template in one test would
    // fail here. The name is appended directly to PathPrograma, which must therefore end in a
    // separator.
    EXPECT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/" + nombre, p.PathPrograma + nombre));
    return informetest::textoPdf(tav::common::GeneraInforme(p, p.PathPrograma + nombre));
  }
};

const QStringList kCamposPro1{"CODIGO", "CATEGORIA", "HOMBRES", "MUJERES", "TOTAL", "D_TOTAL",
                              "D_PARCIAL"};

// Walks one form through three selections, each narrower than the last, and then prints. TempPro1
// is read after each step because the form rewrites it with every new count.
TEST_F(Estadisticas, CategoriesBySexAndDedication) {
  auto f = formtest::mostrar(new TProfesCategoriasForm(p));
  EXPECT_EQ(f->DptosBoxEdit->currentText(), "Educación Física");  // the first by name
  EXPECT_TRUE(f->wwDBGrid1->isHidden());  // nothing counted until a choice changes
  f->DptosBoxEdit->setCurrentIndex(0);     // every department, counted in the wait window
  EXPECT_FALSE(f->wwDBGrid1->isHidden());
  // Category 0590 has P01, P02, P03, P09 and P10: two men, three women, and only P02 below 15
  // hours, hence 2|3|5|4|1. In 0597 the total is 3 although men and women add up to 2, because P05
  // has no sex recorded.
  EXPECT_EQ(filas("TempPro1", kCamposPro1),
            (QStringList{"0590|Profesores de Secundaria|2|3|5|4|1", "0591|Profesores Técnicos|1|0|1|1|0",
                         "0597|Maestros|1|1|3|2|1", "0999|???|1|0|1|1|0", "|???|0|1|1|0|1"}));
  f->Titulares->setCurrentText("Titulares");
  f->Situacion->setCurrentText("Activo");
  // The two filters drop P03 and P12 as substitutes and P05 as inactive. That takes one woman from
  // 0590 and leaves P04 alone in 0597.
  EXPECT_EQ(filas("TempPro1", kCamposPro1),
            (QStringList{"0590|Profesores de Secundaria|2|2|4|3|1", "0591|Profesores Técnicos|1|0|1|1|0",
                         "0597|Maestros|1|0|1|1|0", "0999|???|1|0|1|1|0", "|???|0|1|1|0|1"}));
  f->DptosBoxEdit->setCurrentText("Matemáticas");  // "mat" is another code
  // Only P01 and P02 remain. P11 is also in MAT, but he is not current, so 0591 gets no row at all
  // instead of a row of zeros.
  EXPECT_EQ(filas("TempPro1", kCamposPro1),
            (QStringList{"0590|Profesores de Secundaria|1|1|2|1|1"}));
  uitest::saveScreenshot(f.get(), "TProfesCategoriasForm");
  // Back to every department, with the other two filters still set, so that the printout covers
  // the eight teachers of the second count.
  f->DptosBoxEdit->setCurrentIndex(0);
  f->BotonImprimir->click();
  // The click leaves the name of the template in servicios.informes; the document itself is
  // produced by the pdf call that follows.
  EXPECT_EQ(servicios.informes, QStringList{"ProfCatD.TLP"});
  const QString texto = pdf("ProfCatD.TLP");
  // The totals are the column sums of the second count: men 2+1+1+1+0 = 5, women 2+0+0+0+1 = 3,
  // eight teachers in all, 6 full and 2 partial.
  EXPECT_TRUE(informetest::enOrden(
      texto, {"Profesores por Categorías", "???", "0590", "Profesores de Secundaria", "2", "2",
              "4", "3", "1", "0597", "Maestros", "0999", "???", "Totales", "5", "3", "8", "6", "2"}))
      << texto.toStdString();
}

// Computes the whole matrix a second time from kProfes and compares it with TempPro2 cell by cell,
// then checks names, list, headings, the filter and the printout. The position of a department in
// dptos is also its column number, so C3 is LEN and C7 is zzz throughout.
TEST_F(Estadisticas, CategoryByDepartmentMatrixMatchesACountOfTheRows) {
  auto f = formtest::mostrar(new TProfesCategorDptosForm(p));
  // This form counts as soon as it is shown, without waiting for a choice.
  ASSERT_FALSE(f->wwDBGrid1->isHidden());
  EXPECT_FALSE(f->BotonImprimir->isHidden());

  // The count made here: departments and categories of every row (an empty one is "xxx"),
  // letter case aside, sorted; the current teachers counted per cell.
  auto clave = [](const char* v) { return *v ? QString::fromLatin1(v) : QStringLiteral("xxx"); };
  QStringList dptos, cats;
  for (const Profe& pr : kProfes) {
    // The first spelling met is the one kept: P01 brings in "MAT", so the "mat" of P09 adds no
    // second department.
    for (auto [lista, valor] : {std::pair{&dptos, clave(pr.dpto)}, std::pair{&cats, clave(pr.categoria)}})
      if (!lista->contains(valor, Qt::CaseInsensitive)) *lista << valor;
  }
  // This order decides the column numbers, so it has to agree with the form's own order or every
  // cell would be compared with the wrong one.
  auto ordena = [](QStringList& l) {
    std::sort(l.begin(), l.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  };
  ordena(dptos);
  ordena(cats);
  EXPECT_EQ(dptos, (QStringList{"EF", "FIS", "ING", "LEN", "MAT", "MUS", "xxx", "zzz"}));
  // Category to counts: slot 0 holds the total and slot 1 + i the department at position i of
  // dptos.
  QMap<QString, QVector<int>> esperado;
  for (const Profe& pr : kProfes) {
    if (!pr.actual) continue;
    QVector<int>& fila = esperado[clave(pr.categoria)];
    // The first teacher of a category creates an empty vector, which this fills with zeros; for
    // later teachers the size is already right and nothing changes.
    fila.resize(dptos.size() + 1);
    ++fila[0];
    // The pattern is anchored and escaped so that it matches the whole code in any letter case:
    // "mat" finds MAT at position 4 and adds to slot 5. Each code was collected from these same
    // rows, so a match always exists; a -1 would silently add to the total instead.
    ++fila[1 + dptos.indexOf(QRegularExpression(
                   "^" + QRegularExpression::escape(clave(pr.dpto)) + "$",
                   QRegularExpression::CaseInsensitiveOption))];
  }
  QStringList esperadas;
  // For 0590 this yields "0590|5|1|0|0|1|3|0|0|0": five teachers, one in EF, one in LEN and three
  // in MAT.
  for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
    QStringList l{it.key()};
    for (int n : *it) l << QString::number(n);
    esperadas << l.join('|');
  }
  QStringList leidas;
  for (const QVariantMap& r : rows("TempPro2", FolderKind::Workstation)) {
    QStringList l{r.value("CODIGO").toString(), r.value("TOTAL").toString()};
    // toInt reads an empty cell as 0, which lets a combination without teachers match the zero
    // counted here.
    for (int i = 0; i < dptos.size(); ++i) l << QString::number(r.value(QStringLiteral("C%1").arg(i)).toInt());
    // Columns beyond the last department must be null and not merely zero.
    for (int i = dptos.size(); i < 31; ++i) EXPECT_TRUE(r.value(QStringLiteral("C%1").arg(i)).isNull());
    leidas << l.join('|');
  }
  std::sort(esperadas.begin(), esperadas.end());
  std::sort(leidas.begin(), leidas.end());
  EXPECT_EQ(leidas, esperadas);
  // The categories 0590, 0591, 0597, 0999 and xxx. A fixed number keeps the comparison above from
  // passing on two empty lists.
  EXPECT_EQ(esperadas.size(), 5);

  const auto nombres = rows("TempPro2", FolderKind::Workstation);
  QStringList nombresCat;
  for (const auto& r : nombres) nombresCat << r.value("CODIGO").toString() + "=" + r.value("CATEGORIA").toString();
  EXPECT_TRUE(nombresCat.contains("0999=Categoría desconocida o ausente"));
  EXPECT_TRUE(nombresCat.contains("xxx=Categoría desconocida o ausente"));
  EXPECT_EQ(f->ListBox1->count(), 8);
  // The code is padded to five characters so that the colons line up.
  EXPECT_EQ(f->ListBox1->item(0)->text(), "EF   : Educación Física");
  EXPECT_EQ(f->ListBox1->item(7)->text(), "zzz  : Dpto. desconocido o ausente");
  QStringList titulos;
  for (const auto& c : f->wwDBGrid1->columns()) titulos << c.title;
  EXPECT_EQ(titulos, (QStringList{"Categoría", "Total", "EF", "FIS", "ING", "LEN", "MAT", "MUS",
                                  "xxx", "zzz"}));
  uitest::saveScreenshot(f.get(), "TProfesCategorDptosForm");

  f->Titulares->setCurrentText("Sustitutos");  // counted again at once
  // The substitutes are P03 (LEN) and P12 (zzz). The columns keep their numbers although six
  // departments are now empty, and categories with no substitute lose their row.
  EXPECT_EQ(filas("TempPro2", {"CODIGO", "TOTAL", "C3", "C7"}),
            (QStringList{"0590|1|1|", "0597|1||1"}));

  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"ProfCat.TLP"});
  // Printing leaves a single heading row in TempPro3: the codes in C0 onwards, the names in D0
  // onwards, and a legend of both in CLAVES.
  const auto cab = rows("TempPro3", FolderKind::Workstation);
  ASSERT_EQ(cab.size(), 1);
  EXPECT_EQ(cab[0].value("C0"), "EF");
  EXPECT_EQ(cab[0].value("D4"), "Matemáticas");
  EXPECT_EQ(cab[0].value("C7"), "zzz");
  EXPECT_TRUE(cab[0].value("C8").isNull());
  EXPECT_TRUE(cab[0].value("D30").isNull());
  EXPECT_TRUE(cab[0].value("CLAVES").toString().startsWith("CLAVES:\r\nEF: Educación Física, FIS: Física, "));
  const QString texto = pdf("ProfCat.TLP");
  EXPECT_TRUE(informetest::enOrden(
      texto, {"Profesores por Categorías y Departamentos", "Categoría", "Total", "EF", "FIS",
              "LEN", "MAT", "zzz", "Profesores de Secundaria", "1", "Maestros", "1", "Totales",
              "2", "CLAVES:", "EF: Educación Física"}))
      << texto.toStdString();
}

TEST_F(Estadisticas, MoreDepartmentsThanColumnsAreCountedInTheLastAndTheUserIsTold) {
  // The codes D00 to D29 sort before EF, so they take C0 to C29 and leave just one column for the
  // eight departments of the fixture.
  for (int i = 0; i < 30; ++i)
    row("PROFESOR", {{"CLAVE", QStringLiteral("Q%1").arg(i, 2, 10, QChar('0'))},
                     {"CATEGORIA", "0590"}, {"DEPARTAMEN", QStringLiteral("D%1").arg(i, 2, 10, QChar('0'))},
                     {"TITULAR_SUST", "T"}, {"ALTA_BAJA", "A"}, {"PROFACTUAL", true}});
  auto f = formtest::mostrar(new TProfesCategorDptosForm(p));
  // 38 departments: D00 … D29, then EF … zzz; the 31st (column C30) is "EF".
  EXPECT_EQ(messages().value(0),
            "Hay 38 departamentos y el cuadro tiene 31 columnas: la última columna («EF») cuenta "
            "también los departamentos que siguen.");
  int enLaUltima = 0;
  for (const QVariantMap& r : rows("TempPro2", FolderKind::Workstation))
    enLaUltima += r.value("C30").toInt();
  // The twelve teachers of kProfes less P11; the thirty added here each have a column of their
  // own.
  EXPECT_EQ(enLaUltima, 11);  // every current teacher of EF … zzz; no column past it
  f->BotonImprimir->click();
  // The printed heading of the shared column still names only its first department.
  EXPECT_EQ(rows("TempPro3", FolderKind::Workstation).value(0).value("C30").toString(), "EF");
}

// Groups teachers by the set of levels they teach directly. The counts are followed through a
// change that recounts at once and one that does not.
TEST_F(Estadisticas, LevelsTaughtDirectly) {
  auto f = formtest::mostrar(new TProfesNivelesForm(p));
  EXPECT_EQ(f->CategoriasBoxEdit->currentText(), "Profesores de Secundaria");
  f->ContarProfes();
  const QStringList campos{"IMPARTEN", "HOMBRES", "MUJERES", "TOTAL"};
  // Levels sorted and each once; a teacher without direct teaching with a level counts on the
  // empty row; a sex other than H or M counts in the total only.
  EXPECT_EQ(filas("TempPro3", campos), (QStringList{"BACH + ESO|1|0|1", "BACH|0|1|1", "|1|2|3"}));
  f->Situacion->setCurrentText("Baja");  // waits for the next change of category
  EXPECT_EQ(filas("TempPro3", campos), (QStringList{"BACH + ESO|1|0|1", "BACH|0|1|1", "|1|2|3"}));
  f->CategoriasBoxEdit->setCurrentIndex(0);
  // Index 0 stands for every category, and P05 is the only teacher on "Baja". With no sex
  // recorded, P05 appears in the total alone.
  EXPECT_EQ(filas("TempPro3", campos), QStringList{"|0|0|1"});
  f->Situacion->setCurrentText("todos");
  // The list is already at 0, and setting the same index again would signal no change, so it is
  // moved away and back to force the recount.
  f->CategoriasBoxEdit->setCurrentIndex(3);
  f->CategoriasBoxEdit->setCurrentIndex(0);
  EXPECT_EQ(filas("TempPro3", campos),
            (QStringList{"BACH + ESO|1|0|1", "BACH|0|1|1", "ESO|1|0|1", "|3|4|8"}));
  uitest::saveScreenshot(f.get(), "TProfesNivelesForm");
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"ProfNiv.TLP"});
  const QString texto = pdf("ProfNiv.TLP");
  // The totals add up the four rows: men 1+0+1+3 = 5, women 0+1+0+4 = 5, teachers 1+1+1+8 = 11.
  // The last exceeds 5 + 5 by P05.
  EXPECT_TRUE(informetest::enOrden(texto, {"Niveles Educativos y Profesores", "BACH", "1",
                                           "BACH + ESO", "ESO", "Totales", "5", "5", "11"}))
      << texto.toStdString();
}

}  // namespace
