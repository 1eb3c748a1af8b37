// The pages of governing and coordination bodies and of teaching staff and departments, built
// over a small installation whose rows each test writes.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QSet>
#include <cmath>
#include <map>

#include "EscuelaDemo.h"
#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/Listados.h"
#include "orgdoc/ContextoDoc.h"
#include "orgdoc/TDocForm.h"
#include "report/Variables.h"

namespace {

using tavtest::Instalacion;
using FolderKind = tav::common::FolderKind;
using tav::orgdoc::ContextoDoc;

// Runs the page builders that RegistrarPaginasOrganos registers and compares the scratch tables
// and warnings they leave with figures fixed by hand or worked out from the rows a test wrote. The
// fixture gives each test empty tables and one ContextoDoc; the row helpers fill the tables,
// construye finds the page and runs it on that context, and scratch reads the result back. Rows
// and settings have to be in place before construye is called. Context and messages carry over
// between builds of one test, so tests that loop over cases set or clear what matters on each
// pass. The last two tests also lay out the page templates and look for the expected text in the
// print.
const QString kTerminal = QStringLiteral("TavTerminal");

// Row writers take only the fields the pages under test depend on, so a test shows in its own body
// the data that decides its figures.
class PaginasOrganos : public Instalacion {
 protected:
  // The tables are created empty first, so a test that writes nothing to one of them still gives
  // the builder a table to open.
  void SetUp() override {
    for (const char* t :
         {"PROFESOR", "CESCOLAR", "CLASPROF", "ASIGCUR", "ASIGNOM", "DPTOS", "CARGOS", "CENTRO"})
      create(QString::fromLatin1(t));
    // One context serves every build of a test: Ajustes set for one page stay in force for the
    // next until the test assigns them again.
    doc = std::make_unique<ContextoDoc>(p);
  }

  // Builds a page through the page table, as the window does.
  void construye(const QString& pagina) {
    doc->Pagina = pagina;
    tav::orgdoc::TablaPaginas tabla;
    tav::orgdoc::RegistrarPaginasOrganos(tabla);
    // A fatal assertion here returns from construye alone, not from the test that called it; its
    // purpose is to stop before at() is asked for a page that was not registered.
    ASSERT_TRUE(tabla.contains(pagina)) << pagina.toStdString();
    tabla.at(pagina)(*doc);
  }

  // The pages write their results to the workstation folder, apart from the school's own tables,
  // so the folder kind has to be given when reading them.
  QList<QVariantMap> scratch(const QString& tabla) const {
    return rows(tabla, FolderKind::Workstation);
  }

  // The extra fields arrive by value and are completed here. CLAVE, NOMBRE and DEPARTAMEN
  // overwrite entries of the same name in them, while TITULAR_SUST is filled with "T" only when
  // the caller left it out; pass "S" to write a substitute.
  void profesor(const QString& clave, const QString& nombre, const QString& dpto,
                QVariantMap mas = {}) {
    mas[QStringLiteral("CLAVE")] = clave;
    mas[QStringLiteral("NOMBRE")] = nombre;
    mas[QStringLiteral("DEPARTAMEN")] = dpto;
    if (!mas.contains(QStringLiteral("TITULAR_SUST"))) mas[QStringLiteral("TITULAR_SUST")] = "T";
    row(QStringLiteral("PROFESOR"), mas);
  }
  void departamento(const QString& codigo, const QString& nombre) {
    row(QStringLiteral("DPTOS"), {{"CODIGO", codigo}, {"DPTO", nombre}});
  }
  void asignatura(const QString& cod, const QString& tipo) {
    row(QStringLiteral("ASIGNOM"),
        {{"COD", cod}, {"ASIGNATURA", "Materia " + cod}, {"TIPO", tipo}});
  }
  // The joined key is level, course and subject without separators: "ESO", "1" and "MA" give
  // "ESO1MA". The expected figures of page 19 look departments up by that same key.
  void plan(const QString& nivel, const QString& curso, const QString& asig, const QString& dpto) {
    row(QStringLiteral("ASIGCUR"), {{"CODASIG", asig},
                                    {"COD_DPTO", dpto},
                                    {"NIV_CUR", nivel + curso},
                                    {"NIVCURASIG", nivel + curso + asig}});
  }

