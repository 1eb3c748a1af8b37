// The web export: the nine files of a small school compared byte for byte with texts written
// here from their layout (Windows-1252, ";" between fields, CR LF), the pupils that are never
// published (no key the family was given, withdrawn), the files replaced only by a generation
// that finished, and the upload of the nine to a local FTP server over TLS.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

#include "DiscoLleno.h"
#include "EscuelaDemo.h"
#include "FtpTestServer.h"
#include "Instalacion.h"
#include "common/AjustesPrograma.h"
#include "common/ClaveCorreo.h"
#include "exchange/ClavesWeb.h"
#include "exchange/ExportacionWeb.h"
#include "exchange/LecturaCopia.h"
#include "exchange/TExportarDatosToWebForm3.h"
#include "ui/Forms.h"

using namespace tav::exchange;

namespace {

QByteArray leer(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

class ExportacionWeb : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t :
         {"ALUMNOS", "ASIGNOM", "ALUMASG", "ALUMNOT", "ALUMASGP", "ALUMNOTP", "NOTAS", "NIVELES",
          "EVALUACI", "EVALDATE", "FALTASA", "DISCIPLI", "CENTRO"})
      create(QString::fromLatin1(t));
    row("ASIGNOM", {{"COD", "MAT"}, {"ASIGNATURA", "Matemáticas"}, {"TIPO", "L"}});
    row("ASIGNOM", {{"COD", "LEN"}, {"ASIGNATURA", " lengua castellana "}, {"TIPO", "L"}});
    row("ASIGNOM", {{"COD", "TUT"}, {"ASIGNATURA", "Tutoría"}, {"TIPO", "T"}});
    row("NIVELES", {{"NIVELES", "ESO"}, {"DESCRIPCIO", "Educación Secundaria"}});
    // The second evaluation is stored first: the block follows the dates. The third has no
    // date for the first course and is left out.
    evaluacion("2", "Segunda Evaluación", QDate(2026, 3, 20));
    evaluacion("1", "Primera Evaluación", QDate(2025, 12, 15));
    evaluacion("3", "Tercera Evaluación", {});
    for (const auto& [clave, abrev] :
         {std::pair{"ESO  15", "SUF"}, {"ESO  13", "INS"}, {"ESO  66", "BIEN"}})
      row("NOTAS", {{"NIVTIPCLAV", clave}, {"ABREVNOTA", abrev}});

    // Stored out of level order: the files follow NIVEL.
    alumno({{"EXPED", "30"},
            {"APELLIDO1", "SOLER"},
            {"NOMBRE", "Eva"},
            {"NIVEL", "BAC"},
            {"CURSO", "2"},
            {"GRUPO", "A"},
            {"DNI", "22222222b"}});
    alumno({{"EXPED", "12"},
            {"APELLIDO1", "GARCÍA"},
            {"APELLIDO2", "LÓPEZ"},
            {"NOMBRE", "Ana"},
            {"NIVEL", "ESO"},
            {"CURSO", "1"},
            {"GRUPO", "A"},
            {"P_INTERNET", "ab3k9"},
            {"M_INTERNET", "otra"},
            {"DNI", "111A"}});
    alumno({{"EXPED", "7"},
            {"APELLIDO1", "PÉREZ"},
            {"APELLIDO2", "ROS"},
            {"NOMBRE", "Luis"},
            {"NIVEL", "ESO"},
            {"CURSO", "1"},
            {"GRUPO", "B"},
            {"M_INTERNET", " mx77"}});
    alumno({{"EXPED", "31"},
            {"APELLIDO1", "VIDAL"},
            {"NOMBRE", "Pau"},
            {"NIVEL", "ESO"},
            {"CURSO", "1"},
            {"GRUPO", "A"}});
    alumno({{"EXPED", "40"},
            {"APELLIDO1", "BAJA"},
            {"NOMBRE", "Ida"},
            {"NIVEL", "ESO"},
            {"CURSO", "1"},
            {"GRUPO", "A"},
            {"P_INTERNET", "zz"},
            {"BAJA", "S"}});
    // Rows of the pupils left out, which must not show anywhere.
    for (const char* e : {"31", "40"}) {
      row("ALUMASG", {{"EXPED", e}, {"ASIG", "MAT"}});
      row("FALTASA", falta(e, QDate(2025, 11, 3), "MAT", 1));
      row("DISCIPLI", {{"EXPED", e}, {"FECHA", QDate(2025, 10, 1)}, {"DESCRIPCIO", "oculto"}});
    }

