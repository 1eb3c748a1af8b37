// Writing the grades of a sheet read: a kill anywhere in it leaves a sheet the next start
// finishes, saying so, with every pupil of the sheet whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <csignal>

#include "LectorTestSupport.h"
#include "common/NotasLeidas.h"
#include "common/RegistroFormularios.h"
#include "common/TrabajoPendiente.h"
#include "reader/Arranque.h"
#include "reader/LecturaNotas.h"
#include "reader/Reader.h"
#include "reader/TDM.h"

using namespace tav::reader;

namespace {

const QStringList kAsignaturas{"MAT", "LEN", "ING"};
constexpr int kAlumnos = 8;
const QDate kFechaVieja(2026, 1, 10), kFechaNueva(2026, 3, 20);

class GrabacionNotas : public ::testing::Test, public lectortest::InstalacionLumio {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMASG", "ASIGCUR"}) create(QString::fromLatin1(t));
    for (const QString& a : kAsignaturas)
      row(QStringLiteral("ASIGCUR"), {{"NIV_CUR", "ESO1"}, {"CODASIG", a}});
    for (int i = 0; i < kAlumnos; ++i) {
      const QString exped = QString::number(1001 + i);
      row(QStringLiteral("ALUMNOS"), {{"EXPED", exped},
                                      {"TURNO", "D"},
                                      {"NIVEL", "ESO"},
                                      {"CURSO", "1"},
                                      {"GRUPO", "A"},
                                      {"APELLIDO1", "APELLIDO" + exped},
                                      {"NOMBRE", "ANA"}});
      for (const QString& a : kAsignaturas)
        row(QStringLiteral("ALUMASG"), {{"EXPED", exped}, {"ASIG", a}});
    }
  }

  // The grades as they were before the sheet: the first half of the pupils with grade 1 in
  // every subject, the other half with no row yet.
  void notasViejas() {
    for (const char* t : {"ALUMNOT", "ALUMOBS"}) create(QString::fromLatin1(t));
    for (int i = 0; i < kAlumnos / 2; ++i) {
      const QString exped = QString::number(1001 + i), clave = exped.leftJustified(6) + "1";
      row(QStringLiteral("ALUMOBS"),
          {{"EXPED", exped}, {"EXPEDEVAL", clave}, {"FECHA", kFechaVieja}});
      for (const QString& a : kAsignaturas)
        row(QStringLiteral("ALUMNOT"),
            {{"EXPED", exped}, {"EXPEDEVAL", clave}, {"ASIG", a}, {"NOT1", "1"}});
    }
  }

  // The sheet read: grade 2 in every subject for every pupil of group A.
  static HojaNotasLeida hoja() {
    HojaNotasLeida h;
    CabeceraNotas& c = h.Cabecera;
    c.turno = QStringLiteral("D"), c.nivel = QStringLiteral("ESO"), c.curso = QStringLiteral("1");
    c.grupo = QStringLiteral("A");
    c.clase = ControlClase("D", "ESO", "1", "A");
    c.nota1 = true;
    c.hoja = c.total = 1;
    c.columnas = int(kAsignaturas.size());
    for (const QString& a : kAsignaturas) h.CodigosCurso.push_back(a);
    for (int i = 0; i < kAlumnos; ++i) {
      GradeLine l;
      l.Linea = i + 1;
      l.Expediente = 1001 + i;
      for (int j = 0; j < c.columnas; ++j) {
        h.Asignaturas[size_t(j)] = j;
        l.Columnas[size_t(j)].Asignatura = j;
        l.Columnas[size_t(j)].Nota[0] = QLatin1Char('2');
      }
      h.Lineas.push_back(l);
    }
    return h;
  }