  // A timetable entry: teacher, day, period, subject, level, course, kind of period, sessions.
  struct Clase {
    // Day and period reach the table only inside the key that clase composes; they have no field
    // of their own. Sessions may be fractional, which is what exercises the rounding on the pages.
    QString clave;
    int dia, hora;
    QString asig, nivel, curso, grupodoc;
    double sesiones;
  };
  // Day and period are padded with blanks to two characters after the teacher's code, so P1 on day
  // 1, period 2 gets "P1 1 2". A key given by the caller is stored as it stands, and dia and hora
  // are then ignored.
  void clase(const Clase& c, const QString& claveDH = {}) {
    row(QStringLiteral("CLASPROF"),
        {{"CLAVE", c.clave},
         {"CLAVEDH", claveDH.isEmpty()
                         ? c.clave + QStringLiteral("%1%2").arg(c.dia, 2).arg(c.hora, 2)
                         : claveDH},
         {"ASIGNATURA", c.asig},
         {"NIVEL", c.nivel},
         {"CURSO", c.curso},
         {"GRUPODOC", c.grupodoc},
         {"SESIONES", c.sesiones}});
  }

  std::unique_ptr<ContextoDoc> doc;
};

// ---- page 19 ----

TEST_F(PaginasOrganos, Pagina19CuentaLasHorasDeCadaDepartamentoUnaVezPorHueco) {
  // Departments in code order: ING 1, LEN 2, MAT 3.
  departamento("MAT", "Matemáticas");
  departamento("ING", "Inglés");
  departamento("LEN", "Lengua");
  asignatura("MA", "L");
  asignatura("LE", "L");
  asignatura("IN", "L");
  asignatura("FR", "L");  // in no course of the plan
  asignatura("TU", "T");  // not a teaching subject
  plan("ESO", "1", "MA", "MAT");
  plan("ESO", "1", "LE", "LEN");
  plan("ESO", "2", "IN", "ING");
  plan("ESO", "2", "MA", "MAT");
  // Stored out of code order, so that the record number is not the position in the list.
  profesor("P3", "Carmen Ruiz", "ING");
  profesor("P1", "Ana López", "MAT");
  profesor("P9", "Sustituto Pérez", "MAT", {{"TITULAR_SUST", "S"}});
  profesor("P2", "Luis Gómez", "LEN");

  // This one list is written to CLASPROF and also feeds the expected figures below, so a new entry
  // changes both sides. The literal checks, such as the 4 hours of P1 at the end, do not follow it
  // and need changing by hand.
  const QList<Clase> clases{
      {"P1", 1, 1, "MA", "ESO", "1", "DD", 1},
      {"P1", 1, 1, "MA", "ESO", "1", "DD", 1},  // a second group in the same period
      {"P1", 1, 2, "MA", "ESO", "2", "LAB", 1.5},
      {"P1", 2, 1, "LE", "ESO", "1", "DD", 2.5},
      {"P1", 2, 2, "FR", "ESO", "1", "DD", 1},   // no department: nothing
      {"P1", 3, 1, "MA", "ESO", "1", "DIR", 2},  // reduction only
      {"P1", 3, 2, "TU", "ESO", "1", "DIR", 3},  // not a teaching subject: not even reduction
      {"P1", 3, 3, "MA", "ESO", "1", "", 4},     // no kind: nothing
      {"P2", 1, 1, "LE", "ESO", "1", "CREC", 1},
      {"P2", 1, 3, "LE", "ESO", "1", "REC", 1},  // both teaching and reduction
      {"P2", 4, 4, "IN", "ESO", "2", "PPA", 1.5},
      {"P3", 5, 6, "IN", "ESO", "2", "DD", 2},
      {"P3", 5, 7, "IN", "ESO", "2", "JD", 1},
      {"P9", 1, 1, "MA", "ESO", "1", "DD", 5},  // substitute: not on the page
  };
  for (const Clase& c : clases) clase(c);

  construye("19");

  // The expected figures, from the rows above.
  const QStringList dptos{"ING", "LEN", "MAT"};
  // These are the subjects written above with type "L"; TU is missing on purpose. Keep the set in
  // step with the asignatura calls.
  const QSet<QString> lectivas{"MA", "LE", "IN", "FR"};
  // FR has no entry, so its hours find no department and are dropped from the expected teaching
  // hours.
  const std::map<QString, QString> dptoDe{
      {"ESO1MA", "MAT"}, {"ESO1LE", "LEN"}, {"ESO2IN", "ING"}, {"ESO2MA", "MAT"}};
  // Hours per teacher and department column, the column being the department's place in code order
  // counted from 1: MAT is column 3.
  std::map<QString, std::map<int, double>> hd;
  std::map<QString, double> reduc;
  std::map<QString, QSet<QString>> huecos;
  for (const Clase& c : clases) {
    // The empty kind has to be discarded here, because an empty string is contained in any text
    // and would pass both kind tests below.
    if (!lectivas.contains(c.asig) || c.grupodoc.isEmpty()) continue;
    // This is a search for a substring, not for a list item: REC is found inside CREC and so
    // counts as teaching as well as reduction. CREC does not occur in the reduction list, so it is
    // teaching only.
    if (QStringLiteral("DD, CREC, LAB, PPA").contains(c.grupodoc)) {
      const QString hueco = QStringLiteral("%1-%2").arg(c.dia).arg(c.hora);
      if (!huecos[c.clave].contains(hueco)) {
        // The period is marked as used before the department is looked up. The second P1 entry for
        // day 1, period 1 therefore adds nothing, and MAT gets 1 + 1.5 = 2.5 hours instead of 3.5.
        huecos[c.clave].insert(hueco);
        const auto d = dptoDe.find(c.nivel + c.curso + c.asig);
        if (d != dptoDe.end()) hd[c.clave][int(dptos.indexOf(d->second)) + 1] += c.sesiones;
      }
    }
    // Reduction stands outside the period check, so each entry adds its sessions even when the
    // teacher already has one in that period.
    if (QStringLiteral("DIR, JD, TTAA, OTR, REC").contains(c.grupodoc))
      reduc[c.clave] += c.sesiones;
  }

  const auto filas = scratch("TEMPP19");
  ASSERT_EQ(filas.size(), 3);
  // NUM is the teacher's record number in PROFESOR, in the order written above: P3, P1, P9, P2.
  // The substitute has no row on the page but keeps record 3, which is why P2 is 4.
  const std::map<QString, int> registro{{"P3", 1}, {"P1", 2}, {"P2", 4}};
  QStringList codigos;
  for (const auto& f : filas) {
    const QString clave = f["CODPROF"].toString();
    codigos << clave;
    SCOPED_TRACE(clave.toStdString());
    EXPECT_EQ(f["NUM"].toInt(), registro.at(clave));
    double docencia = 0;
    for (int i = 1; i <= 30; ++i) {
      const QVariant v = f[QStringLiteral("HD%1").arg(i, 2, 10, QLatin1Char('0'))];
      const double esperado = hd[clave].contains(i) ? hd[clave][i] : 0;
      EXPECT_DOUBLE_EQ(v.toDouble(), esperado) << "HD" << i;
      if (!hd[clave].contains(i)) {
        EXPECT_TRUE(v.isNull()) << "HD" << i;
      }
      // Each department is rounded before adding, with halves going to the even number. For P2,
      // 1.5 hours of ING become 2 and 2 of LEN stay 2, giving 4, while the HD columns keep the
      // unrounded hours.
      docencia += std::nearbyint(esperado);
    }
    EXPECT_DOUBLE_EQ(f["HDOCENCIA"].toDouble(), docencia);
    EXPECT_DOUBLE_EQ(f["HREDUC"].toDouble(), reduc[clave]);
  }
  // The rows come out by teacher code although the teachers were stored in another order.
  EXPECT_EQ(codigos, (QStringList{"P1", "P2", "P3"}));
  // P1: 2.5 hours of LEN and 1 + 1.5 of MAT round to 2 + 2.
  EXPECT_DOUBLE_EQ(filas[0]["HDOCENCIA"].toDouble(), 4);

  EXPECT_EQ(doc->Departamentos, dptos);
  const auto cab = scratch("TEMPP19a");
  ASSERT_EQ(cab.size(), 1);
  // The heading fields are numbered without a leading zero, D1 to D30, unlike the hour fields HD01
  // to HD30.
  EXPECT_EQ(cab[0]["D1"].toString(), "ING");
  EXPECT_EQ(cab[0]["D3"].toString(), "MAT");
  EXPECT_EQ(cab[0]["D4"].toString(), "");
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

// Two departments more than the 30 columns, with hours in the last one that fits and in the first
// that does not, so both sides of the limit are tested.
TEST_F(PaginasOrganos, Pagina19ConMasDeTreintaDepartamentosLlenaLasColumnasYAvisaDeLosDemas) {
  for (int i = 1; i <= 32; ++i)
    departamento(QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0')),
                 QStringLiteral("Departamento %1").arg(i));
  asignatura("A", "L");
  asignatura("B", "L");
  plan("ESO", "1", "A", "D30");
  plan("ESO", "1", "B", "D31");
  profesor("P1", "Ana", "D30");
  clase({"P1", 1, 1, "A", "ESO", "1", "DD", 2});
  clase({"P1", 1, 2, "B", "ESO", "1", "DD", 3});

  construye("19");

  // The context keeps the full list of 32; the limit of 30 applies to the columns of the tables.
  EXPECT_EQ(doc->Departamentos.size(), 32);
  const auto f = scratch("TEMPP19");
  ASSERT_EQ(f.size(), 1);
  EXPECT_DOUBLE_EQ(f[0]["HD30"].toDouble(), 2);
  // The 3 hours of D31 have no column and are left out of the total too: 2, not 5.
  EXPECT_DOUBLE_EQ(f[0]["HDOCENCIA"].toDouble(), 2);
  const auto cab = scratch("TEMPP19a");
  ASSERT_EQ(cab.size(), 1);
  EXPECT_EQ(cab[0]["D30"].toString(), "D30");
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("D31 Departamento 31"));
  EXPECT_TRUE(messages()[0].contains("D32 Departamento 32"));
  // D30 fills the last column, so naming it in the warning would mean the limit is off by one.
  EXPECT_FALSE(messages()[0].contains("D30 Departamento 30"));
}

// A timetable key whose day or period is not a number cannot be placed in the week: the entry
// is left out and named, and the rest of the page is built.
TEST_F(PaginasOrganos, ClaseConClaveIlegibleSeOmiteYSeNombra) {
  departamento("MAT", "Matemáticas");
  asignatura("MA", "L");
  plan("ESO", "1", "MA", "MAT");
  profesor("P1", "Ana", "MAT");
  clase({"P1", 1, 1, "MA", "ESO", "1", "DD", 2});
  // After the code P1 the day part reads " x", which is not a number; the next entry has nothing
  // at all after the code. Their 5 and 7 hours differ from each other and from the good 2, so a
  // wrong total of 7, 9 or 14 shows which one slipped in.
  clase({"P1", 0, 0, "MA", "ESO", "1", "DD", 5}, QStringLiteral("P1 x 2"));
  clase({"P1", 0, 0, "MA", "ESO", "1", "DD", 7}, QStringLiteral("P1"));

  for (const QString& pagina : {QStringLiteral("19"), QStringLiteral("21")}) {
    SCOPED_TRACE(pagina.toStdString());
    // Without this, the warning of page 19 would still be there when page 21 is checked, and the
    // count of one message would fail.
    sink->messages.clear();
    ASSERT_NO_THROW(construye(pagina));
    if (pagina == QLatin1String("19")) {
      EXPECT_DOUBLE_EQ(scratch("TEMPP19")[0]["HD01"].toDouble(), 2);
    } else {
      EXPECT_DOUBLE_EQ(scratch("TEMPP21A")[0]["HMATDEP"].toDouble(), 2);
      EXPECT_DOUBLE_EQ(scratch("TEMPP21")[0]["TOTHMATDEP"].toDouble(), 2);
    }
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains("«P1 x 2»"));
    EXPECT_TRUE(messages()[0].contains("«P1»"));
    // Both entries are named in a single message, each with its teacher, hence two mentions.
    EXPECT_EQ(messages()[0].count("profesor P1"), 2);
  }
}

