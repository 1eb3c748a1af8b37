// The previous year's results pages: counts of the page tables against the raw rows of the
// previous year, the refusal when no previous year is recorded, one rule for a pupil failed in
// June with no September grade, and a page laid out through its template.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <map>

#include "BuildFolders.h"
#include "EscuelaDemo.h"
#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/AnosEscolares.h"
#include "common/DocIni.h"
#include "common/Listados.h"
#include "common/TableSchema.h"
#include "dbf/Table.h"
#include "orgdoc/ContextoDoc.h"
#include "orgdoc/TDocForm.h"
#include "report/Variables.h"
#include "orgdoc/Doc_acad.h"

namespace {

using tav::common::FolderKind;
using tav::orgdoc::ContextoDoc;

const QString kCarpetaAnterior = QStringLiteral("C:\\TAV\\A2024");

// An installation of school year 2025 whose year 2024 is recorded in CONFIGUR, with that year's
// pupils, grades and promotion decisions written by the test.
class AnoAnterior : public tavtest::InstalacionTemporal {
 public:
  AnoAnterior() {
    carpeta = p.Raiz.hostPath(kCarpetaAnterior, tav::core::InstallRoot::Parents::Create);
    QDir().mkpath(carpeta);
    registrarCurso(2024, QStringLiteral("A"), kCarpetaAnterior);
    static const auto tablas = tav::common::loadTableSchemas();
    for (const char* t : {"ALUMNOS", "ALUMNOT", "ALUMOBS", "EVALUACI", "NOTAS", "ASIGNOM"})
      tav::dbf::Table::create(
          anterior(t),
          tav::common::findTable(tablas, QString::fromLatin1(t), FolderKind::Data)->def);
  }

  QString anterior(const char* tabla) const {
    return QDir(carpeta).filePath(QString::fromLatin1(tabla) + QStringLiteral(".DBF"));
  }
  void fila(const char* tabla, const QVariantMap& valores) const {
    auto t = tav::dbf::Table::open(anterior(tabla));
    auto r = t->blank();
    for (auto it = valores.begin(); it != valores.end(); ++it) r.setValue(it.key(), it.value());
    t->append(r);
  }

  // The final ordinary ("F") and extraordinary ("E") evaluations of a level, and its grades:
  // I fails; S, B and N pass.
  void nivel(const QString& nivel) const {
    for (const auto& [clave, tipo] : {std::pair{"F", "O"}, std::pair{"E", "E"}})
      fila("EVALUACI", {{"CLAVE", clave},
                        {"TIPO", tipo},
                        {"NIVEL", nivel},
                        {"NIVELCLAVE", nivel.leftJustified(5) + clave}});
    for (const auto& [codigo, aprueba] :
         {std::pair{"I", false}, std::pair{"S", true}, std::pair{"B", true}, std::pair{"N", true}})
      fila("NOTAS", {{"CLAVE", codigo},
                     {"APROBADA", aprueba},
                     {"NIVEL", nivel},
                     {"TIPO", "1"},
                     {"NIVTIP", nivel + "1"},
                     {"NIVTIPCLAV", nivel + "1" + codigo}});
  }
  void alumno(const QString& exped, const QString& nivel, const QString& curso,
              const QString& turno = QStringLiteral("D"), const QString& opcion = {}) const {
    fila("ALUMNOS", {{"EXPED", exped},
                     {"NIVEL", nivel},
                     {"CURSO", curso},
                     {"TURNO", turno},
                     {"OPCION", opcion}});
  }
  // One grade row per character of `codigos` (a blank: a row with no grade), subjects A1, A2...
  void notas(const QString& exped, const QString& eval, const QString& codigos,
             const QStringList& asignaturas = {}) const {
    for (int i = 0; i < codigos.size(); ++i)
      fila("ALUMNOT", {{"EXPEDEVAL", exped.leftJustified(6) + eval},
                       {"EXPED", exped},
                       {"ASIG", asignaturas.value(i, QStringLiteral("A%1").arg(i + 1))},
                       {"NOT1", codigos.mid(i, 1).trimmed()}});
  }
  void promocion(const QString& exped, const QString& eval, const QString& decision) const {
    fila("ALUMOBS",
         {{"EXPEDEVAL", exped.leftJustified(6) + eval}, {"EXPED", exped}, {"PROMO", decision}});
  }

