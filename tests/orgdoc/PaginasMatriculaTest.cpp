// The enrolment pages of the organisation document, built through the page table as the window
// builds them, over a small installation whose pupils the tests write; counts expected are
// worked out here from the rows written, not by the code under test.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <map>

#include "../support/EscuelaDemo.h"
#include "../support/InformeTestSupport.h"
#include "../support/Instalacion.h"
#include "BuildFolders.h"
#include "common/DocIni.h"
#include "common/Listados.h"
#include "orgdoc/ContextoDoc.h"

namespace {

using tav::common::FolderKind;
using tav::orgdoc::ContextoDoc;

struct Alumno {
  QString exped, turno, nivel, curso, grupo, sexo, opcion;
  QStringList asignaturas = {};
};

class PaginasMatricula : public tavtest::Instalacion {
 protected:
  PaginasMatricula() : doc(p) {
    for (const char* t : {"ALUMNOS", "ALUMASG", "ASIGNOM", "ASIGCUR", "NIVELES", "CENTRO"})
      create(t);
    row("CENTRO", {{"NOMBRE", "IES Prueba"}});
    for (const auto& [nivel, descripcion] :
         std::map<QString, QString>{{"ESO", "Educación Secundaria Obligatoria"},
                                    {"ESOP", "ESO plan de adultos"},
                                    {"BACH", "Bachillerato"},
                                    {"CFMA", "Gestión Administrativa"},
                                    {"CFMB", "Sistemas Microinformáticos"},
                                    {"CFSA", "Administración y Finanzas"}})
      row("NIVELES", {{"NIVELES", nivel}, {"DESCRIPCIO", descripcion}});
    doc.Ajustes.Diurno = "D";
    doc.Ajustes.Vespertino = "V";
    doc.Ajustes.Nocturno = "N";
    doc.Ajustes.Distancia = "T";
  }

  void alumno(const Alumno& a) {
    row("ALUMNOS", {{"EXPED", a.exped},
                    {"TURNO", a.turno},
                    {"NIVEL", a.nivel},
                    {"CURSO", a.curso},
                    {"GRUPO", a.grupo},
                    {"SEXO", a.sexo},
                    {"OPCION", a.opcion}});
    for (const QString& s : a.asignaturas) row("ALUMASG", {{"EXPED", a.exped}, {"ASIG", s}});
  }
  void plan(const QString& nivCur, const QString& asig, int grupos, double horas) {
    row("ASIGCUR", {{"NIV_CUR", nivCur}, {"CODASIG", asig}, {"GRUPOS", grupos}, {"HORAS", horas}});
  }

  void construir(const QString& pagina) {
    doc.Pagina = pagina;
    tav::orgdoc::PaginasDoc().at(pagina)(doc);
  }
  QList<QVariantMap> tabla(const QString& nombre) const {
    return rows(nombre, FolderKind::Workstation);
  }
  static QVariantMap porClave(const QList<QVariantMap>& filas, const QString& campo,
                              const QString& clave) {
    for (const QVariantMap& f : filas)
      if (f.value(campo).toString() == clave) return f;
    ADD_FAILURE() << "sin fila " << clave.toStdString();
    return {};
  }