  enum class Estado { Viejo, Nuevo, Mezcla };
  // Each pupil: all his rows of the sheet as before it, all as it says, or a mix. Counts the
  // rows as well, so that a row made twice is seen.
  std::vector<Estado> estados(int* filas) const {
    std::map<QString, QStringList> porAlumno;
    const auto notas = rows(QStringLiteral("ALUMNOT"));
    const auto obs = rows(QStringLiteral("ALUMOBS"));
    *filas = int(notas.size() + obs.size());
    for (const QVariantMap& r : notas)
      porAlumno[r.value("EXPED").toString()] << r.value("ASIG").toString() + "=" +
                                                    r.value("NOT1").toString();
    for (const QVariantMap& r : obs)
      porAlumno[r.value("EXPED").toString()]
          << r.value("FECHA").toDate().toString(QStringLiteral("yyyyMMdd"));
    QStringList nuevo;
    for (const QString& a : kAsignaturas) nuevo << a + "=2";
    nuevo << kFechaNueva.toString(QStringLiteral("yyyyMMdd"));
    nuevo.sort();
    std::vector<Estado> out;
    for (int i = 0; i < kAlumnos; ++i) {
      QStringList tiene = porAlumno[QString::number(1001 + i)];
      tiene.sort();
      QStringList viejo;
      if (i < kAlumnos / 2) {
        for (const QString& a : kAsignaturas) viejo << a + "=1";
        viejo << kFechaVieja.toString(QStringLiteral("yyyyMMdd"));
      }
      viejo.sort();
      out.push_back(tiene == nuevo ? Estado::Nuevo : tiene == viejo ? Estado::Viejo : Estado::Mezcla);
    }
    return out;
  }
};

// The sheet is written by a child process killed after its n-th row, for every n: the rows it
// left are a mix of old and new pupils (once a pupil half written), and the next start, of the
// companion or of Tav32's opening of the year, finishes the sheet and says which one: every pupil
// whole and new, no row made twice, no record left.
TEST_F(GrabacionNotas, UnaHojaCortadaPorUnaMuerteSeTerminaAlArrancar) {
  const HojaNotasLeida leida = hoja();
  const int total = kAlumnos + kAlumnos * int(kAsignaturas.size());
  int rondas = 0, cortadasAMedias = 0, alumnoPartido = 0;
  for (int n = 1; n <= total; ++n) {
    SCOPED_TRACE(testing::Message() << "muerte tras la fila " << n);
    notasViejas();
    const pid_t hijo = ::fork();
    if (hijo == 0) {
      try {
        TDM dm(&p.Bases);
        SaveGradesRows(dm, {leida},
                       DestinoNotas{QStringLiteral("1"), kFechaNueva, {}, {}, [n](int fila) {
                                      if (fila == n) ::raise(SIGKILL);
                                    }});
      } catch (...) {
      }
      ::_exit(3);
    }
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    ASSERT_TRUE(WIFSIGNALED(estado));
    ++rondas;
    int filas = 0;
    const std::vector<Estado> antes = estados(&filas);
    const auto nuevos = std::count(antes.begin(), antes.end(), Estado::Nuevo);
    if (nuevos > 0 && nuevos < kAlumnos) ++cortadasAMedias;
    if (std::count(antes.begin(), antes.end(), Estado::Mezcla) > 0) ++alumnoPartido;
    ASSERT_EQ(tav::common::TrabajosAbandonados(p.PathDatos).size(), 1);

    sink->messages.clear();
    QString dicho;
    if (n % 2) {
      EXPECT_EQ(EjecutarLumio32p(argumentos({})), kSalidaCorrecta);
      ASSERT_EQ(messages().size(), 1) << messages().join('\n').toStdString();
      dicho = messages()[0];
    } else {
      // Tav32's opening of the year, with the routine it registers.
      tav::common::registrarNotasLeidas(p.Formularios);
      EXPECT_EQ(tav::common::CompletaTrabajosPendientes(p), QStringList());
      ASSERT_EQ(messages().size(), 1) << messages().join('\n').toStdString();
      dicho = messages()[0];
    }
    EXPECT_TRUE(dicho.contains(QStringLiteral(
        "La grabación de las notas y observaciones de la hoja «Turno D, Nivel ESO, Curso 1, "
        "Grupo A, Hoja 1 de 1» (evaluación 1) se interrumpió a medias y se ha terminado ahora: "
        "8 alumnos")))
        << dicho.toStdString();
    EXPECT_EQ(estados(&filas), std::vector<Estado>(kAlumnos, Estado::Nuevo));
    EXPECT_EQ(filas, total);
    EXPECT_TRUE(QDir(tav::common::CarpetaTrabajosPendientes(p.PathDatos))
                    .entryList({QStringLiteral("*.PND")}, QDir::Files)
                    .isEmpty());
  }
  std::printf("[ muertes ] %d rounds: %d left the sheet half written, %d a pupil half written\n",
              rondas, cortadasAMedias, alumnoPartido);
  EXPECT_GT(cortadasAMedias, rondas / 2);
  EXPECT_GT(alumnoPartido, 0);
}

