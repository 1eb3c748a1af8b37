// The timetable pages of the organisation document: each build's scratch tables against the
// timetable rows the test writes, the teachers' numbers kept away from read-only users, keys that
// cannot be read left out and listed, and one page printed.
#include <gtest/gtest.h>

#include <QFile>

#include "EscuelaDemo.h"
#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/ClaveHorario.h"
#include "common/Listados.h"
#include "orgdoc/ContextoDoc.h"
#include "orgdoc/PaginasHorarios.h"

namespace {

using tav::common::FolderKind;
using tav::orgdoc::ContextoDoc;

class PaginasHorarios : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t :
         {"PROFESOR", "CLASPROF", "ASIGNOM", "ASIGCUR", "PROFASIG", "ALUMNOS", "ALUMASG", "CENTRO"})
      create(QString::fromLatin1(t));
    row("CENTRO", {{"NOMBRE", "IES Sierra Blanca"}});
    for (int n = 1; n <= 20; ++n) {
      ctx.Principio[std::size_t(n - 1)] = QStringLiteral("%1:00").arg(7 + n);
      ctx.Final[std::size_t(n - 1)] = QStringLiteral("%1:55").arg(7 + n);
    }
  }

  // Teachers are numbered by their place in PROFESOR, in the order the test adds them.
  void profesor(const QString& clave, const QString& nombre, bool titular = true) {
    row("PROFESOR", {{"CLAVE", clave}, {"NOMBRE", nombre}, {"TITULAR_SUST", titular ? "T" : "S"}});
  }
  void asignatura(const QString& cod, const QString& nombre, const QString& grupo = {}) {
    row("ASIGNOM", {{"COD", cod}, {"ASIGNATURA", nombre}, {"TIPO", "L"}, {"GRUPO", grupo}});
  }
  struct Clase {
    QString clave;
    int dia, periodo;
    QString asig;
    double sesiones = 1;
    QString nivel = QStringLiteral("ESO"), curso = QStringLiteral("1"),
            grupos = QStringLiteral("A");
    QString aula = QStringLiteral("A1"), tipo = QStringLiteral("L");
  };
  void clase(const Clase& c, const QString& claveDH = {}) {
    row("CLASPROF",
        {{"CLAVE", c.clave},
         {"CLAVEDH",
          claveDH.isEmpty() ? tav::common::ComponeClaveDH(c.clave, c.dia, c.periodo) : claveDH},
         {"ASIGNATURA", c.asig},
         {"TURNO", "D"},
         {"NIVEL", c.nivel},
         {"CURSO", c.curso},
         {"GRUPOS", c.grupos},
         {"AULA", c.aula},
         {"SESIONES", c.sesiones},
         {"TIPO", c.tipo}});
  }

  void construye(const QString& pagina) {
    ctx.Pagina = pagina;
    tav::orgdoc::PaginasDoc().at(pagina)(ctx);
  }
  QList<QVariantMap> scratch(const QString& tabla) const {
    return rows(tabla, FolderKind::Workstation);
  }
  static QVariantMap fila(const QList<QVariantMap>& filas, const QString& campo,
                          const QString& valor) {
    for (const QVariantMap& f : filas)
      if (f.value(campo).toString() == valor) return f;
    ADD_FAILURE() << "sin fila " << campo.toStdString() << " = " << valor.toStdString();
    return {};
  }
  QByteArray bytes(const QString& fichero) const {
    QFile f(QDir(p.PathDatos).filePath(fichero));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fichero.toStdString();
    return f.readAll();
  }

  ContextoDoc ctx{p};
};