  ContextoDoc doc;
};

// Pupils of several levels, shifts and both sexes (and the spellings of sex that count as women),
// with the Bachillerato modality each should fall under written beside them.
TEST_F(PaginasMatricula, Pagina2CuentaPorTurnoYSexoComoLasFilasDeAlumnos) {
  doc.Ajustes.BachCS = "BACH";
  doc.Ajustes.BachCN = "BACH";
  doc.Ajustes.OpcCS = "B";
  doc.Ajustes.OpcCN = "A,B";  // B is H: the first modality that holds the option wins
  doc.Ajustes.OpcCN2 = "A";
  // exped, shift, level, course, group, sex, option; and the row key the pupil belongs to
  const std::vector<std::pair<Alumno, QString>> alumnos = {
      {{"1", "D", "ESO", "1", "A", "H", ""}, "ESO1"},
      {{"2", "D", "ESO", "1", "A", "M", ""}, "ESO1"},
      {{"3", "D", "ESO", "1", "B", "h", ""}, "ESO1"},
      {{"4", "V", "ESO", "1", "C", "H", ""}, "ESO1"},
      {{"5", "N", "ESO", "2", "A", "", ""}, "ESO2"},
      {{"6", "T", "ESO", "2", "A", "H", ""}, "ESO2"},
      {{"7", "D", "BACH", "1", "A", "M", "B"}, "BACHH1"},
      {{"8", "D", "BACH", "1", "A", "H", "A"}, "BACHC1"},
      {{"9", "N", "BACH", "2", "A", "H", "A"}, "BACHC2"},
      {{"10", "D", "BACH", "2", "B", "M", "Z"}, "BACH2"},
      {{"11", "D", "BACH", "3", "A", "H", "A"}, "BACH3"},
      {{"12", "X", "ESO", "1", "A", "H", ""}, "ESO1"},  // a shift the school did not define
  };
  std::map<QString, QString> claveDe;
  for (const auto& [a, clave] : alumnos) {
    alumno(a);
    claveDe[a.exped] = clave;
  }

  construir("2");

  // Expected, from the stored pupils: per row and shift prefix men, women and distinct groups.
  const std::map<QString, QString> prefijo = {{"D", "D"}, {"V", "V"}, {"N", "N"}, {"T", "T"}};
  std::map<QString, std::map<QString, int>> esperado;
  std::map<QString, QSet<QString>> grupos;
  for (const QVariantMap& a : rows("ALUMNOS")) {
    const QString clave = claveDe.at(a["EXPED"].toString());
    const QString turno = a["TURNO"].toString();
    grupos[clave] << turno + a["GRUPO"].toString();
    esperado[clave];
    if (!prefijo.count(turno)) continue;
    const QString sexo = a["SEXO"].toString() == "H" ? "HOMBRES" : "MUJERES";
    ++esperado[clave][prefijo.at(turno) + sexo];
    ++esperado[clave][prefijo.at(turno) + "TOTAL"];
    ++esperado[clave][sexo];
    ++esperado[clave]["TOTAL"];
  }
  for (const auto& [clave, g] : grupos)
    for (const QString& tg : g) {
      ++esperado[clave]["GRUPOS"];
      if (prefijo.count(tg.left(1))) ++esperado[clave][tg.left(1) + "GRUPOS"];
    }

  const auto filas = tabla("DOC2");
  ASSERT_EQ(filas.size(), int(esperado.size()));
  for (const auto& [clave, cuentas] : esperado) {
    const QVariantMap f = porClave(filas, "NIVMODCUR", clave);
    for (const char* p : {"D", "V", "N", "T", ""})
      for (const char* c : {"HOMBRES", "MUJERES", "TOTAL", "GRUPOS"}) {
        const QString campo = QString(p) + c;
        EXPECT_EQ(f.value(campo).toInt(), cuentas.count(campo) ? cuentas.at(campo) : 0)
            << clave.toStdString() << " " << campo.toStdString();
      }
  }
  EXPECT_EQ(porClave(filas, "NIVMODCUR", "BACHH1")["DESCRIPC"], "BACH. H. y C.Sociales");
  EXPECT_EQ(porClave(filas, "NIVMODCUR", "BACHC2")["MOD"], "C.N. y S.");
  // A Bachillerato row without modality is described by its level.
  const QVariantMap sinModalidad = porClave(filas, "NIVMODCUR", "BACH3");
  EXPECT_EQ(sinModalidad["DESCRIPC"], "Bachillerato");
  EXPECT_TRUE(sinModalidad["BACHILLER"].toBool());
  EXPECT_EQ(porClave(filas, "NIVMODCUR", "ESO2")["DESCRIPC"], "Educación Secundaria Obligatoria");
  EXPECT_EQ(tabla("DOC2Aux").size(), 11);

  // The pupil of the undefined shift is counted nowhere, and the user is told.
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("1 alumno(s) no se cuentan en ningún turno"));
  EXPECT_TRUE(messages()[0].contains("«X»"));
}