// ---- pages 21, 22, 23 ----

TEST_F(PaginasOrganos, Pagina21ReparteHorasDentroYFueraDelDepartamento) {
  departamento("MAT", "Matemáticas");
  departamento("FIS", "Física");
  asignatura("MA", "L");
  asignatura("FI", "L");
  plan("ESO", "1", "MA", "MAT");
  plan("ESO", "1", "FI", "FIS");
  profesor("P1", "Ana", "MAT",
           {{"JDEPARTAM", true}, {"LUNESCC", 1.5}, {"MARTESCC", 2.5}, {"TOTALO", 3.75}});
  profesor("P2", "Luis", "MAT", {{"JDEPARTAM", true}});  // the later head is the one named
  profesor("P3", "Eva", "FIS");
  clase({"P1", 1, 1, "MA", "ESO", "1", "DD", 1.5});
  clase({"P1", 1, 2, "FI", "ESO", "1", "DD", 2});
  clase({"P1", 1, 3, "FI", "ESO", "1", "DD", 1});
  // The plan has MA for course 1 only, so these 4 hours must show up neither as the department's
  // own nor as another's; P1 stays at 1.5 and 3.
  clase({"P1", 1, 4, "MA", "ESO", "2", "DD", 4});  // no plan row: nowhere
  clase({"P3", 2, 1, "FI", "ESO", "1", "DD", 3});

  construye("21");

  const auto dptos = scratch("TEMPP21");
  ASSERT_EQ(dptos.size(), 2);
  QVariantMap mat, fis;
  // The rows are found by code, so this test does not depend on the order of the departments.
  for (const auto& d : dptos) {
    if (d["CODIGO"].toString() == "MAT") mat = d;
    if (d["CODIGO"].toString() == "FIS") fis = d;
  }
  EXPECT_EQ(mat["JEFE"].toString(), "Luis");
  EXPECT_EQ(fis["JEFE"].toString(), "");
  // The department total is rounded, while the teacher's own row in TEMPP21A keeps 1.5.
  EXPECT_DOUBLE_EQ(mat["TOTHMATDEP"].toDouble(), 2);  // 1.5 rounds to 2
  EXPECT_DOUBLE_EQ(fis["TOTHMATDEP"].toDouble(), 3);
  EXPECT_DOUBLE_EQ(fis["TOTHMATNOD"].toDouble(), 3);  // P1's 2 + 1 hours of FI

  const auto a = scratch("TEMPP21A");
  int deMat = 0, deFis = 0;
  for (const auto& f : a) {
    deMat += f["DEPART"].toString() == "MAT";
    deFis += f["DEPART"].toString() == "FIS";
  }
  // Each department has 15 rows whatever its staff: MAT has two teachers and FIS one, and the rest
  // are blank filler. A test that lists teachers has to drop the blanks first.
  EXPECT_EQ(deMat, 15);
  EXPECT_EQ(deFis, 15);
  ASSERT_GE(a.size(), 3);
  EXPECT_EQ(a[0]["CODPROF"].toString(), "P1");
  EXPECT_EQ(a[0]["MATDEP"].toString(), "MA,");
  EXPECT_DOUBLE_EQ(a[0]["HMATDEP"].toDouble(), 1.5);
  // P1 has two FI classes, yet the subject is listed once and its hours are added: 2 + 1 = 3.
  EXPECT_EQ(a[0]["MATNODEP"].toString(), "FI,");
  EXPECT_DOUBLE_EQ(a[0]["HMATNODEP"].toDouble(), 3);
  EXPECT_EQ(a[0]["HREDUC"].toInt(), 4);  // 2 + 2, halves to even
  EXPECT_EQ(a[0]["HCOMPL"].toInt(), 3);

  const auto b = scratch("TEMPP21B");
  ASSERT_FALSE(b.isEmpty());
  // This table is grouped by the department that owns the subject, not by the teacher's: P1 of MAT
  // appears under FIS for the FI classes, with MAT kept in DEPARTPROF.
  EXPECT_EQ(b[0]["DEPART"].toString(), "FIS");
  EXPECT_EQ(b[0]["CODPROF"].toString(), "P1");
  EXPECT_EQ(b[0]["DEPARTPROF"].toString(), "MAT");
  EXPECT_EQ(b[0]["MAT"].toString(), "FI,");
  EXPECT_DOUBLE_EQ(b[0]["HMAT"].toDouble(), 3);
  int bFis = 0;
  for (const auto& f : b) bFis += f["DEPART"].toString() == "FIS";
  // Filled up with blank rows like the teacher list, but to 10 per department; one of them is P1.
  EXPECT_EQ(bFis, 10);
}