// The grid of page 26 for a teacher whose day ends by period 8: each expected cell holds the
// class written for it, every other cell of days 1 to 5 and columns 1 to 10 stays empty.
TEST_F(PaginasHorarios, HorarioIndividualColocaCadaClaseEnSuDiaYPeriodo) {
  profesor("P1", "GARCÍA LÓPEZ, ANA");
  profesor("S1", "SUPLENTE, LUIS", false);
  asignatura("MAT", "Matemáticas");
  asignatura("LEN", "Lengua castellana");
  clase({"P1", 1, 2, "MAT"});
  clase({"P1", 3, 4, "LEN", 2, "ESO", "2", "B,C"});
  clase({"P1", 5, 8, "XYZ", 2});  // a subject ASIGNOM lacks shows its code; column 9 is not shown
  clase({"P1", 6, 1, "MAT"});     // Saturday
  clase({"S1", 2, 2, "MAT"});

  construye("26");

  struct Celda {
    int dia, columna;
    const char *asg, *cur, *niv;
  };
  const Celda esperadas[] = {{1, 2, "Matemáticas", "1A", "ESO"},
                             {3, 4, "Lengua castellana", "2B,C", "ESO"},
                             {3, 5, "Lengua castellana", "2B,C", "ESO"},
                             {5, 8, "XYZ", "1A", "ESO"}};
  const auto filas = scratch("HORPROF");
  ASSERT_EQ(filas.size(), 1);  // the substitute has no grid
  const QVariantMap& f = filas[0];
  EXPECT_EQ(f.value("CLAVE").toString(), "P1");
  EXPECT_EQ(f.value("NUM_PROF").toInt(), 1);
  for (int d = 1; d <= 5; ++d)
    for (int j = 1; j <= 10; ++j) {
      const QString sufijo =
          QStringLiteral("%1%2").arg(d, 2, 10, QLatin1Char('0')).arg(j, 2, 10, QLatin1Char('0'));
      QString asg, cur, niv;
      for (const Celda& c : esperadas)
        if (c.dia == d && c.columna == j) {
          asg = QString::fromUtf8(c.asg);
          cur = QString::fromUtf8(c.cur);
          niv = QString::fromUtf8(c.niv);
        }
      SCOPED_TRACE(sufijo.toStdString());
      EXPECT_EQ(f.value("ASG" + sufijo).toString(), asg);
      // The course text follows a blank, which the trimmed reading drops.
      EXPECT_EQ(f.value("CUR" + sufijo).toString(), cur);
      EXPECT_EQ(f.value("NIV" + sufijo).toString(), niv);
    }
  for (int j = 1; j <= 10; ++j) {
    EXPECT_EQ(f.value(QStringLiteral("HINI%1").arg(j, 2, 10, QLatin1Char('0'))).toString(),
              ctx.Principio[std::size_t(j - 1)]);
    EXPECT_EQ(f.value(QStringLiteral("HFIN%1").arg(j, 2, 10, QLatin1Char('0'))).toString(),
              ctx.Final[std::size_t(j - 1)]);
  }
  // Full rights: the numbers are stored in PROFESOR for the titular teachers only.
  const auto profes = rows("PROFESOR");
  EXPECT_EQ(profes[0].value("NUM_PROF").toInt(), 1);
  EXPECT_EQ(profes[1].value("NUM_PROF").toInt(), 0);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

// A teacher whose day runs past period 8 has the grid shifted so that the last period is in
// column 8; past period 18 the shift stops at 10 and the user is told whose periods are left out.
TEST_F(PaginasHorarios, HorarioIndividualDesplazaLasColumnasYAvisaSiNoCaben) {
  profesor("P1", "TARDE, EVA");
  profesor("P2", "NOCHE, JUAN");
  asignatura("MAT", "Matemáticas");
  // Two classes in one cell: both course texts, each after a blank.
  clase({"P1", 1, 3, "MAT", 1, "ESO", "1", "A"});
  clase({"P1", 1, 3, "MAT", 1, "ESO", "1", "B"});
  clase({"P1", 2, 1, "MAT"});
  clase({"P1", 4, 10, "MAT"});
  clase({"P2", 1, 15, "MAT"});
  clase({"P2", 2, 20, "MAT"});

  construye("26");

  const auto filas = scratch("HORPROF");
  ASSERT_EQ(filas.size(), 2);
  const QVariantMap p1 = fila(filas, "CLAVE", "P1");
  EXPECT_EQ(p1.value("HINI01").toString(), ctx.Principio[2]);  // shift 2: period 3 first
  EXPECT_EQ(p1.value("CUR0101").toString(), "1A 1B");
  EXPECT_EQ(p1.value("ASG0408").toString(), "Matemáticas");
  for (int j = 1; j <= 10; ++j)  // periods 1 and 2 are not shown
    EXPECT_EQ(p1.value(QStringLiteral("ASG02%1").arg(j, 2, 10, QLatin1Char('0'))).toString(), "");

  const QVariantMap p2 = fila(filas, "CLAVE", "P2");
  EXPECT_EQ(p2.value("HINI01").toString(), ctx.Principio[10]);  // clamped: period 11 first
  EXPECT_EQ(p2.value("HFIN10").toString(), ctx.Final[19]);
  EXPECT_EQ(p2.value("ASG0105").toString(), "Matemáticas");
  for (int j = 1; j <= 10; ++j)
    EXPECT_EQ(p2.value(QStringLiteral("ASG02%1").arg(j, 2, 10, QLatin1Char('0'))).toString(), "");
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("P2 NOCHE, JUAN (último período 20)"))
      << messages()[0].toStdString();
  EXPECT_FALSE(messages()[0].contains("P1 "));
}

