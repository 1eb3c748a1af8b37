// The mail and web settings: shown only behind the supervisor's password, whoever opens them by
// name, and the mail password never stored in the clear nor shown.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "ClaveTestSupport.h"
#include "FormTestSupport.h"
#include "common/ClaveCorreo.h"
#include "shell/Clave.h"
#include "shell/Shell.h"
#include "shell/TConfiguracionWebForm.h"
#include "ui/DbEdit.h"

using namespace tav::common;
using namespace tav::shell;

namespace {

// Types into a bound edit as the user does; the edit writes it into its field when it loses the
// focus or is saved.
void escribe(tav::ui::DbEdit* e, const QString& texto) {
  e->setText(texto);
  emit e->textEdited(texto);
}

class ConfiguracionWeb : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    Instalacion::SetUp();
    for (const char* t : {"CENTRO", "ACCESOS"}) create(t);
    row("CENTRO", {{"NOMBRE", "IES Castillo de Peñafiel"}, {"CODIGO", "28001234"}});
    row("ACCESOS", {{"NOMBRE", kSupervisor}, {"CLAVEHASH", CalculaHashClave("jefe")}});
  }
  QVariantMap centro() const { return rows("CENTRO").value(0); }
};

TEST_F(ConfiguracionWeb, SettingsOpenOnlyWithTheSupervisorsPassword) {
  registrarFormularios(p.Formularios);
  p.Usuario = "ANA";
  {
    clavetest::Usuario usuario(
        {clavetest::teclea("x"), clavetest::teclea("y"), clavetest::teclea("z")});
    EXPECT_FALSE(p.AbrirFormulario("TConfiguracionWebForm", nullptr));
    EXPECT_EQ(usuario.vistos, (QStringList{"TClaveDialog", "TClaveDialog", "TClaveDialog"}));
  }
  EXPECT_TRUE(messages().contains(QStringLiteral("No es la clave del SUPERVISOR.")));
  {
    clavetest::Usuario usuario({clavetest::teclea("jefe"), [](QDialog& d) {
                                  auto* w = qobject_cast<TConfiguracionWebForm*>(&d);
                                  ASSERT_NE(w, nullptr);
                                  EXPECT_EQ(w->windowTitle(),
                                            QStringLiteral("Configuracion Web / eMail"));
                                  escribe(w->EditServidor, "smtp.centro.es");
                                  uitest::saveScreenshot(w, "TConfiguracionWebForm");
                                  w->BotonCerrar->click();
                                }});
    EXPECT_TRUE(p.AbrirFormulario("TConfiguracionWebForm", nullptr));
    EXPECT_EQ(usuario.vistos, (QStringList{"TClaveDialog", "TConfiguracionWebForm"}));
  }
  EXPECT_EQ(p.Usuario, QStringLiteral("ANA"));  // the signed-in user is left alone
  EXPECT_EQ(centro().value("IP_SERV").toString(), QStringLiteral("smtp.centro.es"));
}

TEST_F(ConfiguracionWeb, MailPasswordIsNeverStoredInTheClearNorShown) {
  {
    TConfiguracionWebForm w(p);
    EXPECT_EQ(w.EstadoClave->text(), QStringLiteral("No hay password guardada."));
    EXPECT_EQ(w.EditNuevaClave->echoMode(), QLineEdit::Password);
    w.EditNuevaClave->setText("S3creto!ñ con espacio");
    escribe(w.EditPathWeb, "sin/barra");
    w.BotonGuardar->click();
    EXPECT_TRUE(w.EditNuevaClave->text().isEmpty());
    EXPECT_EQ(w.EstadoClave->text(), QStringLiteral("Hay una password guardada."));
  }
  const QString guardada = centro().value("PASSWORD").toString();
  EXPECT_TRUE(EsReferenciaClaveCorreo(guardada)) << guardada.toStdString();
  EXPECT_EQ(ClaveCorreoDelCentro(p), QStringLiteral("S3creto!ñ con espacio"));
  EXPECT_EQ(centro().value("PATH_WEB").toString(),
            QStringLiteral("sin/barra"));  // not this form's rule
  for (const char* f : {"/CENTRO.DBF", "/CENTRO.CLV"}) {
    QFile fichero(p.PathDatos + f);
    ASSERT_TRUE(fichero.open(QIODevice::ReadOnly)) << f;
    EXPECT_FALSE(fichero.readAll().contains("S3creto")) << f;
  }

  {
    // An empty box keeps the stored password; what is stored is never put in a box.
    TConfiguracionWebForm w(p);
    for (QLineEdit* e : w.findChildren<QLineEdit*>())
      EXPECT_FALSE(e->text().contains("S3creto")) << e->objectName().toStdString();
    escribe(w.EditUsuario, "secretaria");
  }  // closing saves
  EXPECT_EQ(centro().value("NOM_USUAR").toString(), QStringLiteral("secretaria"));
  EXPECT_EQ(ClaveCorreoDelCentro(p), QStringLiteral("S3creto!ñ con espacio"));

  {
    TConfiguracionWebForm w(p);
    w.EditNuevaClave->clear();
    w.CheckQuitarClave->setChecked(true);
    w.BotonGuardar->click();
  }
  EXPECT_TRUE(centro().value("PASSWORD").isNull());
}