TEST_F(PaginasOrganos, Paginas22Y23TomanSusDepartamentosDeLosAjustes) {
  departamento("ORI", "Orientación");
  departamento("O'R", "Con comilla");
  departamento("ADM", "Administración");
  departamento("INF", "Informática");
  profesor("P1", "Ana", "ADM");
  profesor("P2", "Luis", "ORI");

  struct Caso {
    const char* pagina;
    QString orientacion, familias;
    QStringList esperados;
  };
  // Page 23 takes its department from Orientacion and page 22 from the comma-separated
  // FamiliaProfesional, with blanks around the codes ignored. An unknown code or an empty setting
  // selects no department rather than all of them. The result follows code order, not the order of
  // the setting: "INF, ADM" gives ADM, INF.
  const Caso casos[] = {
      {"23", "ORI", "", {"ORI"}},
      {"23", "O'R", "", {"O'R"}},  // a quote in a setting is a value, not filter text
      {"23", "XXX", "", {}},
      {"22", "", "INF, ADM", {"ADM", "INF"}},
      {"22", "", "ADM", {"ADM"}},
      {"22", "", "", {}},
      {"21", "", "", {"ADM", "INF", "O'R", "ORI"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.pagina) + " " + c.orientacion.toStdString() + "/" +
                 c.familias.toStdString());
    // Both settings are assigned on every pass, empty ones included, because the context still
    // holds those of the previous case.
    doc->Ajustes.Orientacion = c.orientacion;
    doc->Ajustes.FamiliaProfesional = c.familias;
    construye(QString::fromLatin1(c.pagina));
    EXPECT_EQ(column("TEMPP21", "CODIGO", FolderKind::Workstation), c.esperados);
    // Every titular teacher has a row, whatever the page.
    QStringList profes = column("TEMPP21A", "CODPROF", FolderKind::Workstation);
    // Blank filler rows have an empty code. What remains must be both teachers, even when the page
    // lists neither of their departments.
    profes.removeAll(QString());
    EXPECT_EQ(profes, (QStringList{"P1", "P2"}));
  }
}