// A user who may only read the teachers builds the same page, with the teachers' numbers on it,
// and PROFESOR stays as it was, byte for byte.
TEST_F(PaginasHorarios, HorarioIndividualDeUsuarioDeSoloLecturaNoEscribeProfesor) {
  profesor("P2", "SEGUNDO, PEDRO", false);
  profesor("P1", "PRIMERO, ANA");
  asignatura("MAT", "Matemáticas");
  clase({"P1", 2, 2, "MAT"});
  const QByteArray dbf = bytes("PROFESOR.DBF"), mdx = bytes("PROFESOR.MDX");

  ctx.NivelProfesores = 2;
  construye("26");

  EXPECT_EQ(bytes("PROFESOR.DBF"), dbf);
  EXPECT_EQ(bytes("PROFESOR.MDX"), mdx);
  const auto filas = scratch("HORPROF");
  ASSERT_EQ(filas.size(), 1);
  EXPECT_EQ(filas[0].value("NUM_PROF").toInt(), 2);
  EXPECT_EQ(filas[0].value("ASG0202").toString(), "Matemáticas");
}

// Pages 24 and 25 from one timetable: each takes the periods of its kind of subject, over the
// periods the entry lasts, five names at most per day and period.
TEST_F(PaginasHorarios, PresenciaYGuardiasPorDiaYPeriodo) {
  const QStringList nombres{"UNO, ANA",      "DOS, BEA",     "TRES, CARMEN",
                            "CUATRO, DAVID", "CINCO, ELENA", "SEIS, FÉLIX"};
  for (int i = 0; i < nombres.size(); ++i) profesor(QStringLiteral("P%1").arg(i + 1), nombres[i]);
  profesor("S1", "SUPLENTE, LUIS", false);
  asignatura("GUA", "Guardia", "G");
  asignatura("DIR", "Dirección", "DIR");
  asignatura("MAT", "Matemáticas");
  clase({"P1", 1, 3, "GUA", 3});
  clase({"P1", 1, 6, "DIR"});
  clase({"P1", 1, 7, "MAT"});
  for (int i = 1; i <= 6; ++i) clase({QStringLiteral("P%1").arg(i), 2, 1, "GUA"});
  clase({"S1", 3, 2, "GUA"});
  clase({"P2", 6, 2, "GUA"});   // Saturday
  clase({"P3", 4, 11, "GUA"});  // past period 10
  clase({"P2", 5, 9, "DIR", 3});

  construye("25");
  {
    const auto filas = scratch("TEMPP24");
    QStringList horas;
    for (const auto& f : filas) horas << f.value("HORA").toString();
    horas.sort();
    EXPECT_EQ(horas, QStringList({"01", "02", "03", "04", "05"}));
    for (const char* h : {"03", "04", "05"}) {
      const QVariantMap f = fila(filas, "HORA", h);
      EXPECT_EQ(f.value("H0101").toString(), "UNO, ANA (GUA)") << h;
      EXPECT_EQ(f.value("H0102").toString(), "");
    }
    const QVariantMap martes = fila(filas, "HORA", "01");
    EXPECT_EQ(martes.value("HINI").toString(), ctx.Principio[0]);
    EXPECT_EQ(martes.value("HFIN").toString(), ctx.Final[0]);
    for (int j = 1; j <= 5; ++j)  // the sixth teacher finds no room
      EXPECT_EQ(martes.value(QStringLiteral("H020%1").arg(j)).toString(),
                QStringLiteral("%1 (GUA)").arg(nombres[j - 1]));
    EXPECT_EQ(fila(filas, "HORA", "02").value("H0301").toString(), "S1");
  }

  construye("24");
  {
    const auto filas = scratch("TEMPP24");  // nothing of page 25 is left
    QStringList horas;
    for (const auto& f : filas) horas << f.value("HORA").toString();
    horas.sort();
    EXPECT_EQ(horas, QStringList({"06", "09", "10"}));
    EXPECT_EQ(fila(filas, "HORA", "06").value("H0101").toString(), "UNO, ANA");
    EXPECT_EQ(fila(filas, "HORA", "10").value("H0501").toString(), "DOS, BEA");
  }
}