// Shift codes that are empty (no Turnos section) or repeated count each pupil at most once.
TEST_F(PaginasMatricula, Pagina2CuentaUnaVezAlAlumnoSinSeccionDeTurnosOConCodigoRepetido) {
  alumno({"1", "", "ESO", "1", "A", "H", ""});
  alumno({"2", "D", "ESO", "1", "A", "M", ""});
  struct Caso {
    const char* nombre;
    QString diurno, vespertino, nocturno, distancia;
    int total;  // TOTAL of ESO1
    const char* aviso;
  };
  const Caso casos[] = {
      {"sin turnos", "", "", "", "", 0, "2 alumno(s) no se cuentan"},
      {"diurno y distancia iguales", "D", "V", "N", "D", 1, "mismo código «D»"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    sink->messages.clear();
    doc.Ajustes.Diurno = c.diurno;
    doc.Ajustes.Vespertino = c.vespertino;
    doc.Ajustes.Nocturno = c.nocturno;
    doc.Ajustes.Distancia = c.distancia;
    construir("2");
    const QVariantMap f = porClave(tabla("DOC2"), "NIVMODCUR", "ESO1");
    EXPECT_EQ(f["TOTAL"].toInt(), c.total);
    EXPECT_EQ(f["DTOTAL"].toInt() + f["VTOTAL"].toInt() + f["NTOTAL"].toInt() + f["TTOTAL"].toInt(),
              c.total);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(c.aviso)) << messages()[0].toStdString();
  }
}

// Two ESO level codes make one page: subjects of both levels, counts and the plan's groups and
// hours of both added up.
TEST_F(PaginasMatricula, Pagina3AcumulaLosNivelesDeESO) {
  doc.Ajustes.ESO = "ESO, ESOP";
  row("ASIGNOM", {{"COD", "MAT"}, {"ASIGNATURA", "Matemáticas"}});
  row("ASIGNOM", {{"COD", "LEN"}, {"ASIGNATURA", "Lengua"}});
  plan("ESO1", "MAT", 2, 4);
  plan("ESO2", "MAT", 2, 4);
  plan("ESOP1", "MAT", 1, 3);
  plan("ESO1", "LEN", 2, 5);
  plan("ESO2", "LEN", 2, 5);
  alumno({"1", "D", "ESO", "1", "A", "H", "", {"MAT", "LEN"}});
  alumno({"2", "D", "ESO", "1", "B", "M", "", {"MAT", "LEN", "XYZ"}});
  alumno({"3", "D", "ESOP", "1", "A", "M", "", {"MAT", ""}});
  alumno({"4", "N", "ESOP", "1", "A", "H", "", {"MAT"}});

  construir("3");

  const auto filas = tabla("DOC3");
  ASSERT_EQ(filas.size(), 4);  // DMAT, DLEN, DXYZ, NMAT; the empty code is skipped
  const QVariantMap mat = porClave(filas, "TURNOASIG", "DMAT");
  EXPECT_EQ(mat["ASIGNATURA"], "Matemáticas");
  EXPECT_EQ(mat["CUR1_ALU"].toInt(), 3);
  EXPECT_EQ(mat["CUR1_GRU"].toInt(), 2 + 1);
  EXPECT_EQ(mat["CUR1_HOR"].toInt(), 2 * 4 + 1 * 3);
  // Course 2 has MAT in the plan but no pupils: nothing there.
  EXPECT_EQ(mat["CUR2_GRU"].toInt(), 0);
  EXPECT_EQ(mat["CUR2_HOR"].toInt(), 0);
  EXPECT_EQ(mat["CUR_ALU"].toInt(), 3);
  EXPECT_EQ(mat["CUR_HOR"].toInt(), 11);
  const QVariantMap len = porClave(filas, "TURNOASIG", "DLEN");
  EXPECT_EQ(len["CUR1_ALU"].toInt(), 2);
  EXPECT_EQ(len["CUR1_HOR"].toInt(), 10);
  EXPECT_EQ(porClave(filas, "TURNOASIG", "NMAT")["CUR1_GRU"].toInt(), 1);
  EXPECT_EQ(porClave(filas, "TURNOASIG", "DXYZ")["ASIGNATURA"], "Asig.desconocida (XYZ)");
  EXPECT_TRUE(messages().isEmpty());

  // A build that finds no pupils leaves one blank row, not the rows above.
  doc.Ajustes.ESO = "ESOX";
  construir("3");
  ASSERT_EQ(tabla("DOC3").size(), 1);
  EXPECT_EQ(tabla("DOC3")[0]["TURNOASIG"].toString(), "");
  EXPECT_EQ(messages(), QStringList{"No hay alumnos de ESO"});
}