// A record of a sheet that names a pupil who is not in the year (planted, or left of a pupil
// deleted since) is set aside by whichever start meets it, the companion's or Tav32's, naming the
// pupil; nothing of the sheet is written, not even the rows of the pupils who are there.
TEST_F(GrabacionNotas, UnaHojaQueNombraUnAlumnoQueNoExisteSeApartaSinEscribirNada) {
  tav::common::HojaNotasGrabada h{QStringLiteral("Turno D, Hoja 1 de 1"), QStringLiteral("1"), {}};
  for (const char* exped : {"1001", "9999"})
    h.Filas.append({false,
                    QString::fromLatin1(exped),
                    QString::fromLatin1(exped).leftJustified(6) + "1",
                    QStringLiteral("MAT"),
                    {{QStringLiteral("NOT1"), QStringLiteral("5")}}});
  notasViejas();
  const auto notas = rows(QStringLiteral("ALUMNOT"));
  tav::common::registrarNotasLeidas(p.Formularios);
  for (int ronda = 0; ronda < 2; ++ronda) {
    SCOPED_TRACE(ronda);
    {
      tav::common::TrabajoPendiente t(p.PathDatos, tav::common::TipoTrabajoNotasLeidas(),
                                      tav::common::ArgumentosNotasLeidas(h));
    }  // left as a kill leaves it
    sink->messages.clear();
    QStringList dicho;
    if (ronda == 0) {
      EXPECT_EQ(EjecutarLumio32p(argumentos({})), kSalidaCorrecta);
      dicho = messages();
    } else {
      dicho = tav::common::CompletaTrabajosPendientes(p);
      EXPECT_TRUE(messages().isEmpty());
    }
    // Tav32's start tells too what the companion set aside since the last one.
    ASSERT_EQ(dicho.size(), ronda + 1) << dicho.join('\n').toStdString();
    for (const QString& d : dicho)
      EXPECT_TRUE(d.contains("nombra al alumno 9999, que no existe")) << d.toStdString();
    EXPECT_EQ(rows(QStringLiteral("ALUMNOT")), notas);
    EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
  }
}

// A record of the kind that names what a sheet never writes (another table's field, another
// pupil's key, a longer value) is refused, not done.
TEST(NotasLeidas, UnRegistroQueNoEsDeUnaHojaSeRechaza) {
  tav::common::HojaNotasGrabada h{QStringLiteral("Hoja 1 de 1"), QStringLiteral("1"), {}};
  h.Filas.append({false, QStringLiteral("1001"), QStringLiteral("1001  1"), QStringLiteral("MAT"),
                  {{QStringLiteral("NOT1"), QStringLiteral("5")}}});
  h.Filas.append({true, QStringLiteral("1001"), QStringLiteral("1001  1"), QString(),
                  {{QStringLiteral("FECHA"), QStringLiteral("20260320")},
                   {QStringLiteral("OBS1"), QStringLiteral("O\t1")}}});
  const QStringList bueno = tav::common::ArgumentosNotasLeidas(h);
  const auto leida = tav::common::HojaDeArgumentos(bueno);
  ASSERT_EQ(leida.Filas.size(), 2);
  EXPECT_EQ(leida.Filas[1].Campos, h.Filas[1].Campos);
  EXPECT_EQ(leida.Descripcion, h.Descripcion);

  struct Caso {
    int fila;
    const char* de;
    const char* a;
  } casos[] = {
      {1, "NOT1=5", "BAJA=5"},           // a field a sheet does not write
      {1, "NOT1=5", "NOT1=55"},          // longer than a grade
      {1, "%20%201\tMAT", "%20%202\tMAT"},  // a key of another evaluation
      {2, "FECHA=20260320", "FECHA=20261340"},
      {2, "O\t", "N\t"},                 // an ALUMNOT row without a subject
      {0, "H\t", "X\t"},
  };
  for (const Caso& c : casos) {
    QStringList malo = bueno;
    ASSERT_TRUE(malo[c.fila].contains(QString::fromLatin1(c.de))) << malo[c.fila].toStdString();
    malo[c.fila].replace(QString::fromLatin1(c.de), QString::fromLatin1(c.a));
    EXPECT_THROW(tav::common::HojaDeArgumentos(malo), tav::common::TrabajoRechazado) << c.a;
  }
}

}  // namespace