// Page 27: each group of a class gets the class in its periods, teachers by their number (the
// code for a substitute), and its pupils counted.
TEST_F(PaginasHorarios, HorarioPorGruposRepartePorGrupoYPeriodo) {
  profesor("P1", "UNO, ANA");
  profesor("P2", "DOS, BEA");
  profesor("S1", "SUPLENTE, LUIS", false);
  Clase ab{"P1", 2, 4, "MAT", 2};
  ab.grupos = "A,B";
  clase(ab);
  Clase len{"P2", 2, 4, "LEN"};
  len.aula = "B2";
  clase(len);
  Clase sup{"S1", 1, 1, "FIS"};
  clase(sup);
  Clase sinGrupo{"P2", 3, 1, "LEN"};
  sinGrupo.grupos = ",C";
  clase(sinGrupo);
  clase({"P2", 6, 1, "LEN"});  // Saturday
  for (const auto& [exped, grupo] :
       std::vector<std::pair<QString, QString>>{{"1", "A"}, {"2", "A"}, {"3", "A"}, {"4", "B"}})
    row("ALUMNOS",
        {{"EXPED", exped}, {"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "1"}, {"GRUPO", grupo}});
  row("ALUMNOS",
      {{"EXPED", "5"}, {"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "2"}, {"GRUPO", "A"}});

  construye("27");

  const auto grupos = scratch("HORGRUP");
  ASSERT_EQ(grupos.size(), 2);
  EXPECT_EQ(fila(grupos, "TNCG", "DESO1A").value("NUMALUM").toString(), "3");
  EXPECT_EQ(fila(grupos, "TNCG", "DESO1A").value("GRUPO").toString(), "A");
  EXPECT_EQ(fila(grupos, "TNCG", "DESO1B").value("NUMALUM").toString(), "1");

  const auto periodos = scratch("HORGRUPB");
  QStringList claves;
  for (const auto& f : periodos) claves << f.value("TNCGH").toString();
  claves.sort();
  EXPECT_EQ(claves, QStringList({"DESO1A01", "DESO1A04", "DESO1A05", "DESO1B04", "DESO1B05"}));
  const QVariantMap a4 = fila(periodos, "TNCGH", "DESO1A04");
  EXPECT_EQ(a4.value("TNCG").toString(), "DESO1A");
  EXPECT_EQ(a4.value("ASG02").toString(), "MAT LEN");
  EXPECT_EQ(a4.value("PRF02").toString(), "1 2");
  EXPECT_EQ(a4.value("AUL02").toString(), "A1 B2");
  EXPECT_EQ(a4.value("HINI").toString(), ctx.Principio[3]);
  EXPECT_EQ(a4.value("ASG01").toString(), "");
  const QVariantMap b5 = fila(periodos, "TNCGH", "DESO1B05");
  EXPECT_EQ(b5.value("ASG02").toString(), "MAT");
  EXPECT_EQ(b5.value("PRF02").toString(), "1");
  EXPECT_EQ(b5.value("HFIN").toString(), ctx.Final[4]);
  EXPECT_EQ(fila(periodos, "TNCGH", "DESO1A01").value("PRF01").toString(), "S1");
}

// A key whose day or period is not a number is left out of every page that places classes,
// listed to the user, and the page is still built from the other rows.
TEST_F(PaginasHorarios, ClaveIlegibleSeOmiteYSeLista) {
  profesor("P1", "UNO, ANA");
  asignatura("GUA", "Guardia", "G");
  asignatura("MAT", "Matemáticas");
  clase({"P1", 1, 1, "MAT"});
  clase({"P1", 0, 0, "MAT"}, QStringLiteral("P1 x 2"));
  clase({"P1", 0, 0, "GUA"}, QStringLiteral("P1 1"));
  clase({"P1", 2, 2, "GUA"});

  for (const char* pagina : {"25", "26", "27"}) {
    SCOPED_TRACE(pagina);
    sink->messages.clear();
    construye(QString::fromLatin1(pagina));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains("\"P1 x 2\"")) << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains("\"P1 1\"")) << messages()[0].toStdString();
  }
  EXPECT_EQ(scratch("HORPROF")[0].value("ASG0101").toString(), "Matemáticas");
  EXPECT_EQ(scratch("HORPROF")[0].value("ASG0202").toString(), "Guardia");
  EXPECT_EQ(scratch("HORGRUPB").size(), 2);

  EXPECT_TRUE(tav::orgdoc::ClaveDHLegible("P1 1 2", "P1  "));
  EXPECT_TRUE(tav::orgdoc::ClaveDHLegible("P1 110", "P1"));
  for (const char* mala : {"P1 x 2", "P1 1", "P1", "P1 1-2", "P1 1b2"})
    EXPECT_FALSE(tav::orgdoc::ClaveDHLegible(mala, "P1")) << mala;
}

// Page 26B: the hours of each teacher per subject and group, summed over the periods of one
// class; classes of other kinds and substitutes are left out.
TEST_F(PaginasHorarios, ObservacionesSumanLasHorasDeCadaAsignaturaYGrupo) {
  profesor("P1", "UNO, ANA");
  profesor("S1", "SUPLENTE, LUIS", false);
  asignatura("MAT", "Matemáticas");
  clase({"P1", 1, 1, "MAT", 1});
  clase({"P1", 2, 1, "MAT", 1.5});
  clase({"P1", 3, 1, "MAT", 1, "ESO", "1", "B"});
  Clase otra{"P1", 4, 1, "TUT"};
  otra.tipo = "C";
  clase(otra);
  clase({"P1", 5, 1, "ZZZ"});
  clase({"S1", 1, 2, "MAT"});

  construye("26B");

  const auto filas = scratch("Temp26B");
  ASSERT_EQ(filas.size(), 3);
  const QVariantMap a = fila(filas, "PATNCG", "P1MATDESO1A");
  EXPECT_DOUBLE_EQ(a.value("HORAS").toDouble(), 2.5);
  EXPECT_EQ(a.value("NUM_PROF").toInt(), 1);
  EXPECT_EQ(a.value("DESCRIPCIO").toString(), "Matemáticas");
  EXPECT_EQ(a.value("CLAVEPROF").toString(), "P1");
  EXPECT_EQ(a.value("GRUPOS").toString(), "A");
  EXPECT_DOUBLE_EQ(fila(filas, "PATNCG", "P1MATDESO1B").value("HORAS").toDouble(), 1);
  EXPECT_EQ(fila(filas, "PATNCG", "P1ZZZDESO1A").value("DESCRIPCIO").toString(), "???");
}

// Page 27B: every assignment of a titular teacher with the subject's hours and the pupils of
// the group who take it; two teachers of one group and subject show the same counts.
TEST_F(PaginasHorarios, AsignacionesCuentanLosAlumnosDeCadaGrupoYAsignatura) {
  profesor("P1", "UNO, ANA");
  profesor("P2", "DOS, BEA");
  profesor("S1", "SUPLENTE, LUIS", false);
  auto asignacion = [&](const QString& clave, const QString& asig, const QString& grupo) {
    row("PROFASIG", {{"CLAVE", clave},
                     {"ASIGNATURA", asig},
                     {"TURNO", "D"},
                     {"NIVEL", "ESO"},
                     {"CURSO", "1"},
                     {"GRUPO", grupo}});
  };
  asignacion("P1", "MAT", "A");
  asignacion("P2", "MAT", "A");
  asignacion("P1", "LEN", "A");
  asignacion("S1", "FIS", "A");
  row("ASIGCUR", {{"NIVCURASIG", "ESO1MAT"}, {"HORAS", 3.5}});
  struct Alumno {
    const char *exped, *sexo, *grupo;
    QStringList asignaturas;
  };
  const Alumno alumnos[] = {{"1", "H", "A", {"MAT", "LEN"}},
                            {"2", "M", "A", {"MAT"}},
                            {"3", "", "A", {"MAT", "FIS"}},
                            {"4", "H", "B", {"MAT"}}};
  for (const Alumno& a : alumnos) {
    row("ALUMNOS", {{"EXPED", a.exped},
                    {"SEXO", a.sexo},
                    {"TURNO", "D"},
                    {"NIVEL", "ESO"},
                    {"CURSO", "1"},
                    {"GRUPO", a.grupo}});
    for (const QString& asig : a.asignaturas) row("ALUMASG", {{"EXPED", a.exped}, {"ASIG", asig}});
  }

  construye("27B");

  const auto filas = scratch("TEMPP27B");
  ASSERT_EQ(filas.size(), 3);
  for (const QVariantMap& f : filas) {
    SCOPED_TRACE(f.value("PROF").toString().toStdString() +
                 f.value("ASIG").toString().toStdString());
    EXPECT_EQ(f.value("TNCG").toString(), "DESO1A");
    EXPECT_EQ(f.value("NPROF").toInt(), f.value("PROF").toString() == "P1" ? 1 : 2);
    if (f.value("ASIG").toString() == "MAT") {
      EXPECT_EQ(f.value("TNCGASG").toString(), "DESO1AMAT");
      EXPECT_EQ(f.value("NCASG").toString(), "ESO1MAT");
      EXPECT_EQ(f.value("NHORAS").toInt(), 4);
      EXPECT_EQ(f.value("NALUMH").toInt(), 1);
      EXPECT_EQ(f.value("NALUMM").toInt(), 2);  // an empty sex counts among the girls
      EXPECT_EQ(f.value("NALUM").toInt(), 3);
    } else {
      EXPECT_EQ(f.value("NALUM").toInt(), 1);
      EXPECT_EQ(f.value("NALUMH").toInt(), 1);
    }
  }
}

// Page 26 printed: the teacher, the week's days, each class in its period with that period's
// times, read back from the PDF.
TEST_F(PaginasHorarios, HorarioIndividualImpreso) {
  profesor("P1", "GARCÍA LÓPEZ, ANA");
  asignatura("MAT", "Matemáticas");
  asignatura("LEN", "Lengua castellana");
  clase({"P1", 1, 1, "MAT"});
  clase({"P1", 5, 3, "LEN"});
  construye("26");

  const QString plantilla = QStringLiteral("DOC26.TDO");
  ASSERT_TRUE(
      QFile::copy(tavtest::kProgramaConstruido + '/' + plantilla, p.PathPrograma + plantilla));
  const QString texto =
      informetest::textoPdf(tav::common::GeneraInforme(p, p.PathPrograma + plantilla));
  EXPECT_TRUE(informetest::enOrden(
      texto, {"IES Sierra Blanca", "Pág. 26", "Horario individual del profesorado",
              "GARCÍA LÓPEZ, ANA", "Lunes", "Martes", "Miércoles", "Jueves", "Viernes",
              "Matemáticas", "8:00 - 8:55", "1A", "Lengua castellana", "10:00 - 10:55"}));
}

// Every timetable page printed from its own tables: the template reads what the build writes.
TEST_F(PaginasHorarios, CadaPaginaSeImprimeConSusDatos) {
  profesor("P1", "GARCÍA LÓPEZ, ANA");
  asignatura("MAT", "Matemáticas");
  asignatura("GUA", "Guardia", "G");
  asignatura("DIR", "Dirección", "DIR");
  clase({"P1", 1, 1, "MAT", 1, "ESO", "1", "A"});
  clase({"P1", 2, 2, "GUA"});
  clase({"P1", 3, 3, "DIR"});
  row("PROFASIG", {{"CLAVE", "P1"},
                   {"ASIGNATURA", "MAT"},
                   {"TURNO", "D"},
                   {"NIVEL", "ESO"},
                   {"CURSO", "1"},
                   {"GRUPO", "A"}});
  row("ALUMNOS", {{"EXPED", "1"},
                  {"SEXO", "H"},
                  {"TURNO", "D"},
                  {"NIVEL", "ESO"},
                  {"CURSO", "1"},
                  {"GRUPO", "A"}});
  row("ALUMASG", {{"EXPED", "1"}, {"ASIG", "MAT"}});

  const std::pair<const char*, QStringList> paginas[] = {
      {"24",
       {"Pág. 24", "Órganos Unipersonales", "Miércoles", "GARCÍA LÓPEZ, ANA", "10:00 - 10:55"}},
      {"25", {"Pág. 25", "guardias", "Martes", "GARCÍA LÓPEZ, ANA (GUA)", "9:00 - 9:55"}},
      {"26B", {"Pág. 26B", "GARCÍA LÓPEZ, ANA", "MAT", "Matemáticas", "ESO", "1"}},
      {"27",
       {"Pág. 27", "Grupo: ESO 1 A", "alumnos: 1", "MAT", "Prof.: 1", "8:00 - 8:55", "Aula: A1"}},
      {"27B", {"Pág. 27B", "Grupo: ESO 1 A", "MAT", "Matemáticas", "GARCÍA LÓPEZ, ANA"}}};
  for (const auto& [pagina, textos] : paginas) {
    SCOPED_TRACE(pagina);
    construye(QString::fromLatin1(pagina));
    const QString plantilla = QStringLiteral("DOC%1.TDO").arg(QString::fromLatin1(pagina));
    QFile::copy(tavtest::kProgramaConstruido + '/' + plantilla, p.PathPrograma + plantilla);
    const QString texto =
        informetest::textoPdf(tav::common::GeneraInforme(p, p.PathPrograma + plantilla));
    EXPECT_TRUE(informetest::enOrden(texto, QStringList{"IES Sierra Blanca"} + textos));
  }
}

// The demonstration school: every titular teacher gets a grid, every taught group a timetable with
// its pupils counted, all keys readable, and nothing written to the year's tables by a user who
// may only read the teachers.
class PaginasHorariosDemo : public tavtest::EscuelaDemoTest {};

TEST_F(PaginasHorariosDemo, LaEscuelaDeDemostracionLlenaSusPaginas) {
  auto p = contexto();
  ContextoDoc ctx(*p);
  ctx.NivelProfesores = 2;
  const auto contenido = [&](const char* fichero) {
    QFile f(QDir(carpetaDatos()).filePath(QString::fromLatin1(fichero)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray profesor = contenido("PROFESOR.DBF");
  ASSERT_FALSE(profesor.isEmpty());
  for (const char* pagina : {"26", "26B", "27", "27B"}) {
    ctx.Pagina = QString::fromLatin1(pagina);
    tav::orgdoc::PaginasDoc().at(ctx.Pagina)(ctx);
  }
  EXPECT_TRUE(sink.messages.isEmpty());
  EXPECT_EQ(contenido("PROFESOR.DBF"), profesor);

  QSet<QString> titulares, gruposConClase;
  for (const auto& r : tabla("PROFESOR"))
    if (r.value("TITULAR_SUST").toString() == "T") titulares << r.value("CLAVE").toString();
  for (const auto& r : tabla("CLASPROF"))
    if (!r.value("ASIGNATURA").toString().isEmpty() && !r.value("GRUPOS").toString().isEmpty())
      for (const QString& g : r.value("GRUPOS").toString().split(','))
        gruposConClase << r.value("TURNO").toString() + r.value("NIVEL").toString() +
                              r.value("CURSO").toString() + g;
  QMap<QString, int> alumnosPorGrupo;
  for (const auto& r : tabla("ALUMNOS"))
    ++alumnosPorGrupo[r.value("TURNO").toString() + r.value("NIVEL").toString() +
                      r.value("CURSO").toString() + r.value("GRUPO").toString()];

  const auto terminal = [&](const char* t) {
    return tavtest::rowsOf(QDir(p->PathTerminal).filePath(QString::fromLatin1(t) + ".DBF"));
  };
  QSet<QString> conHorario;
  for (const auto& r : terminal("HORPROF")) conHorario << r.value("CLAVE").toString();
  EXPECT_EQ(conHorario, titulares);
  ASSERT_FALSE(gruposConClase.isEmpty());
  for (const auto& r : terminal("HORGRUP")) {
    const QString g = r.value("TNCG").toString();
    if (!gruposConClase.contains(g)) continue;
    EXPECT_EQ(r.value("NUMALUM").toString().toInt(), alumnosPorGrupo.value(g)) << g.toStdString();
    gruposConClase.remove(g);
  }
  EXPECT_TRUE(gruposConClase.isEmpty())
      << QStringList(gruposConClase.values()).join(' ').toStdString();
  EXPECT_FALSE(terminal("Temp26B").isEmpty());
  EXPECT_FALSE(terminal("TEMPP27B").isEmpty());
}

}  // namespace