  // The context as the window prepares it: the previous year's folder looked up in CONFIGUR,
  // that year's settings at their defaults.
  ContextoDoc contexto(const QString& pagina) {
    ContextoDoc c(p);
    c.Pagina = pagina;
    c.AnoAnterior = p.Ano - 1;
    for (const auto& a : tav::common::AnosDelCentro(p))
      if (a.Ano == p.Ano - 1) c.PathAnterior = a.Carpeta;
    tav::orgdoc::AjustesDoc& a = c.AjustesAnterior;
    a.ESO = "ESO";
    a.BUP = "BUP";
    a.COU = "COU";
    a.BachCN = "BCNS";
    a.BachCS = "BHCS";
    a.BachAR = "BARTE";
    a.BachTE = "BTECN";
    return c;
  }
  static void construye(ContextoDoc& c) { tav::orgdoc::PaginasDoc().at(c.Pagina)(c); }

  QList<QVariantMap> pagina(const QString& tabla) const {
    return rows(tabla, FolderKind::Workstation);
  }
  // The page's row whose `campo` is `clave`.
  QVariantMap filaDe(const QString& tabla, const QString& campo, const QString& clave) const {
    for (const QVariantMap& f : pagina(tabla))
      if (f.value(campo).toString() == clave) return f;
    ADD_FAILURE() << "sin fila " << clave.toStdString() << " en " << tabla.toStdString();
    return {};
  }