// Sending in clear is off unless the supervisor allows it here, after a warning; the e-mail to
// teachers reads the same setting.
TEST_F(ConfiguracionWeb, SendingInClearNeedsAnExplicitPermissionThatWarns) {
  EXPECT_FALSE(EnvioCorreoSinCifrar(p));
  {
    TConfiguracionWebForm w(p);
    EXPECT_FALSE(w.CheckSinCifrar->isChecked());
    sink->answers = {tav::ui::Button::No};
    w.CheckSinCifrar->click();
    EXPECT_FALSE(w.CheckSinCifrar->isChecked()) << "refused at the warning";
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(sink->messages[0].text.startsWith("Sin cifrar, cualquiera en la red"));
    sink->answers = {tav::ui::Button::Yes};
    w.CheckSinCifrar->click();
    EXPECT_TRUE(w.CheckSinCifrar->isChecked());
    w.BotonGuardar->click();
  }
  EXPECT_TRUE(EnvioCorreoSinCifrar(p));
  {
    TConfiguracionWebForm w(p);
    EXPECT_TRUE(w.CheckSinCifrar->isChecked());
    w.CheckSinCifrar->click();  // taking it back asks nothing
  }
  EXPECT_FALSE(EnvioCorreoSinCifrar(p));
}

// Another workstation (its own folder, no key) cannot read the password: the form says so and
// a password typed there is sealed under its own key, beside the first workstation's.
TEST_F(ConfiguracionWeb, AWorkstationWithoutTheKeyIsAskedAgain) {
  {
    TConfiguracionWebForm w(p);
    w.EditNuevaClave->setText("correo1");
    w.BotonGuardar->click();
  }
  const QString guardada = centro().value("PASSWORD").toString();
  ContextoPrincipal otro(p.Raiz);
  apuntar(otro);
  otro.PathTerminal = raiz.path() + "/otro-puesto";
  QDir().mkpath(otro.PathTerminal);
  EXPECT_FALSE(ClaveCorreoDelCentro(otro).has_value());
  {
    TConfiguracionWebForm w(otro);
    EXPECT_TRUE(w.EstadoClave->text().contains("este puesto no puede leerla"));
  }
  AnadirClaveCorreoDelPuesto(otro, otro.PathDatos, "28001234", "", guardada, "correo1");
  EXPECT_EQ(ClaveCorreoDelCentro(otro), QStringLiteral("correo1"));
  EXPECT_EQ(ClaveCorreoDelCentro(p), QStringLiteral("correo1"));  // the first still reads it
}