// A modality with no level or with neither option key is refused with its message, and nothing
// is computed (an earlier build's table is not replaced either, but it is not printed).
TEST_F(PaginasMatricula, Paginas4a7SinNivelOSinOpcionesSeRechazan) {
  using tav::orgdoc::AjustesDoc;
  struct Caso {
    const char* pagina;
    QString AjustesDoc::*niveles;
    QString AjustesDoc::*opcion;
    const char* mensaje;
  };
  const Caso casos[] = {
      {"4", &AjustesDoc::BachCS, &AjustesDoc::OpcCS,
       "No hay alumnos de Bachillerato. Modalidad de Humanidades y CC.SS."},
      {"5", &AjustesDoc::BachCN, &AjustesDoc::OpcCN,
       "No hay alumnos de Bachillerato. Modalidad de CC.NN. y la Salud"},
      {"6", &AjustesDoc::BachTE, &AjustesDoc::OpcTE,
       "No hay alumnos de Bachillerato. Modalidad de Tecnología"},
      {"7", &AjustesDoc::BachAR, &AjustesDoc::OpcAR,
       "No hay alumnos de Bachillerato. Modalidad Artes"},
  };
  alumno({"1", "D", "BACH", "1", "A", "H", "A", {"MAT"}});
  for (const Caso& c : casos) {
    for (bool conNivel : {true, false}) {
      SCOPED_TRACE(std::string(c.pagina) + (conNivel ? " sin opciones" : " sin nivel"));
      doc.Ajustes = {};
      doc.Ajustes.*c.niveles = conNivel ? "BACH" : "";
      doc.Ajustes.*c.opcion = conNivel ? "" : "A";
      sink->messages.clear();
      construir(c.pagina);
      EXPECT_TRUE(doc.Rechazada);
      EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.mensaje)});
      EXPECT_FALSE(QFile::exists(path(QString("DOC") + c.pagina, FolderKind::Workstation)));
      doc.Rechazada = false;
    }
  }
  EXPECT_TRUE(servicios.informes.isEmpty());
}

// The option lists of the modality choose its pupils: first course by the first list, second
// course by the second, an empty list taking every pupil of its course.
TEST_F(PaginasMatricula, Pagina4CuentaLosAlumnosDeLasOpcionesDeLaModalidad) {
  doc.Ajustes.BachCS = "BACH";
  doc.Ajustes.OpcCS = "A,b";
  plan("BACH1", "HIS", 3, 2);
  alumno({"1", "D", "BACH", "1", "A", "H", "a", {"HIS"}});
  alumno({"2", "D", "BACH", "1", "A", "M", "B", {"HIS"}});
  alumno({"3", "D", "BACH", "1", "A", "M", "C", {"HIS"}});
  alumno({"4", "D", "BACH", "2", "A", "M", "C", {"HIS", ""}});
  construir("4");
  EXPECT_FALSE(doc.Rechazada);
  const auto filas = tabla("DOC4");
  ASSERT_EQ(filas.size(), 2);  // DHIS and the empty code of pupil 4
  const QVariantMap his = porClave(filas, "TURNOASIG", "DHIS");
  EXPECT_EQ(his["CUR1_ALU"].toInt(), 2);
  EXPECT_EQ(his["CUR2_ALU"].toInt(), 1);
  EXPECT_EQ(his["CUR1_HOR"].toInt(), 6);
  EXPECT_EQ(his["ASIGNATURA"], "Asig.desconocida");
}

// Page 8: BUP's courses in the first three columns with their own plan, COU in the fourth with
// the plan of its course 1.
TEST_F(PaginasMatricula, Pagina8PoneBupEnTresColumnasYCouEnLaCuarta) {
  doc.Ajustes.BUP = " BUP ";
  doc.Ajustes.COU = "COU";
  plan("BUP2", "FIL", 2, 3);
  plan("COU1", "FIL", 1, 4);
  alumno({"1", "D", "BUP", "2", "A", "H", "", {"FIL"}});
  alumno({"2", "D", "BUP", "3", "A", "M", "", {"FIL"}});
  alumno({"3", "D", "COU", "1", "A", "M", "", {"FIL"}});
  construir("8");
  const auto filas = tabla("DOC8");
  ASSERT_EQ(filas.size(), 1);
  const QVariantMap f = filas[0];
  EXPECT_EQ(f["CUR2_ALU"].toInt(), 1);
  EXPECT_EQ(f["CUR2_HOR"].toInt(), 6);
  EXPECT_EQ(f["CUR3_ALU"].toInt(), 1);
  EXPECT_EQ(f["CUR3_GRU"].toInt(), 0);  // no plan for BUP3
  EXPECT_EQ(f["CUR4_ALU"].toInt(), 1);
  EXPECT_EQ(f["CUR4_HOR"].toInt(), 4);
  EXPECT_EQ(f["CUR_ALU"].toInt(), 3);
  EXPECT_EQ(f["CUR_HOR"].toInt(), 10);

  doc.Ajustes.BUP = "BUPX";
  doc.Ajustes.COU = "";
  construir("8");
  EXPECT_TRUE(tabla("DOC8").isEmpty());
  EXPECT_EQ(messages(), QStringList{"No hay alumnos de BUP ni de COU"});
}

