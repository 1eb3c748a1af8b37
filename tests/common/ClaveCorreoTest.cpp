// The mail password as it is kept: a reference in the field, the secret sealed beside the table
// under a key of the workstation's own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "EnProcesoConPlazo.h"
#include "Instalacion.h"
#include "common/ClaveCorreo.h"
#include "core/IniFile.h"
#include "core/PlainFile.h"
#include "core/PrivateFiles.h"
#include "core/UserError.h"
#include "data/Errors.h"
#include "data/TableDataset.h"

using namespace tav::common;

namespace {

class ClaveCorreo : public tavtest::Instalacion {
 protected:
  QString lineas() const {
    QFile f(p.PathDatos + "/CENTRO.CLV");
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  }
  void reescribe(const QString& texto) const {
    QFile f(p.PathDatos + "/CENTRO.CLV");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto.toLatin1());
  }
};

TEST_F(ClaveCorreo, SealsBesideTheTableUnderAKeyMadeAtFirstUse) {
  EXPECT_FALSE(LlavePuesto(p).has_value());  // no built-in key
  const QString guardada =
      NuevaClaveCorreo(p, p.PathDatos, "28001234", "smtp.a.es", "Contraseña larga con €");
  EXPECT_TRUE(EsReferenciaClaveCorreo(guardada));
  EXPECT_LE(guardada.size(), 20);
  ASSERT_TRUE(LlavePuesto(p).has_value());
  EXPECT_EQ(QFileInfo(RutaLlavePuesto(p)).permissions(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                QFileDevice::WriteUser);  // owner only (Qt reports the owner as the user too)
  EXPECT_EQ(DescifraClaveCorreo(p, p.PathDatos, "28001234", "smtp.a.es", guardada),
            QStringLiteral("Contraseña larga con €"));

  // Random nonce and reference: the same password never seals the same way twice.
  const QString linea1 = lineas();
  const QString otra =
      NuevaClaveCorreo(p, p.PathDatos, "28001234", "smtp.a.es", "Contraseña larga con €");
  EXPECT_NE(otra, guardada);
  EXPECT_NE(lineas(), linea1);
  EXPECT_FALSE(DescifraClaveCorreo(p, p.PathDatos, "28001234", "smtp.a.es", guardada)
                   .has_value());  // replaced

  // The school, the reference and the server are sealed with it: another school's code does not
  // open it, nor does another server (the password is never handed to a server it was not typed
  // for); the server's case and surrounding blanks do not make another one.
  EXPECT_FALSE(DescifraClaveCorreo(p, p.PathDatos, "28009999", "smtp.a.es", otra).has_value());
  EXPECT_FALSE(DescifraClaveCorreo(p, p.PathDatos, "28001234", "smtp.b.es", otra).has_value());
  EXPECT_FALSE(DescifraClaveCorreo(p, p.PathDatos, "28001234", "smtp.a.es:2121", otra).has_value());
  EXPECT_EQ(DescifraClaveCorreo(p, p.PathDatos, "28001234", " SMTP.A.es ", otra),
            QStringLiteral("Contraseña larga con €"));
  // A tampered line does not open either.
  // (A character inside the sealed text: the last ones of base64 may be padding bits that
  // decode the same whatever they hold.)
  QString t = lineas();
  const qsizetype at = t.trimmed().lastIndexOf(u' ') + 5;
  t[at] = t[at] == u'A' ? u'B' : u'A';
  reescribe(t);
  EXPECT_FALSE(DescifraClaveCorreo(p, p.PathDatos, "28001234", "smtp.a.es", otra).has_value());

  EXPECT_EQ(NuevaClaveCorreo(p, p.PathDatos, "28001234", "smtp.a.es", QString()), QString());
  EXPECT_EQ(DescifraClaveCorreo(p, p.PathDatos, "28001234", "smtp.a.es", QString()), QString());
  EXPECT_THROW(NuevaClaveCorreo(p, p.PathDatos, "x", "smtp.a.es",
                                QString(kLongitudMaximaClaveCorreo + 1, 'x')),
               tav::data::ValidationError);
}

// The secrets beside the table and the workstation's key lie in folders others write: a link
// planted at either name is never written through nor followed. At the secrets' name the next
// password saved replaces it with the file, and a pipe there is read as no secret at once; at the
// key's name it is set aside, and saying so stops the save, which then works (see below).
TEST_F(ClaveCorreo, ALinkOrAPipeAtTheSecretsOrTheKeyIsNeverFollowed) {
  QTemporaryDir fuera;
  {
    QFile f(fuera.filePath("ajeno"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ajeno");
  }
  ASSERT_TRUE(QDir().mkpath(p.PathTerminal));
  ASSERT_TRUE(QFile::link(fuera.filePath("ajeno"), p.PathDatos + "/CENTRO.CLV"));
  ASSERT_TRUE(QFile::link(fuera.filePath("llave"), RutaLlavePuesto(p)));
  EXPECT_FALSE(LlavePuesto(p).has_value());
  EXPECT_THROW(NuevaClaveCorreo(p, p.PathDatos, "28001234", "smtp.a.es", "secreta"),
               tav::core::UserError);
  EXPECT_TRUE(QFileInfo(RutaLlavePuesto(p) + ".APARTADO").isSymLink());
  const QString guardada = NuevaClaveCorreo(p, p.PathDatos, "28001234", "smtp.a.es", "secreta");
  EXPECT_EQ(DescifraClaveCorreo(p, p.PathDatos, "28001234", "smtp.a.es", guardada),
            QStringLiteral("secreta"));
  for (const QString& ruta : {p.PathDatos + "/CENTRO.CLV", RutaLlavePuesto(p)}) {
    EXPECT_FALSE(QFileInfo(ruta).isSymLink()) << qPrintable(ruta);
    EXPECT_TRUE(QFileInfo(ruta).isFile()) << qPrintable(ruta);
  }
  EXPECT_EQ(QDir(fuera.path()).entryList(QDir::Files), QStringList{"ajeno"});
  QFile ajeno(fuera.filePath("ajeno"));
  ASSERT_TRUE(ajeno.open(QIODevice::ReadOnly));
  EXPECT_EQ(ajeno.readAll(), "ajeno");

  QFile::remove(p.PathDatos + "/CENTRO.CLV");
  ASSERT_EQ(::mkfifo(QFile::encodeName(p.PathDatos + "/CENTRO.CLV").constData(), 0666), 0);
  EXPECT_EQ(tavtest::EnProcesoConPlazo([&] {
              return !DescifraClaveCorreo(p, p.PathDatos, "28001234", "smtp.a.es", guardada);
            }),
            0);
}

// Whatever is at the key's name and is no key is never silently replaced by a new one, which
// would leave what the workstation sealed with its key (a remittance's plan, its mail password)
// unopened without a word: the start sets it aside, never followed nor waited on, and tells the
// user, naming the file, what is lost and what to do; a key wanted by work meanwhile does the
// same and stops that work, to be done again. A key in order, or none, is not spoken of.
TEST_F(ClaveCorreo, WhatIsNoKeyAtTheKeysNameIsSetAsideAndTold) {
  ASSERT_TRUE(QDir().mkpath(p.PathTerminal));
  const QString llave = RutaLlavePuesto(p);
  const auto fichero = [&](const QByteArray& bytes) {
    QFile f(llave);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
  };
  QTemporaryDir fuera;
  const struct {
    const char* caso;
    std::function<bool()> planta;
  } casos[] = {
      {"a link to a key outside",
       [&] {
         tav::core::writePrivateFile(fuera.filePath("llave"), QByteArray(64, 'a') + '\n');
         return QFile::link(fuera.filePath("llave"), llave);
       }},
      {"a link to nothing", [&] { return QFile::link(fuera.filePath("nada"), llave); }},
      {"a pipe", [&] { return ::mkfifo(QFile::encodeName(llave).constData(), 0666) == 0; }},
      {"a folder", [&] { return QDir().mkpath(llave + "/dentro"); }},
      {"a file that holds no key", [&] { return fichero("no es una llave\n"); }},
  };
  for (const bool alArrancar : {true, false}) {
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(c.caso) + (alArrancar ? ", at the start" : ", wanted by work"));
      QDir(p.PathTerminal).removeRecursively();
      ASSERT_TRUE(QDir().mkpath(p.PathTerminal));
      ASSERT_TRUE(c.planta());
      const int estado = tavtest::EnProcesoConPlazo([&] {
        QString dicho;
        if (alArrancar) {
          dicho = CompruebaLlavePuesto(p);
        } else {
          try {
            LlavePuestoCreando(p);
            return false;
          } catch (const tav::core::UserError& e) {
            dicho = e.message();
          }
        }
        const bool bien = dicho.contains(p.Raiz.shownPath(llave)) &&
                          dicho.contains(p.Raiz.shownPath(llave + ".APARTADO")) &&
                          dicho.contains("remesa") && dicho.contains("SUPERVISOR") &&
                          dicho.contains("password del correo") &&
                          (alArrancar || dicho.contains("vuelva a hacerlo"));
        if (!bien) qWarning("%s", qPrintable(dicho));
        return bien;
      });
      ASSERT_EQ(estado, 0) << (estado < 0 ? "it waited on the pipe" : "not said as it should");
      // Set aside as it was, the name free: a new key is made when wanted, and nothing more said.
      EXPECT_FALSE(QFileInfo::exists(llave) || QFileInfo(llave).isSymLink());
      EXPECT_TRUE(QFileInfo::exists(llave + ".APARTADO") ||
                  QFileInfo(llave + ".APARTADO").isSymLink());
      EXPECT_EQ(CompruebaLlavePuesto(p), QString());
      const QByteArray nueva = LlavePuestoCreando(p);
      EXPECT_EQ(LlavePuesto(p), nueva);
      EXPECT_EQ(CompruebaLlavePuesto(p), QString());
    }
  }
  // What a link led to is as it was.
  EXPECT_EQ(tav::core::readPlainFile(fuera.filePath("llave")), QByteArray(64, 'a') + '\n');
  EXPECT_FALSE(QFileInfo::exists(fuera.filePath("nada")));
}

// A value of an older version (clear text, or the shift cipher under the built-in or the
// installation's key) is read once and stored again as a reference.
TEST_F(ClaveCorreo, AnOldValueIsReadOnceAndStoredTheNewWay) {
  create("CENTRO");
  struct Caso {
    const char* nombre;
    QString guardada;
    const char* clave;
  } casos[] = {
      {"shift cipher", CifraClaveCorreoAntigua(LlaveClaveCorreoAntigua(p), "Viejo_1!"),
       "Viejo_1!"},
      {"clear text", QStringLiteral("enclaro"), "enclaro"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    tav::data::TableDataset centro(&p.Bases);
    centro.setDatabaseName(tav::data::kTavDatos);
    centro.setTableName("CENTRO");
    centro.open();
    if (centro.isEmpty())
      centro.append();
    else
      centro.edit();
    centro.field("CODIGO")->setValue("28001234");
    centro.field("PASSWORD")->setValue(c.guardada);
    centro.post();
    centro.close();
    EXPECT_EQ(ClaveCorreoDelCentro(p), QString::fromUtf8(c.clave));
    const QString ahora = rows("CENTRO").value(0).value("PASSWORD").toString();
    EXPECT_TRUE(EsReferenciaClaveCorreo(ahora)) << ahora.toStdString();
    EXPECT_EQ(ClaveCorreoDelCentro(p), QString::fromUtf8(c.clave));
  }
  // The older key still comes from the program settings when one was set there.
  tav::core::IniFile ini(p.PathPrograma + "TAV32.INI");
  ini.writeString("Seguridad", "ClaveCorreo", QString(64, 'a'));
  EXPECT_EQ(LlaveClaveCorreoAntigua(p), QByteArray(32, char(0xaa)));
}

TEST_F(ClaveCorreo, SendingInClearIsSetInTheInstallationsCopyOfTheSettings) {
  // Shipped allowing it; the school turns it off and on again.
  QFile enviado(p.PathPrograma + "TAV32.INI");
  ASSERT_TRUE(enviado.open(QIODevice::WriteOnly));
  enviado.write("[Correo]\r\nEnviarSinCifrar=1\r\n");
  enviado.close();
  EXPECT_TRUE(EnvioCorreoSinCifrar(p));
  PonEnvioCorreoSinCifrar(p, false);
  EXPECT_FALSE(EnvioCorreoSinCifrar(p));
  EXPECT_EQ(tav::core::IniFile(p.PathPrograma + "TAV32.INI").readString("Correo", "EnviarSinCifrar"),
            "1");
  EXPECT_EQ(tav::core::IniFile(QDir(p.PathTerminal).filePath("TAV32.INI"))
                .readString("Correo", "EnviarSinCifrar"),
            "0");
  PonEnvioCorreoSinCifrar(p, true);
  EXPECT_TRUE(EnvioCorreoSinCifrar(p));
}

}  // namespace