// The workstation's key replaced behind its back by something that is no key (a folder, a file
// holding none): the window says the stored password can no longer be read here, and saving a new
// one is stopped with the same warning the start gives, naming the key and what is lost, never
// sealed under a new key made without a word. What was at the key's name is set aside as it was;
// saved again, the password is sealed under a new key and reads.
TEST_F(ConfiguracionWeb, SavingUnderWhatIsNoKeyIsStoppedAndToldNeverSealedSilently) {
  const QString llave = RutaLlavePuesto(p);
  const auto fichero = [&](const QByteArray& bytes) {
    QFile f(llave);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
  };
  const struct {
    const char* caso;
    std::function<bool()> planta;
    std::function<bool(const QString&)> apartadoEntero;
  } casos[] = {
      {"a file that holds no key", [&] { return fichero("no es una llave\n"); },
       [](const QString& r) {
         QFile f(r);
         return f.open(QIODevice::ReadOnly) && f.readAll() == "no es una llave\n";
       }},
      {"a folder", [&] { return QDir().mkpath(llave + "/dentro"); },
       [](const QString& r) { return QFileInfo(r + "/dentro").isDir(); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QDir(p.PathTerminal).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(p.PathTerminal));
    {
      TConfiguracionWebForm w(p);
      w.EditNuevaClave->setText("correo1");
      w.BotonGuardar->click();
    }
    const QString guardada = centro().value("PASSWORD").toString();
    ASSERT_EQ(ClaveCorreoDelCentro(p), QStringLiteral("correo1"));
    ASSERT_TRUE(QFile::remove(llave));
    ASSERT_TRUE(c.planta());
    sink->messages.clear();
    {
      TConfiguracionWebForm w(p);
      EXPECT_TRUE(w.EstadoClave->text().contains("este puesto no puede leerla"))
          << w.EstadoClave->text().toStdString();
      w.EditNuevaClave->setText("correo2");
      w.BotonGuardar->click();
      ASSERT_EQ(messages().size(), 1);
      const QString dicho = messages()[0];
      EXPECT_TRUE(dicho.contains(p.Raiz.shownPath(llave)) &&
                  dicho.contains(p.Raiz.shownPath(llave + ".APARTADO")) &&
                  dicho.contains("remesa") && dicho.contains("SUPERVISOR") &&
                  dicho.contains("password del correo") && dicho.contains("vuelva a hacerlo"))
          << dicho.toStdString();
      // Nothing sealed: the field as it was, and no key made in the place of what was there.
      EXPECT_EQ(centro().value("PASSWORD").toString(), guardada);
      EXPECT_FALSE(QFileInfo::exists(llave) || QFileInfo(llave).isSymLink());
      EXPECT_TRUE(c.apartadoEntero(llave + ".APARTADO"));

      w.EditNuevaClave->setText("correo2");
      w.BotonGuardar->click();
      EXPECT_EQ(messages().size(), 1) << messages().join(" | ").toStdString();
      EXPECT_EQ(w.EstadoClave->text(), QStringLiteral("Hay una password guardada."));
    }
    EXPECT_EQ(ClaveCorreoDelCentro(p), QStringLiteral("correo2"));
    EXPECT_TRUE(c.apartadoEntero(llave + ".APARTADO"));
  }
}

// The password opens only for the server it was typed with: whoever changes the server field
// (here or in the table itself) gets nothing sent to his machine, and the form asks for the
// password again.
TEST_F(ConfiguracionWeb, AChangedServerAsksForThePasswordAgain) {
  {
    TConfiguracionWebForm w(p);
    escribe(w.EditServidor, "smtp.centro.es");
    w.EditNuevaClave->setText("correo1");
    w.BotonGuardar->click();
    EXPECT_TRUE(messages().isEmpty());
  }
  ASSERT_EQ(ClaveCorreoDelCentro(p), QStringLiteral("correo1"));
  {
    TConfiguracionWebForm w(p);
    escribe(w.EditServidor, "SMTP.Centro.es ");  // the same machine
    w.BotonGuardar->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(w.EstadoClave->text(), QStringLiteral("Hay una password guardada."));
    escribe(w.EditServidor, "ftp.ajeno.com");
    w.BotonGuardar->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains("Escríbala de nuevo")) << messages()[0].toStdString();
    EXPECT_TRUE(w.EstadoClave->text().contains("escríbala de nuevo"));
  }
  EXPECT_FALSE(ClaveCorreoDelCentro(p).has_value());
  {
    TConfiguracionWebForm w(p);
    w.EditNuevaClave->setText("correo2");
    w.BotonGuardar->click();
  }
  EXPECT_EQ(ClaveCorreoDelCentro(p), QStringLiteral("correo2"));
}

}  // namespace