// Page 10: one row per cycle in DOC10a (a cycle without pupils too), and the subjects of every
// cycle; a subject two cycles share in one shift is one row counting both, with both plans.
TEST_F(PaginasMatricula, Pagina10ListaLosCiclosYSusMaterias) {
  doc.Ajustes.CFMED = "CFMA, CFMB";
  doc.Ajustes.CFSUP = "CFSA,,";
  plan("CFMA1", "FOL", 1, 3);
  plan("CFSA1", "FOL", 2, 2);
  plan("CFSA2", "PRO", 1, 5);
  alumno({"1", "D", "CFMA", "1", "A", "H", "", {"FOL"}});
  alumno({"2", "D", "CFSA", "1", "A", "M", "", {"FOL"}});
  alumno({"3", "D", "CFSA", "2", "A", "M", "", {"PRO"}});
  construir("10");

  const auto ciclos = tabla("DOC10a");
  ASSERT_EQ(ciclos.size(), 3);
  EXPECT_EQ(ciclos[1]["NOMCICLO"], "Sistemas Microinformáticos");
  EXPECT_EQ(ciclos[2]["NIVELGRADO"], "CFSAS");
  const auto filas = tabla("DOC10");
  ASSERT_EQ(filas.size(), 2);
  const QVariantMap fol = porClave(filas, "TURNOASIG", "DFOL");
  EXPECT_EQ(fol["NIVEL"], "CFMA");
  EXPECT_EQ(fol["NIVGRACUR"], "CFMAM1");
  EXPECT_EQ(fol["CUR1_ALU"].toInt(), 2);
  EXPECT_EQ(fol["CUR1_GRU"].toInt(), 3);
  EXPECT_EQ(fol["CUR1_HOR"].toInt(), 1 * 3 + 2 * 2);
  const QVariantMap pro = porClave(filas, "TURNOASIG", "DPRO");
  EXPECT_EQ(pro["GRADO"], "S");
  EXPECT_EQ(pro["CUR2_HOR"].toInt(), 5);
  EXPECT_EQ(pro["ASIGNATURA"], "Asig.desconocida");
  EXPECT_TRUE(messages().isEmpty());

  doc.Ajustes.CFMED = "CFMB";
  doc.Ajustes.CFSUP = "";
  construir("10");
  EXPECT_TRUE(tabla("DOC10").isEmpty());
  EXPECT_EQ(messages(), QStringList{"No hay alumnos de Ciclos Formativos"});
}