    row("ALUMASG", {{"EXPED", "12"}, {"ASIG", "MAT"}});
    row("ALUMASG", {{"EXPED", "12"}, {"ASIG", "LEN"}});
    row("ALUMASG", {{"EXPED", "7"}, {"ASIG", "MAT"}});
    nota("ALUMNOT", "12", "1", "MAT", "5", "");
    nota("ALUMNOT", "12", "2", "MAT", "3", "6");
    nota("ALUMNOT", "12", "1", "LEN", "9", "");
    nota("ALUMNOT", "12", "3", "MAT", "7", "7");  // an evaluation without a date: not shown
    row("ALUMASGP", {{"EXPED", "12"}, {"ASIG", "FRA"}, {"CURSO", "1"}});
    row("ALUMASGP", {{"EXPED", "7"}, {"ASIG", "ING"}, {"CURSO", "1"}});
    nota("ALUMNOTP", "12", "2", "FRA", "", "");  // a row with no grade still makes the line
    nota("ALUMNOTP", "7", "1", "ING", "5", "5");

    row("FALTASA", falta("12", QDate(2025, 11, 3), "MAT", 1, "JUSTIFICAD"));
    row("FALTASA", falta("12", QDate(2026, 1, 9), "LEN", 2, "EXPULSION"));
    row("FALTASA", falta("12", QDate(2025, 11, 20), "MAT", 1, "RETRASO"));
    row("FALTASA", falta("12", QDate(2025, 11, 3), "LEN", 1));
    row("DISCIPLI", {{"EXPED", "12"},
                     {"FECHA", QDate(2025, 10, 2)},
                     {"DESCRIPCIO", "  Habla en clase \r\n  reiteradamente\r\n"}});
    row("DISCIPLI", {{"EXPED", "7"}, {"FECHA", QDate(2026, 2, 1)}, {"DESCRIPCIO", ""}});
  }
  void evaluacion(const char* clave, const char* descripcion, QDate fecha) {
    const QString nivelClave = QStringLiteral("ESO  %1").arg(QLatin1String(clave), -3);
    row("EVALUACI", {{"CLAVE", clave},
                     {"DESCRIPCIO", QString::fromUtf8(descripcion)},
                     {"NIVEL", "ESO"},
                     {"NIVELCLAVE", nivelClave}});
    if (fecha.isValid())
      row("EVALDATE", {{"CURSO", "1"},
                       {"FECHA", fecha},
                       {"NIVEVAL", nivelClave},
                       {"NIVEVALCUR", nivelClave + QStringLiteral("1")}});
  }
  void alumno(QVariantMap campos) { row("ALUMNOS", campos); }
  void nota(const char* tabla, const char* exped, const char* eval, const char* asig,
            const char* not1, const char* not6) {
    row(QString::fromLatin1(tabla),
        {{"EXPED", exped},
         {"EXPEDEVAL",
          QStringLiteral("%1%2").arg(QLatin1String(exped), -6).arg(QLatin1String(eval))},
         {"ASIG", asig},
         {"NOT1", not1},
         {"NOT6", not6}});
  }
  static QVariantMap falta(const char* exped, QDate dia, const char* asig, int n,
                           const char* marca = nullptr) {
    QVariantMap m{{"EXPED", exped},
                  {"DIA", dia},
                  {"EXPEDDIA", QStringLiteral("%1").arg(QLatin1String(exped), -6) +
                                   dia.toString(QStringLiteral("yyyyMMdd"))},
                  {"ASIG", asig},
                  {"FALTA", n}};
    if (marca) m[QString::fromLatin1(marca)] = true;
    return m;
  }
  QByteArray fichero(const char* nombre) const {
    return leer(QDir(p.PathTerminal).filePath(QString::fromLatin1(nombre)));
  }
};