// ---- page 21B ----

TEST_F(PaginasOrganos, Pagina21BListaCadaMateriaDeCadaTitularUnaVez) {
  departamento("MAT", "Matemáticas");
  asignatura("MA", "L");
  asignatura("ES", "L");
  plan("ESO", "1", "MA", "MAT");
  profesor("P1", "Ana", "MAT");
  profesor("P9", "Sustituto", "MAT", {{"TITULAR_SUST", "S"}});
  clase({"P1", 1, 1, "MA", "ESO", "1", "DD", 1});
  clase({"P1", 1, 2, "MA", "ESO", "1", "DD", 1});
  // ES exists as a subject but no course of the plan has it, so it gives no row. With the repeated
  // MA and the substitute's class also out, one row is left of four classes.
  clase({"P1", 1, 3, "ES", "ESO", "1", "DD", 1});  // not in the plan
  clase({"P9", 1, 1, "MA", "ESO", "1", "DD", 1});

  construye("21B");

  EXPECT_EQ(column("TMPP21B", "CODIGO", FolderKind::Workstation), QStringList{"MAT"});
  const auto m = scratch("TMPP21BA");
  ASSERT_EQ(m.size(), 1);
  EXPECT_EQ(m[0]["DEPART"].toString(), "MAT");
  EXPECT_EQ(m[0]["NUM"].toInt(), 1);
  EXPECT_EQ(m[0]["CODMAT"].toString(), "MA");
  EXPECT_EQ(m[0]["MATERIA"].toString(), "Materia MA");
}