// Page 9 lays the cycles out in six slots per grade with the totals in the seventh; what does
// not fit is left out with a warning; a later build with no pupils leaves no earlier row behind.
TEST_F(PaginasMatricula, Pagina9ColocaLosCiclosYSeRehaceVacia) {
  doc.Ajustes.CFMED = "CFMA,CFMB,M3,M4,M5,M6,CFMG";
  doc.Ajustes.CFSUP = "CFSA";
  alumno({"1", "D", "CFMA", "1", "A", "H", ""});
  alumno({"2", "D", "CFMA", "1", "A", "M", ""});
  alumno({"3", "V", "CFMA", "1", "B", "M", ""});  // another shift: a group, no count
  alumno({"4", "D", "cfmb", "2", "A", "H", ""});
  alumno({"5", "D", "CFSA", "1", "A", "M", ""});
  alumno({"6", "D", "CFMG", "1", "A", "M", ""});  // seventh medium cycle
  alumno({"7", "D", "CFMA", "3", "A", "H", ""});  // a third course

  construir("9");

  const auto doc9 = tabla("DOC9");
  ASSERT_EQ(doc9.size(), 1);
  const QVariantMap f = doc9[0];
  EXPECT_EQ(f["NOMCM1"], "Gestión Administrativa");
  EXPECT_EQ(f["CODCM1"], "CFMA");
  EXPECT_EQ(f["H1CM1"].toInt(), 1);
  EXPECT_EQ(f["M1CM1"].toInt(), 1);
  EXPECT_EQ(f["G1CM1"].toInt(), 2);
  EXPECT_EQ(f["CODCM2"], "cfmb");
  EXPECT_EQ(f["H2CM2"].toInt(), 1);
  EXPECT_EQ(f["M1CS1"].toInt(), 1);
  EXPECT_EQ(f["H1CM7"].toInt(), 1);
  EXPECT_EQ(f["M1CM7"].toInt(), 1);
  EXPECT_EQ(f["G1CM7"].toInt(), 2);
  EXPECT_EQ(f["H2CM7"].toInt(), 1);
  EXPECT_EQ(f["M1CS7"].toInt(), 1);
  EXPECT_EQ(f["CODCM3"].toString(), "");
  const QVariantMap cfma1 = porClave(tabla("DOC9a"), "NIVCUR", "CFMA1");
  EXPECT_EQ(cfma1["DTOTAL"].toInt(), 2);
  EXPECT_EQ(cfma1["GRUPOS"].toInt(), 2);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("no se imprimen: CFMG")) << messages()[0].toStdString();
  EXPECT_TRUE(messages()[0].contains("CFMA curso «3»")) << messages()[0].toStdString();

  doc.Ajustes.CFMED = "CFMZ";
  doc.Ajustes.CFSUP = "";
  construir("9");
  // The single row of the page's form stays, blank.
  ASSERT_EQ(tabla("DOC9").size(), 1);
  EXPECT_EQ(tabla("DOC9")[0]["CODCM1"].toString(), "");
  EXPECT_TRUE(tabla("DOC9")[0]["H1CM1"].isNull());
  EXPECT_TRUE(tabla("DOC9")[0]["G1CM7"].isNull());
  EXPECT_TRUE(tabla("DOC9a").isEmpty());
  EXPECT_TRUE(tabla("DOC9Aux").isEmpty());
}

// Page 2 printed through its template: the school, the rows of each level and their counts.
TEST_F(PaginasMatricula, Pagina2SeImprimeConSusCuentas) {
  alumno({"1", "D", "ESO", "1", "A", "H", ""});
  alumno({"2", "D", "ESO", "1", "A", "M", ""});
  alumno({"3", "D", "ESO", "1", "B", "M", ""});
  alumno({"4", "N", "ESOP", "2", "A", "H", ""});
  construir("2");

  // The school year comes from the document window's report variable; without the window it
  // is given here as the text the window answers.
  QFile fuente(tavtest::kProgramaConstruido + "/DOC2.TDO");
  ASSERT_TRUE(fuente.open(QIODevice::ReadOnly));
  const QString plantilla = p.PathPrograma + "DOC2.TDO";
  QFile copia(plantilla);
  ASSERT_TRUE(copia.open(QIODevice::WriteOnly));
  copia.write(fuente.readAll().replace("CURSOAC", "'2025/2026'"));
  copia.close();
  const QString texto = informetest::textoPdf(tav::common::GeneraInforme(p, plantilla));
  EXPECT_TRUE(informetest::enOrden(
      texto, {"IES Prueba", "Pag. 2", "Curso 2025/2026", "Diurno", "Nocturno"}));
  EXPECT_TRUE(texto.contains(
      QRegularExpression("Educación Secundaria Obligatoria\\s+1\\s+1\\s+2\\s+3\\s+2")))
      << texto.toStdString();
  EXPECT_TRUE(texto.contains("ESO plan de adultos")) << texto.toStdString();
}