// The heads of the two pupils published in the first course of ESO, and their evaluation block.
const QByteArray kAna =
    "12;GARC\xCD"
    "A L\xD3PEZ, Ana;Educaci\xF3n Secundaria;1;A;";
const QByteArray kLuis = "7;P\xC9REZ ROS, Luis;Educaci\xF3n Secundaria;1;B;";
const QByteArray kBloque = "#Primera Evaluaci\xF3n;Segunda Evaluaci\xF3n;#";

TEST_F(ExportacionWeb, LosNueveFicherosTienenElFormatoExacto) {
  const auto r = GenerarFicherosWeb(p.Bases, p.PathTerminal, QDate(2026, 3, 5), false);
  EXPECT_EQ(r.alumnos, 2);
  EXPECT_EQ(r.sinClave,
            2);  // SOLER (only a DNI) and VIDAL (nothing); the withdrawn one is not counted

  EXPECT_EQ(fichero("TEXTO.TXT"), QByteArray("texto=Actualizado el 5 de Marzo de 2026\r\n"));
  EXPECT_EQ(fichero("ASIGNAT.TXT"), QByteArray("Fichero de Asignaturas\r\n"
                                               "LEN ;LENGUA CASTELLANA\r\n"
                                               "MAT ;MATEM\xC1TICAS\r\n"));
  EXPECT_EQ(fichero("CLAVES.TXT"), QByteArray("Fichero de Claves\r\n"
                                              "12;AB3K9\r\n"
                                              "7;MX77\r\n"));
  EXPECT_EQ(fichero("NOTAS.TXT"), "Fichero de Notas\r\n" + kAna + kBloque +
                                      "MAT ;SUF;INS;LEN ;9; ;\r\n" + kLuis + kBloque +
                                      "MAT ; ; ;\r\n");
  EXPECT_EQ(fichero("NOTASREC.TXT"), "Fichero de Notas de Recuperaci\xF3n\r\n" + kAna + kBloque +
                                         "MAT ; ;BIEN;LEN ; ; ;\r\n");
  EXPECT_EQ(fichero("NOTASPEN.TXT"), "Fichero de Notas de Pendientes\r\n" + kAna + kBloque +
                                         "FRA ;(1); ; ;\r\n" + kLuis + kBloque +
                                         "ING ;(1);SUF; ;\r\n");
  EXPECT_EQ(fichero("NOTASPER.TXT"), "Fichero de Notas de Recuperaci\xF3n de Pendientes\r\n" +
                                         kLuis + kBloque + "ING ;(1);5; ;\r\n");  // no abbreviation
  EXPECT_EQ(fichero("FALTAS.TXT"),
            "Fichero de Faltas\r\n" + kAna +
                "5 (J 1) (R 1) (E 2);NOVIEMBRE;#03;MAT , LEN ;20;MAT ;3 (J 1) (R 1) (E 0);#"
                "ENERO;#09;LEN ;2 (J 0) (R 0) (E 2);#\r\n" +
                kLuis + " ;\r\n");
  EXPECT_EQ(fichero("AMONESTA.TXT"), "Fichero de Amonestaciones\r\n" + kAna +
                                         "#02/10/2025;Habla en clase reiteradamente;\r\n" + kLuis +
                                         "#01/02/2026;;\r\n");
  EXPECT_TRUE(GeneracionWebTerminada(p.PathTerminal));
}