// ---- page 1 ----

TEST_F(PaginasOrganos, Pagina1SinDirectorDejaLasFechasVaciasYAvisaDeLosNombresQueNoCaben) {
  profesor("P1", "Ana", "MAT");
  profesor("P2", "Luis", "MAT");
  profesor("P9", "Sustituto", "MAT", {{"TITULAR_SUST", "S"}});
  // Twelve names for ten fields: the last two must go to the warning instead of the table.
  for (int i = 1; i <= 12; ++i)
    row("CESCOLAR",
        {{"TIPO", "Repr. Profesores"}, {"NOMBRE", QStringLiteral("Profesor %1").arg(i)}});
  // One member can fill two places: this one goes to the parents' fields and, through the
  // committee mark, to CE_COMECO1.
  row("CESCOLAR", {{"TIPO", "Repr. Padres"}, {"NOMBRE", "Madre 1"}, {"C_ECONOMIC", true}});
  row("CESCOLAR", {{"TIPO", "Repr. Padres"}, {"NOMBRE", "Padre 2"}});
  // The type is compared with its exact case. This row matches no group, so the name appears
  // neither in the fields nor among those that did not fit.
  row("CESCOLAR", {{"TIPO", "repr. padres"}, {"NOMBRE", "Nadie"}});
  row("CESCOLAR", {{"TIPO", "Repr. Municipal"}, {"NOMBRE", "Concejal"}});
  // The sixth pupil exceeds two limits of five, as representative and as member of the discipline
  // committee, and has to be reported for each.
  for (int i = 1; i <= 6; ++i)
    row("CESCOLAR", {{"TIPO", "Repr. Alumnos"},
                     {"NOMBRE", QStringLiteral("Alumno %1").arg(i)},
                     {"C_DISCIPLI", true}});

  construye("1");

  const auto t = scratch("TempCent");
  ASSERT_EQ(t.size(), 1);
  const QVariantMap& f = t[0];
  // A blank date may be read back as null or as an invalid date, and both count as empty.
  EXPECT_TRUE(f["DTOR_DESDE"].isNull() || !f["DTOR_DESDE"].toDate().isValid());
  EXPECT_TRUE(f["DTOR_HASTA"].isNull() || !f["DTOR_HASTA"].toDate().isValid());
  EXPECT_EQ(f["NUM_PROFES"].toInt(), 2);
  EXPECT_EQ(f["CE_AYUNT"].toString(), "Concejal");
  for (int i = 1; i <= 10; ++i)
    EXPECT_EQ(f[QStringLiteral("CE_PROF%1").arg(i)].toString(),
              QStringLiteral("Profesor %1").arg(i));
  EXPECT_EQ(f["CE_PADR1"].toString(), "Madre 1");
  EXPECT_EQ(f["CE_PADR2"].toString(), "Padre 2");
  EXPECT_EQ(f["CE_PADR3"].toString(), "");
  EXPECT_EQ(f["CE_COMECO1"].toString(), "Madre 1");
  EXPECT_EQ(f["CE_ALUM5"].toString(), "Alumno 5");
  EXPECT_EQ(f["CE_COMDIS5"].toString(), "Alumno 5");

  // The names left out of the different groups are gathered in one message, not one per group.
  ASSERT_EQ(messages().size(), 1);
  const QString aviso = messages()[0];
  EXPECT_TRUE(aviso.contains("Profesor 11, Profesor 12")) << aviso.toStdString();
  EXPECT_TRUE(aviso.contains("Repr. Alumnos (caben 5): Alumno 6")) << aviso.toStdString();
  EXPECT_TRUE(aviso.contains("disciplina (caben 5): Alumno 6")) << aviso.toStdString();
  EXPECT_FALSE(aviso.contains("Profesor 10")) << aviso.toStdString();
  EXPECT_FALSE(aviso.contains("Nadie")) << aviso.toStdString();
}