// The demonstration school: its DOC.INI gives every enrolment page something to show, each pupil
// is counted once on page 2, and every template lays its page out over the tables built.
class PaginasMatriculaDemo : public tavtest::EscuelaDemoTest {
 protected:
  static tav::orgdoc::AjustesDoc ajustes() {
    using tav::common::Estudio;
    using tav::common::OpcionBach;
    using tav::common::Turno;
    const tav::common::DocIni ini(carpetaDatos());
    tav::orgdoc::AjustesDoc a;
    a.ESO = ini.estudios(Estudio::ESO);
    a.BachCS = ini.estudios(Estudio::BachCS);
    a.BachCN = ini.estudios(Estudio::BachCN);
    a.BachTE = ini.estudios(Estudio::BachTE);
    a.BachAR = ini.estudios(Estudio::BachAR);
    a.CFMED = ini.estudios(Estudio::CFMED);
    a.CFSUP = ini.estudios(Estudio::CFSUP);
    a.OpcCS = ini.opcionBach(OpcionBach::CS);
    a.OpcCN = ini.opcionBach(OpcionBach::CN);
    a.OpcTE = ini.opcionBach(OpcionBach::TE);
    a.OpcAR = ini.opcionBach(OpcionBach::AR);
    a.OpcCS2 = ini.opcionBach(OpcionBach::CS2);
    a.OpcCN2 = ini.opcionBach(OpcionBach::CN2);
    a.OpcTE2 = ini.opcionBach(OpcionBach::TE2);
    a.OpcAR2 = ini.opcionBach(OpcionBach::AR2);
    a.Diurno = ini.turno(Turno::Diurno);
    a.Vespertino = ini.turno(Turno::Vespertino);
    a.Nocturno = ini.turno(Turno::Nocturno);
    a.Distancia = ini.turno(Turno::Distancia);
    return a;
  }

  // The page's template laid out and read back as text, the window's year variable given.
  static QString imprimir(tav::common::ContextoPrincipal& c, const QString& pagina) {
    QFile fuente(tavtest::kProgramaConstruido + "/DOC" + pagina + ".TDO");
    EXPECT_TRUE(fuente.open(QIODevice::ReadOnly));
    const QString plantilla = c.PathTerminal + "/DOC" + pagina + ".TDO";
    QFile copia(plantilla);
    EXPECT_TRUE(copia.open(QIODevice::WriteOnly));
    copia.write(fuente.readAll().replace("CURSOAC", "'2026/2027'"));
    copia.close();
    const auto documento = tav::common::GeneraInforme(c, plantilla);
    QDir().mkpath(tavtest::binaryDir() + "/screenshots");
    tav::report::exportPdf(documento, tavtest::binaryDir() + "/screenshots/DOC" + pagina + ".pdf");
    return informetest::textoPdf(documento);
  }
};

TEST_F(PaginasMatriculaDemo, LasPaginasDeMatriculaSeImprimen) {
  auto c = contexto();
  ContextoDoc doc(*c);
  doc.Ajustes = ajustes();
  const auto construir = [&](const QString& pagina) {
    doc.Pagina = pagina;
    doc.Rechazada = false;
    tav::orgdoc::PaginasDoc().at(pagina)(doc);
  };
  const QString terminal = c->PathTerminal;

  construir("2");
  int total = 0;
  for (const QVariantMap& f : tavtest::rowsOf(terminal + "/DOC2.DBF")) total += f["TOTAL"].toInt();
  EXPECT_EQ(total, tabla("ALUMNOS").size());
  EXPECT_TRUE(informetest::enOrden(
      imprimir(*c, "2"),
      {"Pag. 2", "Curso 2026/2027", "BACH. C.N. y Salud", "BACH. H. y C.Sociales"}));

  construir("3");
  EXPECT_FALSE(tavtest::rowsOf(terminal + "/DOC3.DBF").isEmpty());
  EXPECT_TRUE(informetest::enOrden(imprimir(*c, "3"), {"Pag. 3", "Materia", "Totales"}));

  for (const QString pagina : {"4", "5"}) {
    construir(pagina);
    EXPECT_FALSE(doc.Rechazada) << pagina.toStdString();
    EXPECT_FALSE(tavtest::rowsOf(terminal + "/DOC" + pagina + ".DBF").isEmpty());
    EXPECT_TRUE(imprimir(*c, pagina).contains("Pag. " + pagina));
  }
  // The school teaches neither technology nor arts: those pages are refused.
  for (const QString pagina : {"6", "7"}) {
    construir(pagina);
    EXPECT_TRUE(doc.Rechazada) << pagina.toStdString();
  }
  // No cycles nor BUP: the pages still print, empty.
  for (const QString pagina : {"8", "9", "10"}) {
    construir(pagina);
    EXPECT_TRUE(imprimir(*c, pagina).contains("Pag. " + pagina)) << pagina.toStdString();
  }
}

}  // namespace