// Only when the school allows it does a pupil's DNI serve as key; the record number never does.
TEST_F(ExportacionWeb, ElDniSoloEsClaveSiElCentroLoPermite) {
  const auto r = GenerarFicherosWeb(p.Bases, p.PathTerminal, QDate(2026, 3, 5), true);
  EXPECT_EQ(r.alumnos, 3);
  EXPECT_EQ(r.sinClave, 1);
  EXPECT_EQ(fichero("CLAVES.TXT"), QByteArray("Fichero de Claves\r\n"
                                              "30;22222222B\r\n"
                                              "12;AB3K9\r\n"
                                              "7;MX77\r\n"));
  // A level with no description and no evaluations.
  EXPECT_TRUE(fichero("NOTAS.TXT").contains("\r\n30;SOLER , Eva;;2;A;##\r\n"));
  for (const char* f : {"NOTAS.TXT", "FALTAS.TXT", "AMONESTA.TXT"}) {
    EXPECT_FALSE(fichero(f).contains("\n31;")) << f;
    EXPECT_FALSE(fichero(f).contains("\n40;")) << f;
  }
  EXPECT_FALSE(fichero("AMONESTA.TXT").contains("oculto"));
}

// A generation that fails leaves the files of the last one whole and the upload refuses.
TEST_F(ExportacionWeb, UnaGeneracionFallidaNoDejaFicherosAMedias) {
  GenerarFicherosWeb(p.Bases, p.PathTerminal, QDate(2026, 3, 5), false);
  const QByteArray notas = fichero("NOTAS.TXT");
  QFile::remove(path(QStringLiteral("DISCIPLI")));  // the generation fails on the way
  row("ALUMASG", {{"EXPED", "7"}, {"ASIG", "LEN"}});
  EXPECT_ANY_THROW(GenerarFicherosWeb(p.Bases, p.PathTerminal, QDate(2026, 3, 6), false));
  EXPECT_EQ(fichero("NOTAS.TXT"), notas);
  EXPECT_EQ(fichero("TEXTO.TXT"), QByteArray("texto=Actualizado el 5 de Marzo de 2026\r\n"));
  EXPECT_EQ(QDir(p.PathTerminal).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
  EXPECT_FALSE(GeneracionWebTerminada(p.PathTerminal));
  QStringList log;
  const auto r = EnviarFicherosWeb(p, p.PathTerminal, [&](const QString& l) { log << l; });
  EXPECT_FALSE(r.enviado);
  EXPECT_TRUE(r.error.contains(QStringLiteral("no terminó"))) << r.error.toStdString();
  EXPECT_TRUE(log.isEmpty());
}

// A write that does not reach the disk (here the last bytes of a file, kept in a buffer until it
// is closed) fails the export: it says so, and the files in place are the whole ones of the
// generation before, none cut short, owner-only, and the upload refuses.
TEST_F(ExportacionWeb, UnaEscrituraQueNoLlegaAlDiscoHaceFallarLaExportacion) {
  GenerarFicherosWeb(p.Bases, p.PathTerminal, QDate(2026, 3, 5), false);
  QMap<QString, QByteArray> antes;
  qint64 mayor = 0;
  for (const FicheroWeb& f : FicherosWeb()) {
    antes[f.nombre] = fichero(f.nombre.toLatin1());
    mayor = std::max(mayor, qint64(antes[f.nombre].size()));
  }
  // Longer than the limit, shorter than the buffer of a file: only its closing write fails.
  row("DISCIPLI",
      {{"EXPED", "12"}, {"FECHA", QDate(2026, 3, 1)}, {"DESCRIPCIO", QString(3000, u'x')}});
  {
    TExportarDatosToWebForm3 f(p);
    tavtest::DiscoLleno lleno(rlim_t(mayor + 64));
    f.BGenerarFicheros->click();
  }
  ASSERT_FALSE(messages().isEmpty());
  EXPECT_TRUE(messages().last().contains(QStringLiteral("No se puede escribir")))
      << messages().last().toStdString();
  EXPECT_FALSE(messages().last().contains(QStringLiteral("Ficheros generados")));
  for (const FicheroWeb& f : FicherosWeb()) {
    EXPECT_EQ(fichero(f.nombre.toLatin1()), antes[f.nombre]) << f.nombre.toStdString();
    EXPECT_EQ(QFileInfo(QDir(p.PathTerminal).filePath(f.nombre)).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser)
        << f.nombre.toStdString();
  }
  EXPECT_EQ(QDir(p.PathTerminal).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList());
  EXPECT_FALSE(GeneracionWebTerminada(p.PathTerminal));

  // With room on the disk the same export goes through and says what it wrote and where.
  {
    TExportarDatosToWebForm3 f(p);
    f.BGenerarFicheros->click();
  }
  EXPECT_TRUE(messages().last().startsWith(
      QStringLiteral("Ficheros generados: 9 ficheros (%1) en C:\\TAV32P").arg([&] {
        std::uint64_t n = 0;
        for (const FicheroWeb& f : FicherosWeb()) n += fichero(f.nombre.toLatin1()).size();
        return TextoBytes(n);  // "12,3 KB": the size as the office reads it
      }())))
      << messages().last().toStdString();
  EXPECT_TRUE(fichero("AMONESTA.TXT").contains(QByteArray(3000, 'x')));
  EXPECT_TRUE(GeneracionWebTerminada(p.PathTerminal));
}

class EnvioWeb : public ExportacionWeb {
 protected:
  void centro(int puerto, const char* carpeta) {
    const QString servidor = QStringLiteral("127.0.0.1:%1").arg(puerto);
    const QString guardada = tav::common::NuevaClaveCorreo(
        p, p.PathDatos, QStringLiteral("28000001"), servidor, QStringLiteral("secreto"));
    row("CENTRO", {{"CODIGO", "28000001"},
                   {"IP_SERV", servidor},
                   {"NOM_USUAR", "web"},
                   {"PASSWORD", guardada},
                   {"PATH_WEB", carpeta}});
  }
};

TEST_F(EnvioWeb, LosNueveFicherosLleganEnterosPorTls) {
  tavtest::FtpTestServer server;
  if (server.missingLibrary()) GTEST_SKIP() << server.reason().toStdString();
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  QDir(server.home()).mkpath(QStringLiteral("web/datos"));
  centro(server.port(), "web/datos");
  GenerarFicherosWeb(p.Bases, p.PathTerminal, QDate(2026, 3, 5), false);
  QStringList log;
  const auto r = EnviarFicherosWeb(
      p, p.PathTerminal, [&](const QString& l) { log << l; }, server.certificate());
  ASSERT_TRUE(r.enviado) << r.error.toStdString();
  QStringList esperado{QStringLiteral("Conectando"), QStringLiteral("Conectado")};
  for (const FicheroWeb& f : FicherosWeb()) {
    esperado << f.rotulo;
    EXPECT_EQ(leer(server.home() + QStringLiteral("/web/datos/") + f.nombre),
              fichero(f.nombre.toLatin1().constData()))
        << f.nombre.toStdString();
  }
  esperado << QStringLiteral("Desconectado");
  EXPECT_EQ(log, esperado);
}

// A server without TLS gets nothing unless the school chose to send in clear.
TEST_F(EnvioWeb, SinCifrarSoloSiElCentroLoHaElegido) {
  tavtest::FtpTestServer server(tavtest::FtpTestServer::Mode::Plain);
  if (server.missingLibrary()) GTEST_SKIP() << server.reason().toStdString();
  ASSERT_TRUE(server.available()) << server.reason().toStdString();
  centro(server.port(), "");
  GenerarFicherosWeb(p.Bases, p.PathTerminal, QDate(2026, 3, 5), false);
  auto r = EnviarFicherosWeb(p, p.PathTerminal, {});
  EXPECT_FALSE(r.enviado);
  EXPECT_TRUE(r.error.contains(QStringLiteral("cifrada"))) << r.error.toStdString();
  EXPECT_FALSE(QFile::exists(server.home() + QStringLiteral("/TEXTO.TXT")));
  tav::common::AjustesPrograma::de(p, tav::common::kTav32Ini)
      .writeString(QStringLiteral("Web"), QStringLiteral("FTPSinCifrar"), QStringLiteral("1"));
  ASSERT_TRUE(FtpWebSinCifrar(p));
  r = EnviarFicherosWeb(p, p.PathTerminal, {});
  ASSERT_TRUE(r.enviado) << r.error.toStdString();
  EXPECT_EQ(leer(server.home() + QStringLiteral("/CLAVES.TXT")), fichero("CLAVES.TXT"));
}

TEST_F(EnvioWeb, UnaCarpetaConDosPuntosSeRechazaSinConectar) {
  centro(1, "web/../../etc");
  GenerarFicherosWeb(p.Bases, p.PathTerminal, QDate(2026, 3, 5), false);
  QStringList log;
  const auto r = EnviarFicherosWeb(p, p.PathTerminal, [&](const QString& l) { log << l; });
  EXPECT_FALSE(r.enviado);
  EXPECT_TRUE(r.error.contains(QStringLiteral(".."))) << r.error.toStdString();
  EXPECT_TRUE(log.isEmpty());
}

// The form: the pupils left without a key are told; a read-only user can neither generate nor
// transfer; a transfer without a finished generation is refused with a message.
TEST_F(ExportacionWeb, ElFormularioAvisaDeLosAlumnosSinClaveYRespetaLaConsulta) {
  {
    TExportarDatosToWebForm3 f(p);
    f.BotonExportarClick();
    EXPECT_TRUE(messages().join(' ').contains(QStringLiteral("no terminó")));
    f.BGenerarFicherosClick();
    EXPECT_TRUE(messages().last().contains(QStringLiteral("2 alumnos sin clave")))
        << messages().last().toStdString();
    EXPECT_TRUE(GeneracionWebTerminada(p.PathTerminal));
  }
  QFile::remove(QDir(p.PathTerminal).filePath(QStringLiteral("NOTAS.TXT")));
  auto* f = new TExportarDatosToWebForm3(p);
  tav::ui::makeReadOnly(f);
  EXPECT_FALSE(f->BGenerarFicheros->isEnabled());
  EXPECT_FALSE(f->BotonExportar->isEnabled());
  const qsizetype antes = messages().size();
  f->BGenerarFicherosClick();
  EXPECT_FALSE(QFile::exists(QDir(p.PathTerminal).filePath(QStringLiteral("NOTAS.TXT"))));
  EXPECT_EQ(messages().size(), antes + 1);
  EXPECT_TRUE(messages().last().contains(QStringLiteral("acceso de consulta")));
  delete f;
}

class ExportacionWebDemo : public tavtest::EscuelaDemoTest {};

// The demonstration school publishes its pupils: every family has codes, drawn as the codes form
// draws them (random, from the unambiguous alphabet, none repeated, never a parent's DNI).
TEST_F(ExportacionWebDemo, CadaAlumnoSePublicaConClavesAlAzar) {
  int activos = 0;
  QSet<QString> vistas;
  for (const QVariantMap& a : tabla(QStringLiteral("ALUMNOS"))) {
    if (!a.value(QStringLiteral("BAJA")).toString().trimmed().isEmpty()) continue;
    ++activos;
    SCOPED_TRACE(a.value(QStringLiteral("EXPED")).toString().toStdString());
    for (const char* campo : {"P_INTERNET", "M_INTERNET", "F_INTERNET"}) {
      const QString codigo = a.value(QLatin1String(campo)).toString();
      ASSERT_EQ(codigo.size(), kLongitudCodigoWeb) << campo;
      for (const QChar c : codigo) EXPECT_TRUE(kAlfabetoCodigoWeb.contains(c)) << campo;
      EXPECT_NE(codigo, a.value(QStringLiteral("DNIPADRE")).toString().trimmed());
      EXPECT_NE(codigo, a.value(QStringLiteral("DNIMADRE")).toString().trimmed());
      EXPECT_FALSE(vistas.contains(codigo));
      vistas.insert(codigo);
    }
  }
  ASSERT_GT(activos, 0);

  auto c = contexto();
  const ResultadoGeneracionWeb r =
      GenerarFicherosWeb(c->Bases, c->PathTerminal, QDate(2026, 10, 1), false);
  EXPECT_EQ(r.alumnos, activos);
  EXPECT_EQ(r.sinClave, 0);
}

}  // namespace