// Counterpart of the previous test: the appointment date goes to DTOR_DESDE and the end date to
// DTOR_HASTA, and with every name fitting there is no warning.
TEST_F(PaginasOrganos, Pagina1ConDirectorGuardaSusFechas) {
  row("CESCOLAR", {{"TIPO", "Director/a"},
                   {"NOMBRE", "Directora"},
                   {"NOMBRAMIEN", QDate(2022, 7, 1)},
                   {"CESE", QDate(2026, 6, 30)}});
  construye("1");
  const auto t = scratch("TempCent");
  ASSERT_EQ(t.size(), 1);
  EXPECT_EQ(t[0]["DTOR_DESDE"].toDate(), QDate(2022, 7, 1));
  EXPECT_EQ(t[0]["DTOR_HASTA"].toDate(), QDate(2026, 6, 30));
  EXPECT_TRUE(messages().isEmpty());
}

// ---- pages 1B, 1C, 1D ----

TEST_F(PaginasOrganos, PaginasDeCoordinacionListanJefesTutoresYCargosDeLosTitulares) {
  departamento("MAT", "Matemáticas");
  row("CARGOS", {{"CODIGO", "TIC"}, {"CARGO", "Coordinador TIC"}});
  profesor("P1", "Ana", "MAT", {{"JDEPARTAM", true}, {"OTR_CARGO", true}, {"OTR_COORD", "TIC"}});
  // Department XXX is not in DPTOS, which the pages treat differently: 1B leaves the name blank,
  // while 1C shows the code itself.
  profesor("P2", "Luis", "XXX",
           {{"JDEPARTAM", true},
            {"TNCG", "DESO  1  A"},
            {"TURNOTUT", "D"},
            {"NIVELTUT", "ESO"},
            {"CURSOTUT", "1"},
            {"GRUPOTUT", "A"}});
  // Head and tutor, but a substitute, so counted on neither page; otherwise 1B would have three
  // rows and 1C two.
  profesor("P9", "Sustituto", "MAT",
           {{"TITULAR_SUST", "S"}, {"JDEPARTAM", true}, {"TNCG", "DESO  2  A"}});

  construye("1B");
  const auto jd = scratch("Temp_JD");
  ASSERT_EQ(jd.size(), 2);
  EXPECT_EQ(jd[0]["DPTO"].toString(), "Matemáticas");
  EXPECT_EQ(jd[1]["DPTO"].toString(), "");  // department missing from the list
  EXPECT_EQ(jd[1]["NOMBRE"].toString(), "Luis");

  construye("1C");
  const auto tut = scratch("Temp_Tut");
  ASSERT_EQ(tut.size(), 1);
  EXPECT_EQ(tut[0]["NOMBRE"].toString(), "Luis");
  EXPECT_EQ(tut[0]["NIVEL"].toString(), "ESO");
  EXPECT_EQ(tut[0]["GRUPO"].toString(), "A");
  EXPECT_EQ(tut[0]["DPTO"].toString(), "XXX");

  construye("1D");
  const auto car = scratch("Temp_Car");
  ASSERT_EQ(car.size(), 1);
  // The teacher's row holds the code TIC; the page prints the name that CARGOS gives for it.
  EXPECT_EQ(car[0]["CARGO"].toString(), "Coordinador TIC");
  EXPECT_EQ(car[0]["NOMBRE"].toString(), "Ana");

  // A new build starts from an empty table.
  QFile::remove(path("PROFESOR"));
  // The earlier 1B build left two rows in Temp_JD. With no teachers stored, finding it empty shows
  // that the build cleared them.
  create("PROFESOR");
  construye("1B");
  EXPECT_TRUE(scratch("Temp_JD").isEmpty());
}