  QString carpeta;
};

class PaginasResultadosTest : public ::testing::Test, public AnoAnterior {};

// ---- page 14A ----

struct AlumnoEso {
  const char *exped, *curso, *notas, *decision;  // decision nullptr: no ALUMOBS row
};
const AlumnoEso kAlumnosEso[] = {
    {"1", "1", "SSBN", "S"},   // everything passed
    {"2", "1", "SIIB", "L"},   // two failed, promoted by law
    {"3", "1", "IIIII", "N"},  // repeats
    {"4", "1", "ISS", "S"},
    {"5", "2", "   ", "S"},     // no grade given yet: promoted, in no failure column
    {"6", "2", "SS", nullptr},  // no decision: left during the year
    {"7", "2", "", "S"},        // no June grade row at all: not on the page
    {"8", "3", "IIIS", "D"},    // to diversification
    {"9", "3", "iIIIS", "G"},   // a code in lower case fails as well
    {"10", "3", "IIIIS", "S"},
    {"11", "3", "IIS", "2"},
    {"12", "4", "SXS", "S"},  // a code the level does not have cannot pass
    {"13", "4", "SS", "X"},   // an unknown decision: evaluated, nothing else
};

// What page 14A should hold, counted here from the rows just written to the previous year.
std::map<QString, QMap<QString, int>> CuentaEsoDesdeFilas(const AnoAnterior& a) {
  QSet<QString> aprueban;
  for (const QVariantMap& n : tavtest::rowsOf(a.anterior("NOTAS")))
    if (n["NIVTIP"] == "ESO1" && n["APROBADA"].toBool()) aprueban << n["CLAVE"].toString();
  std::map<QString, QMap<QString, int>> cuentas;
  for (const QVariantMap& al : tavtest::rowsOf(a.anterior("ALUMNOS"))) {
    if (al["NIVEL"] != "ESO") continue;
    const QString clave = al["EXPED"].toString().leftJustified(6) + "F";
    int filas = 0, suspensas = 0, aprobadas = 0;
    for (const QVariantMap& n : tavtest::rowsOf(a.anterior("ALUMNOT"))) {
      if (n["EXPEDEVAL"] != clave) continue;
      ++filas;
      const QString nota = n["NOT1"].toString().toUpper();
      if (nota.isEmpty()) continue;
      (aprueban.contains(nota) ? aprobadas : suspensas)++;
    }
    if (filas == 0) continue;
    QString decision;
    for (const QVariantMap& o : tavtest::rowsOf(a.anterior("ALUMOBS")))
      if (o["EXPEDEVAL"] == clave) decision = o["PROMO"].toString();
    QMap<QString, int>& c = cuentas[al["CURSO"].toString()];
    c["MATRICUL"]++;
    if (decision == "S" || decision == "L") {
      if (suspensas > 0 || aprobadas > 0)
        c[suspensas >= 4 ? QString("SUSP_4MAS") : QString("SUSP_%1").arg(suspensas)]++;
      c["PROMOCIO"]++;
      c["PROMO_LEY"] += decision == "L";
    }
    c["REP_SIN_D"] += decision == "N" || decision == "2";
    c["DIVERSIF"] += decision == "D";
    c["GSOCIAL"] += decision == "G";
    c["BAJAS"] += decision.isEmpty();
    c["TOTAL"] += !decision.isEmpty();
  }
  return cuentas;
}

void EscribeAlumnosEso(const AnoAnterior& a) {
  a.nivel("ESO");
  for (const AlumnoEso& al : kAlumnosEso) {
    a.alumno(al.exped, "ESO", al.curso);
    a.notas(al.exped, "F", al.notas);
    if (al.decision) a.promocion(al.exped, "F", al.decision);
  }
  // Rows of other evaluations and levels are not the page's.
  a.promocion("6", "1", "S");
  a.notas("7", "1", "SS");
  a.nivel("BCNS");
  a.alumno("20", "BCNS", "1");
  a.notas("20", "F", "S");
  a.promocion("20", "F", "S");
}

const char* const kCamposEso[] = {"MATRICUL",  "SUSP_0",   "SUSP_1",    "SUSP_2",    "SUSP_3",
                                  "SUSP_4MAS", "PROMOCIO", "PROMO_LEY", "REP_SIN_D", "DIVERSIF",
                                  "GSOCIAL",   "BAJAS",    "TOTAL"};

TEST_F(PaginasResultadosTest, Pagina14ACuentaLosAlumnosDelCursoAnteriorPorCurso) {
  EscribeAlumnosEso(*this);
  ContextoDoc c = contexto("14A");
  construye(c);
  EXPECT_FALSE(c.Rechazada);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();

  const auto esperadas = CuentaEsoDesdeFilas(*this);
  const QList<QVariantMap> filas = pagina("DOC14A");
  ASSERT_EQ(filas.size(), int(esperadas.size()));
  for (const auto& [curso, cuentas] : esperadas) {
    const QVariantMap f = filaDe("DOC14A", "NIVCUR", "ESO  " + curso);
    EXPECT_EQ(f["NIVEL"], "ESO");
    EXPECT_EQ(f["CURSO"], curso);
    EXPECT_EQ(f["VIRTUAL"], "LOGSE");
    for (const char* campo : kCamposEso)
      EXPECT_EQ(f[campo].toInt(), cuentas.value(campo))
          << "curso " << curso.toStdString() << " " << campo;
  }
  // A few of them spelt out, so that the count above cannot drift with the page.
  const QVariantMap segundo = filaDe("DOC14A", "NIVCUR", "ESO  2");
  EXPECT_EQ(segundo["MATRICUL"].toInt(), 2);
  EXPECT_EQ(segundo["BAJAS"].toInt(), 1);
  EXPECT_EQ(segundo["PROMOCIO"].toInt(), 1);
  EXPECT_EQ(segundo["SUSP_0"].toInt(), 0);
  const QVariantMap tercero = filaDe("DOC14A", "NIVCUR", "ESO  3");
  EXPECT_EQ(tercero["SUSP_4MAS"].toInt(), 1);
  EXPECT_EQ(tercero["GSOCIAL"].toInt(), 1);
  EXPECT_EQ(filaDe("DOC14A", "NIVCUR", "ESO  4")["SUSP_1"].toInt(), 1);
}

// The page's template laid out over the tables of the installation, as text; a copy of the PDF
// is left in the build's screenshots folder for the eye.
QString imprime(const AnoAnterior& a, const QString& codigo) {
  const QString plantilla = "DOC" + codigo + ".TDO";
  QFile::remove(a.p.PathPrograma + plantilla);
  EXPECT_TRUE(
      QFile::copy(tavtest::kProgramaConstruido + '/' + plantilla, a.p.PathPrograma + plantilla));
  const auto cursos = tav::orgdoc::VariablesDelDoc(a.p.Ano);
  const auto doc = tav::common::GeneraInforme(a.p, a.p.PathPrograma + plantilla);
  QDir().mkpath(tavtest::binaryDir() + "/screenshots");
  tav::report::exportPdf(doc, tavtest::binaryDir() + "/screenshots/" + plantilla + ".pdf");
  return informetest::textoPdf(doc);
}

TEST_F(PaginasResultadosTest, UnaPaginaSeImprimeConSusCuentas) {
  EscribeAlumnosEso(*this);
  create("CENTRO");
  row("CENTRO", {{"NOMBRE", "IES Los Olivos"}, {"CURSOACAD", "2025-2026"}});
  ContextoDoc c = contexto("14A");
  construye(c);

  const QString texto = imprime(*this, "14A");
  EXPECT_TRUE(informetest::enOrden(
      texto, {"IES Los Olivos", "Página 14A", "CURSO ANTERIOR", "Curso 2025/2026",
              "Resultados del curso 2024/2025", "Promocionan", "No promocionan", "1º ESO", "2º ESO",
              "3º ESO", "4º ESO", "TOTAL"}));
  // The first course's line carries its counters in the page's column order.
  const QVariantMap primero = filaDe("DOC14A", "NIVCUR", "ESO  1");
  QStringList numeros;
  for (const char* campo : kCamposEso) numeros << primero[campo].toString();
  const QRegularExpression linea("1º ESO +([\\d ]+)\\n");
  const auto m = linea.match(texto);
  ASSERT_TRUE(m.hasMatch()) << texto.toStdString();
  EXPECT_EQ(m.captured(1).simplified(), numeros.join(' '));
}

// ---- no previous year ----

TEST_F(PaginasResultadosTest, SinCursoAnteriorLasPaginasSeRechazan) {
  p.Ano = 2030;  // no 2029 recorded
  for (const char* codigo : {"14A", "14B", "14C", "15", "16", "16B"}) {
    sink->messages.clear();
    ContextoDoc c = contexto(codigo);
    c.Ajustes.CFMED = "CFM";
    ASSERT_TRUE(c.PathAnterior.isEmpty());
    construye(c);
    EXPECT_TRUE(c.Rechazada) << codigo;
    EXPECT_EQ(messages(), QStringList{"No está definido el curso anterior"}) << codigo;
  }
  EXPECT_TRUE(QDir(p.PathTerminal).entryList({"DOC*"}, QDir::Files).isEmpty());
}

// ---- one rule for June and September ----

struct CasoFinal {
  const char* nombre;
  const char* junio;
  const char* septiembre;          // nullptr: no September row
  std::map<QString, int> cuentas;  // besides MATRICUL 1; every other counter 0
};

TEST(PaginasResultados, UnaMismaReglaEnBachilleratoYEnBup) {
  const CasoFinal casos[] = {
      {"todo aprobado en junio",
       "SS",
       nullptr,
       {{"APROB_JUN", 1}, {"APROB_TOT", 1}, {"PROMOCIO", 1}}},
      {"suspenso en junio sin notas de septiembre", "IS", nullptr, {}},
      {"aprobado en septiembre", "IS", "S", {{"APROB_SEP", 1}, {"APROB_TOT", 1}, {"PROMOCIO", 1}}},
      {"una pendiente tras septiembre",
       "IIS",
       "IS",
       {{"SUSP_1", 1}, {"SUSP_TOT", 1}, {"PROMOCIO", 1}}},
      {"dos pendientes tras septiembre",
       "IIS",
       "II",
       {{"SUSP_2", 1}, {"SUSP_TOT", 1}, {"PROMOCIO", 1}}},
  };
  const char* const campos[] = {"MATRICUL", "APROB_JUN", "APROB_SEP", "APROB_TOT",
                                "SUSP_1",   "SUSP_2",    "SUSP_TOT",  "PROMOCIO"};
  for (const CasoFinal& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    AnoAnterior a;
    a.nivel("BCNS");
    a.nivel("BUP");
    for (const auto& [exped, nivel] : {std::pair{"1", "BCNS"}, std::pair{"2", "BUP"}}) {
      a.alumno(exped, nivel, "1", "D", "A");
      a.notas(exped, "F", caso.junio);
      if (caso.septiembre) a.notas(exped, "E", caso.septiembre);
    }
    ContextoDoc c14 = a.contexto("14B");
    c14.AjustesAnterior.OpcCN = "A";
    AnoAnterior::construye(c14);
    ContextoDoc c15 = a.contexto("15");
    AnoAnterior::construye(c15);

    const QVariantMap bach = a.filaDe("DOC14B", "NIVOPCCUR", "BacCN1");
    const QVariantMap bup = a.filaDe("DOC15", "NIVCURTUR", "BUP  1  D");
    for (const char* campo : campos) {
      const int esperada = QString(campo) == "MATRICUL"
                               ? 1
                               : (caso.cuentas.count(campo) ? caso.cuentas.at(campo) : 0);
      EXPECT_EQ(bach[campo].toInt(), esperada) << "14B " << campo;
      EXPECT_EQ(bup[campo].toInt(), esperada) << "15 " << campo;
    }
  }
}

TEST(PaginasResultados, ReglaFinalDeUnAlumno) {
  using tav::orgdoc::Resultado;
  using R = tav::orgdoc::ResultadoAlumno;
  struct {
    int aj, sj, as, ss;
    R::Tipo tipo;
    int suspensas;
  } casos[] = {{3, 0, 0, 0, R::AprobadoJunio, 0}, {0, 0, 0, 0, R::SinResultado, 0},
               {2, 1, 0, 0, R::SinResultado, 0},  {2, 1, 1, 0, R::AprobadoSeptiembre, 0},
               {1, 3, 1, 2, R::Suspenso, 2},      {0, 5, 0, 5, R::Suspenso, 5}};
  for (const auto& k : casos) {
    const R r = Resultado(k.aj, k.sj, k.as, k.ss);
    EXPECT_EQ(r.tipo, k.tipo) << k.aj << k.sj << k.as << k.ss;
    EXPECT_EQ(r.suspensas, k.suspensas);
  }
}

// ---- page 14B: the modality of each pupil ----

TEST_F(PaginasResultadosTest, Pagina14BSituaCadaAlumnoEnSuModalidad) {
  nivel("BACH");
  struct {
    const char *exped, *curso, *opcion, *turno, *clave;
  } alumnos[] = {
      {"1", "1", "B", "N", "BacCN1"},  // the second of CN's options; first of its row: shift N
      {"2", "1", "a", "D", "BacCN1"},  // options compared without regard to case
      {"3", "2", "D", "D", "BacCS2"},  // second course: the second-course lists
      {"4", "1", "X", "D", "BacTE1"},  // CN and TE both list X: the later one tried wins
      {"5", "1", "Z", "D", "Otros1"},  // an option of no modality still counts
      {"6", "3", "A", "D", "Otros3"},  // and so does a course other than 1 and 2
  };
  for (const auto& al : alumnos) {
    alumno(al.exped, "BACH", al.curso, al.turno, al.opcion);
    notas(al.exped, "F", "S");
  }
  alumno("7", "ESO", "1", "D", "A");  // not a Bachillerato level
  notas("7", "F", "S");
  ContextoDoc c = contexto("14B");
  tav::orgdoc::AjustesDoc& a = c.AjustesAnterior;
  a.BachCN = a.BachCS = a.BachAR = a.BachTE = "BACH";
  a.OpcCN = "A, B,X";
  a.OpcCS = "C";
  a.OpcTE = "X";
  a.OpcCS2 = "C,D";
  construye(c);

  std::map<QString, int> matricula;
  for (const auto& al : alumnos) matricula[al.clave]++;
  EXPECT_EQ(pagina("DOC14B").size(), int(matricula.size()));
  for (const auto& [clave, n] : matricula)
    EXPECT_EQ(filaDe("DOC14B", "NIVOPCCUR", clave)["MATRICUL"].toInt(), n) << clave.toStdString();
  const QVariantMap cn = filaDe("DOC14B", "NIVOPCCUR", "BacCN1");
  EXPECT_EQ(cn["DESCRIPC"], "C. Naturaleza");
  EXPECT_EQ(cn["TURNO"], "N");
  EXPECT_EQ(cn["NIVEL"], "BACH");
  EXPECT_EQ(filaDe("DOC14B", "NIVOPCCUR", "BacTE1")["DESCRIPC"], "Tecnológico");
  EXPECT_EQ(filaDe("DOC14B", "NIVOPCCUR", "BacCS2")["DESCRIPC"], "Hum. y C. Sociales");
}

// ---- page 14C: this year's cycles, and a table made anew by every build ----

TEST_F(PaginasResultadosTest, Pagina14CConLosCiclosDeEsteAnoYSinRestosDeOtraConstruccion) {
  nivel("CFM1");
  alumno("1", "CFM1", "1");
  notas("1", "F", "SS");
  alumno("2", "CFM1", "2");
  notas("2", "F", "IS");
  notas("2", "E", "S");
  alumno("3", "cfs", "1");  // the level's case does not matter
  notas("3", "F", "S");
  alumno("4", "CFVIEJO", "1");  // a cycle no longer taught
  notas("4", "F", "S");
  ContextoDoc c = contexto("14C");
  c.Ajustes.CFMED = "CFM1, CFM2";
  c.Ajustes.CFSUP = "CFS";
  construye(c);

  EXPECT_EQ(pagina("DOC14C").size(), 3);
  const QVariantMap primero = filaDe("DOC14C", "NIVOPCCUR", "CFM1 1");
  EXPECT_EQ(primero["DESCRIPC"], "G.Medio");
  EXPECT_EQ(primero["APROB_JUN"].toInt(), 1);
  EXPECT_EQ(filaDe("DOC14C", "NIVOPCCUR", "CFM1 2")["APROB_SEP"].toInt(), 1);
  EXPECT_EQ(filaDe("DOC14C", "NIVOPCCUR", "cfs 1")["DESCRIPC"], "G.Superior");

  // No cycle this year: the message, not a refusal, and the page's table left empty.
  c.Ajustes.CFMED = " , ";
  c.Ajustes.CFSUP = "";
  construye(c);
  EXPECT_FALSE(c.Rechazada);
  EXPECT_EQ(messages(), QStringList{"No se han definido Ciclos Formativos"});
  EXPECT_TRUE(QFile::exists(path("DOC14C", FolderKind::Workstation)));
  EXPECT_TRUE(pagina("DOC14C").isEmpty());
}

// ---- pages 16 and 16B ----

TEST_F(PaginasResultadosTest, Paginas16Y16BCuentanCadaAsignaturaPorCurso) {
  nivel("BUP");
  nivel("COU");
  for (const auto& [cod, nombre] :
       {std::pair{"MAT", "Matemáticas"}, std::pair{"LEN", "Lengua"}, std::pair{"HIS", "Historia"}})
    fila("ASIGNOM", {{"COD", cod}, {"ASIGNATURA", nombre}});
  alumno("1", "BUP", "1");
  notas("1", "F", "IS ", {"MAT", "LEN", "HIS"});  // HIS without a grade fails in June
  notas("1", "E", "S ", {"MAT", "HIS"});          // and, still without one, is not counted
  alumno("2", "BUP", "2");
  notas("2", "F", "S", {"MAT"});
  notas("2", "E", "I", {"MAT"});  // nothing failed in June: September not read
  alumno("3", "BUP", "12");
  notas("3", "F", "S", {"FIS"});  // a course that is no column; a subject with no name
  alumno("4", "COU", "2");
  notas("4", "F", "I", {"MAT"});
  notas("4", "E", "I", {"MAT"});

  ContextoDoc c16 = contexto("16");
  construye(c16);
  struct {
    const char *asig, *campo;
    int cuenta;
  } esperadas[] = {{"MAT", "TOTALUM1", 1},  {"MAT", "APROB_JUN1", 0}, {"MAT", "APROB_SEP1", 1},
                   {"MAT", "SUSP_SEP1", 0}, {"MAT", "TOTALUM2", 1},   {"MAT", "APROB_JUN2", 1},
                   {"MAT", "SUSP_SEP2", 0}, {"LEN", "TOTALUM1", 1},   {"LEN", "APROB_JUN1", 1},
                   {"HIS", "TOTALUM1", 1},  {"HIS", "APROB_JUN1", 0}, {"HIS", "APROB_SEP1", 0},
                   {"HIS", "SUSP_SEP1", 0}, {"FIS", "TOTALUM1", 0},   {"FIS", "TOTALUM3", 0}};
  for (const auto& e : esperadas)
    EXPECT_EQ(filaDe("DOC16", "COD_ASIG", e.asig)[e.campo].toInt(), e.cuenta)
        << e.asig << " " << e.campo;
  EXPECT_EQ(filaDe("DOC16", "COD_ASIG", "MAT")["ASIGNATUR"], "Matemáticas");
  EXPECT_EQ(filaDe("DOC16", "COD_ASIG", "FIS")["ASIGNATUR"], "???");
  EXPECT_EQ(pagina("DOC16").size(), 4);

  ContextoDoc c16b = contexto("16B");
  construye(c16b);
  const QList<QVariantMap> cou = pagina("DOC16B");
  ASSERT_EQ(cou.size(), 1);
  EXPECT_EQ(cou[0]["NIVEL"], "COU");
  EXPECT_EQ(cou[0]["TOTALUM1"].toInt(), 1);  // every COU pupil in the one course
  EXPECT_EQ(cou[0]["SUSP_SEP1"].toInt(), 1);
  EXPECT_FALSE(cou[0].contains("TOTALUM2"));
}

// ---- page 15: BUP and COU apart ----

TEST_F(PaginasResultadosTest, Pagina15SeparaCursoYTurnoYSoloBupPromocionaConPendientes) {
  nivel("BUP");
  nivel("COU");
  alumno("1", "BUP", "2", "D");
  notas("1", "F", "SS");
  alumno("2", "BUP", "2", "N");
  notas("2", "F", "SS");
  alumno("3", "BUP", "2", "N");
  notas("3", "F", " S");  // an empty June grade fails
  notas("3", "E", "I");
  alumno("4", "COU", "1", "D");
  notas("4", "F", "IS");
  notas("4", "E", "I");
  ContextoDoc c = contexto("15");
  construye(c);

  EXPECT_EQ(pagina("DOC15").size(), 3);
  const QVariantMap diurno = filaDe("DOC15", "NIVCURTUR", "BUP  2  D");
  EXPECT_EQ(diurno["MATRICUL"].toInt(), 1);
  EXPECT_EQ(diurno["APROB_JUN"].toInt(), 1);
  EXPECT_EQ(diurno["TURNO"], "D");
  const QVariantMap nocturno = filaDe("DOC15", "NIVCURTUR", "BUP  2  N");
  EXPECT_EQ(nocturno["MATRICUL"].toInt(), 2);
  EXPECT_EQ(nocturno["APROB_JUN"].toInt(), 1);
  EXPECT_EQ(nocturno["SUSP_1"].toInt(), 1);
  EXPECT_EQ(nocturno["PROMOCIO"].toInt(), 2);
  const QVariantMap cou = filaDe("DOC15", "NIVCURTUR", "COU  1  D");
  EXPECT_EQ(cou["NIVEL"], "COU");
  EXPECT_EQ(cou["SUSP_1"].toInt(), 1);
  EXPECT_EQ(cou["SUSP_TOT"].toInt(), 1);
  EXPECT_EQ(cou["PROMOCIO"].toInt(), 0);
}

// ---- every template over its page's table ----

TEST_F(PaginasResultadosTest, CadaPaginaSeImprimeSobreSuTabla) {
  create("CENTRO");
  row("CENTRO", {{"NOMBRE", "IES Los Olivos"}, {"CURSOACAD", "2025-2026"}});
  for (const char* n : {"ESO", "BCNS", "CFM", "BUP", "COU"}) nivel(n);
  fila("ASIGNOM", {{"COD", "MAT"}, {"ASIGNATURA", "Matemáticas"}});
  const struct {
    const char *exped, *nivel, *curso;
  } alumnos[] = {{"1", "ESO", "1"},
                 {"2", "BCNS", "1"},
                 {"3", "CFM", "2"},
                 {"4", "BUP", "3"},
                 {"5", "COU", "1"}};
  for (const auto& al : alumnos) {
    alumno(al.exped, al.nivel, al.curso);
    notas(al.exped, "F", "I", {"MAT"});
    notas(al.exped, "E", "S", {"MAT"});
    promocion(al.exped, "F", "S");
  }
  const struct {
    const char *codigo, *titulo, *fila;
  } paginas[] = {{"14A", "EDUCACIÓN SECUNDARIA OBLIGATORIA", "1º ESO"},
                 {"14B", "BACHILLERATO", "C. Naturaleza"},
                 {"14C", "CICLOS FORMATIVOS", "G.Medio"},
                 {"15", "BUP Y COU", "COU"},
                 {"16", "POR ASIGNATURAS", "Matemáticas"},
                 {"16B", "POR ASIGNATURAS", "Matemáticas"}};
  for (const auto& pg : paginas) {
    SCOPED_TRACE(pg.codigo);
    ContextoDoc c = contexto(pg.codigo);
    c.AjustesAnterior.OpcCN = "";
    c.Ajustes.CFMED = "CFM";
    construye(c);
    EXPECT_TRUE(informetest::enOrden(
        imprime(*this, pg.codigo),
        {"IES Los Olivos", "Página " + QString(pg.codigo), pg.titulo, pg.fila, "TOTAL"}));
  }
}

// ---- the demonstration school ----

class PaginasResultadosDemoTest : public tavtest::EscuelaDemoTest {};

// The demo's last year has ESO and Bachillerato pupils with final grades: pages 14A and 14B
// show every one of them that has a June grade row.
TEST_F(PaginasResultadosDemoTest, LaEscuelaDeDemostracionLlenaLasPaginas14Ay14B) {
  // The demo records its years under centre A.
  const auto principal = contexto();
  principal->IdCentro = "A";
  ContextoDoc c(*principal);
  c.AnoAnterior = principal->Ano - 1;
  for (const auto& a : tav::common::AnosDelCentro(*principal))
    if (a.Ano == c.AnoAnterior) c.PathAnterior = a.Carpeta;
  ASSERT_FALSE(c.PathAnterior.isEmpty());
  const tav::common::DocIni ini(c.PathAnterior);
  using tav::common::Estudio;
  c.AjustesAnterior.ESO = ini.estudios(Estudio::ESO);
  c.AjustesAnterior.BachCN = ini.estudios(Estudio::BachCN);
  c.AjustesAnterior.BachCS = ini.estudios(Estudio::BachCS);
  c.AjustesAnterior.BachAR = ini.estudios(Estudio::BachAR);
  c.AjustesAnterior.BachTE = ini.estudios(Estudio::BachTE);
  using tav::common::OpcionBach;
  c.AjustesAnterior.OpcCN = ini.opcionBach(OpcionBach::CN);
  c.AjustesAnterior.OpcCS = ini.opcionBach(OpcionBach::CS);
  c.AjustesAnterior.OpcCN2 = ini.opcionBach(OpcionBach::CN2);
  c.AjustesAnterior.OpcCS2 = ini.opcionBach(OpcionBach::CS2);

  // Pupils per level with a row of the level's final ordinary evaluation, from the raw rows.
  QMap<QString, QString> finalDe;
  for (const QVariantMap& e : tavtest::rowsOf(QDir(c.PathAnterior).filePath("EVALUACI.DBF")))
    if (e["TIPO"] == "O" && !finalDe.contains(e["NIVEL"].toString()))
      finalDe[e["NIVEL"].toString()] = e["CLAVE"].toString();
  QSet<QString> conNotas;
  for (const QVariantMap& n : tavtest::rowsOf(QDir(c.PathAnterior).filePath("ALUMNOT.DBF")))
    conNotas << n["EXPEDEVAL"].toString();
  QMap<QString, int> evaluados;
  for (const QVariantMap& al : tavtest::rowsOf(QDir(c.PathAnterior).filePath("ALUMNOS.DBF"))) {
    const QString nivel = al["NIVEL"].toString();
    if (conNotas.contains(al["EXPED"].toString().leftJustified(6) + finalDe.value(nivel)))
      evaluados[nivel]++;
  }
  ASSERT_GT(evaluados.value(c.AjustesAnterior.ESO), 0);

  for (const auto& [pagina, nivel] :
       {std::pair{"14A", c.AjustesAnterior.ESO}, std::pair{"14B", c.AjustesAnterior.BachCN}}) {
    c.Pagina = pagina;
    tav::orgdoc::PaginasDoc().at(c.Pagina)(c);
    EXPECT_FALSE(c.Rechazada);
    int matricula = 0;
    for (const QVariantMap& f :
         tavtest::rowsOf(QDir(principal->PathTerminal).filePath("DOC" + QString(pagina) + ".DBF")))
      matricula += f["MATRICUL"].toInt();
    EXPECT_EQ(matricula, evaluados.value(nivel)) << pagina;
  }
  // Its first-course Bachillerato pupils take options A and B: sciences, and humanities and
  // social sciences.
  QStringList claves;
  for (const QVariantMap& f : tavtest::rowsOf(QDir(principal->PathTerminal).filePath("DOC14B.DBF")))
    claves << f["NIVOPCCUR"].toString();
  EXPECT_TRUE(claves.contains("BacCN1")) << claves.join(' ').toStdString();
  EXPECT_TRUE(claves.contains("BacCS1")) << claves.join(' ').toStdString();
}

}  // namespace