// ---- printed ----

TEST_F(PaginasOrganos, Pagina19SeImprimeConSusDepartamentosYHoras) {
  row("CENTRO", {{"NOMBRE", "IES Los Olivos"}, {"CURSOACAD", "2025-2026"}});
  departamento("MAT", "Matemáticas");
  departamento("LEN", "Lengua");
  asignatura("MA", "L");
  plan("ESO", "1", "MA", "MAT");
  profesor("P1", "Ana López", "MAT", {{"CATEGORIA", "PES"}});
  clase({"P1", 1, 1, "MA", "ESO", "1", "DD", 3});
  clase({"P1", 1, 2, "MA", "ESO", "1", "DIR", 2});
  construye("19");

  const QString plantilla = QStringLiteral("DOC19.TDO");
  ASSERT_TRUE(
      QFile::copy(tavtest::kProgramaConstruido + "/" + plantilla, p.PathPrograma + plantilla));
  // The document's report variables are prepared before the layout and kept in a named object, so
  // they last until the test ends and are there while GeneraInforme runs.
  const auto cursos = tav::orgdoc::VariablesDelDoc(p.Ano);
  const QString texto =
      informetest::textoPdf(tav::common::GeneraInforme(p, p.PathPrograma + plantilla));
  // The order matters. The closing figures are the 3 hours under MAT, the teaching total of 3 and
  // the 2 hours of reduction from the DIR entry; the MAT before them is the teacher's department.
  EXPECT_TRUE(informetest::enOrden(
      texto, {"Página 19", "IES Los Olivos", "Curso 2025/2026", "CUADRO GENERAL DEL PROFESORADO",
              "LEN", "MAT", "Ana López", "PES", "MAT", "3", "3", "2"}));
}

// ---- the demonstration school ----

class PaginasOrganosDemo : public tavtest::EscuelaDemoTest {};

// Every page of the group is built from the demonstration school and printed: its main table
// has rows, the template lays out over them, and the build has nothing to warn about.
TEST_F(PaginasOrganosDemo, CadaPaginaSeConstruyeYSeImprime) {
  auto p = contexto();
  const auto cursos = tav::orgdoc::VariablesDelDoc(p->Ano);
  ContextoDoc doc(*p);
  tav::orgdoc::TablaPaginas tabla;
  tav::orgdoc::RegistrarPaginasOrganos(tabla);
  // Each page is paired with the table that must have rows. For 21B that is the list of subjects,
  // TMPP21BA, not the list of departments, TMPP21B.
  const std::pair<const char*, const char*> paginas[] = {
      {"1", "TempCent"}, {"1B", "Temp_JD"}, {"1C", "Temp_Tut"}, {"1D", "Temp_Car"},
      {"19", "TEMPP19"}, {"21", "TEMPP21"}, {"21B", "TMPP21BA"}};
  for (const auto& [pagina, principal] : paginas) {
    SCOPED_TRACE(pagina);
    doc.Pagina = QString::fromLatin1(pagina);
    tabla.at(doc.Pagina)(doc);
    EXPECT_FALSE(
        tavtest::rowsOf(QDir(p->PathTerminal).filePath(QString::fromLatin1(principal) + ".DBF"))
            .isEmpty());
    const auto informe =
        tav::common::GeneraInforme(*p, p->PathPrograma + "DOC" + doc.Pagina + ".TDO");
    const QString texto = informetest::textoPdf(informe);
    EXPECT_TRUE(texto.contains("Página " + doc.Pagina)) << texto.toStdString();
  }
  // One context went through all seven pages, so the list that page 19 fills has to survive the
  // builds of 21 and 21B.
  EXPECT_FALSE(doc.Departamentos.isEmpty());
  QStringList avisos;
  // Warnings pile up over the whole loop and are checked once, so a failure prints all of them
  // together.
  for (const auto& m : sink.messages) avisos << m.text;
  EXPECT_TRUE(avisos.isEmpty()) << avisos.join('\n').toStdString();
}

}  // namespace
