// "email a Profesores": the selection buttons and the addressees, and the sending to a real SMTP
// server on 127.0.0.1: the message received (headers, copies, attachment, body), a refused
// addressee, a dropped connection, an address typed with a line break, the password from the
// secure store; the window answers while it sends.
#include <gtest/gtest.h>

#include <QFile>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

#include "FormTestSupport.h"
#include "SmtpTestServer.h"
#include <QTcpServer>
#include "common/ClaveCorreo.h"
#include "staff/TEMailProfesForm.h"

namespace {

using tav::staff::TEMailProfesForm;

class EMailProfes : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    create("PROFESOR");
    create("CENTRO");
    profe("A01", "ALONSO GIL, ANA", "ana@ies.es", {{"JDEPARTAM", true}, {"ALTA_BAJA", "A"}});
    profe("D04", "DURAN PEÑA, JOSÉ", "jose@ies.es",
          {{"PROFACTUAL", true}, {"JDPTO_FP", true}, {"ALTA_BAJA", "A"}});
    profe("B02", "BENITO RUIZ, LUIS", "luis@ies.es", {{"NIVELTUT", "ESO"}, {"ALTA_BAJA", "B"}});
    profe("C03", "CANO DIAZ, EVA", "", {{"EDIRECTIVO", true}, {"OK", true}});
  }
  void profe(const char* clave, const QString& nombre, const char* email, QVariantMap otros) {
    otros["CLAVE"] = clave;
    otros["NOMBRE"] = nombre;
    otros["EMAIL"] = email;
    row("PROFESOR", otros);
  }
  void centro(int puerto, QVariantMap otros = {}) {
    otros["NOMBRE"] = "IES RIBERA DEL TAJO";
    otros["CODIGO"] = "45000001";
    otros["IP_SERV"] = " 127.0.0.1 ";
    otros["SMTP_PORT"] = puerto;
    otros["E_MAIL"] = "secretaria@ies.es";
    otros["NOM_USUAR"] = "secretaria";
    row("CENTRO", otros);
  }
  // The school allows sending in clear (the test server speaks no TLS): TAV32.INI says so.
  void sinCifrar() { tav::common::PonEnvioCorreoSinCifrar(p, true); }
  static QByteArray contenido(const QString& fichero) {
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static QStringList items(QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
  }
  static QStringList resultados(const TEMailProfesForm& f) {
    QStringList out;
    for (int i = 0; i < f.ResultadoEnvio->topLevelItemCount(); ++i) {
      const auto* it = f.ResultadoEnvio->topLevelItem(i);
      out << it->text(0) + "|" + it->text(1) + "|" + it->text(2).section(':', 0, 0);
    }
    return out;
  }
  // Sends with everybody marked and waits for the end, the window's events running meanwhile.
  // Sending in clear is announced and answered Yes; the question is taken out of messages().
  void enviar(TEMailProfesForm& f) {
    f.Marcar("marcar todos");
    sink->answers << tav::ui::Button::Yes;
    f.BotonEnviar->click();
    if (!sink->messages.isEmpty() && sink->messages.first().text.contains("SIN CIFRAR"))
      sink->messages.removeFirst();
    EXPECT_TRUE(f.BarraEstado->currentMessage().startsWith("Conectando con 127.0.0.1, puerto "))
        << f.BarraEstado->currentMessage().toStdString();
    EXPECT_TRUE(f.Enviando());
    EXPECT_FALSE(f.BotonEnviar->isEnabled());
    ASSERT_TRUE(uitest::waitFor([&] { return !f.Enviando(); }, 30000));
  }
};

#define NEED_SERVER(server) \
  if (!(server).available()) GTEST_SKIP() << (server).reason().toStdString()

TEST_F(EMailProfes, TheSelectionButtonsAddUpInTheFormAndPROFESORIsNeverWritten) {
  centro(25);
  const QByteArray antes = contenido(path("PROFESOR"));
  auto f = std::make_unique<TEMailProfesForm>(p);
  EXPECT_EQ(f->windowTitle(), "email a Profesores");
  EXPECT_EQ(f->Marcados(), QStringList{});  // C03's stored OK is no mark of this message
  EXPECT_EQ(f->cboPriority->currentText(), "Normal");
  f->BotonSelectProfes->click();
  EXPECT_TRUE(f->PanelEnvio->isHidden());
  EXPECT_FALSE(f->PanelSeleccion->isHidden());
  struct Paso {
    const char* boton;
    QStringList marcados;
  } pasos[] = {
      {"Jefes Dpto.", {"A01", "D04"}},         {"Tutores", {"A01", "B02", "D04"}},
      {"desmarcar todos", {}},                 {"en Activo", {"A01", "D04"}},
      {"desmarcar todos", {}},                 {"de Baja", {"B02"}},
      {"Eq. Directivo", {"B02", "C03"}},       {"desmarcar todos", {}},
      {"Año actual", {"D04"}},                 {"marcar todos", {"A01", "B02", "C03", "D04"}},
  };
  for (const Paso& s : pasos) {
    f->Marcar(QString::fromUtf8(s.boton));
    EXPECT_EQ(f->Marcados(), s.marcados) << s.boton;
  }
  // The grid's "OK" column shows the form's marks; a double click on a row changes its mark.
  const int fila = f->Profes->rowOf(1);  // A01
  const int ok = f->Profes->field("MARCA")->index();
  EXPECT_TRUE(f->Profes->valueAt(fila, ok).toBool());
  emit f->GridProfes->cellDoubleClicked(fila, "MARCA");
  EXPECT_EQ(f->Marcados(), (QStringList{"B02", "C03", "D04"}));
  EXPECT_FALSE(f->Profes->valueAt(fila, ok).toBool());
  emit f->GridProfes->cellDoubleClicked(fila, "MARCA");
  f->BitBtn1->click();
  EXPECT_FALSE(f->PanelEnvio->isHidden());
  // Eva has no address: left out of the list, as the note says.
  EXPECT_EQ(items(f->ListaDestinatarios),
            (QStringList{"ALONSO GIL, ANA", "BENITO RUIZ, LUIS", "DURAN PEÑA, JOSÉ"}));
  f->reject();
  f.reset();
  EXPECT_EQ(contenido(path("PROFESOR")), antes);  // not a byte changed, C03's OK still there
}

TEST_F(EMailProfes, NoTeachersOrNoAddresseeStopsBeforeAnyConnection) {
  centro(1);
  {
    auto f = std::make_unique<TEMailProfesForm>(p);
    f->BotonEnviar->click();
    EXPECT_EQ(messages().value(0), "No hay Destinatarios.");
    EXPECT_FALSE(f->BotonEnviar->isEnabled());
    EXPECT_FALSE(f->Enviando());
  }
  tav::dbf::Table::open(path("PROFESOR"), {tav::dbf::OpenMode::Exclusive})->zap();
  auto f = std::make_unique<TEMailProfesForm>(p);
  f->BotonEnviar->click();
  EXPECT_EQ(messages().value(1), "No hay Profesores a quien enviar correo");
  EXPECT_FALSE(f->BotonEnviar->isEnabled());
}

TEST_F(EMailProfes, TheMessageReachesTheServerWithCopiesPriorityReceiptAndAttachments) {
  tavtest::SmtpTestServer server;
  NEED_SERVER(server);
  centro(server.port(), {{"PASSWORD", ""}});
  sinCifrar();
  const QString adjunto = raiz.filePath("Convocatoria reunión.pdf");
  {
    QFile a(adjunto);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n");
  }
  auto f = std::make_unique<TEMailProfesForm>(p);
  servicios.ficheros << adjunto;
  f->BotonAdjuntar->click();
  ASSERT_EQ(f->lvFiles->topLevelItemCount(), 1);
  EXPECT_EQ(f->lvFiles->topLevelItem(0)->text(0), QStringLiteral("Convocatoria reunión.pdf"));
  EXPECT_EQ(f->lvFiles->topLevelItem(0)->text(1), "application/pdf");
  f->EditTitulo->setText(QStringLiteral("Claustro extraordinario"));
  f->MemoCuerpo->setPlainText(QStringLiteral("Se convoca claustro el día 20.\nAsistencia obligatoria."));
  f->cboPriority->setCurrentText("Alta");
  f->Confirmar->setChecked(true);
  enviar(*f);
  EXPECT_EQ(f->BarraEstado->currentMessage(), "");
  EXPECT_EQ(resultados(*f), (QStringList{"Centro|secretaria@ies.es|enviado",
                                         "ALONSO GIL, ANA|ana@ies.es|enviado",
                                         "BENITO RUIZ, LUIS|luis@ies.es|enviado",
                                         "DURAN PEÑA, JOSÉ|jose@ies.es|enviado"}));
  EXPECT_TRUE(messages().isEmpty()) << messages().join("/").toStdString();

  // To the school's own address, every teacher in blind copy: reached, and named nowhere in
  // what the others receive.
  ASSERT_EQ(server.messages().size(), 1);
  const QVariantMap g = server.messages()[0];
  EXPECT_EQ(g["mail_from"], "secretaria@ies.es");
  EXPECT_EQ(g["rcpt_tos"].toStringList(),
            (QStringList{"secretaria@ies.es", "ana@ies.es", "luis@ies.es", "jose@ies.es"}));
  EXPECT_TRUE(g["auth_user"].isNull());  // AUTENTIF false
  const QVariantMap h = g["headers"].toMap();
  EXPECT_FALSE(h.contains("Cc"));
  EXPECT_FALSE(g["header_names"].toStringList().contains("Bcc"));
  for (const char* profe : {"ana@", "luis@", "jose@"})
    EXPECT_FALSE(g["data"].toString().contains(profe)) << profe;
  EXPECT_EQ(h["To"], "secretaria@ies.es");
  EXPECT_EQ(h["Reply-To"], "secretaria@ies.es");
  EXPECT_EQ(h["Subject"], "Claustro extraordinario");
  EXPECT_EQ(h["X-Priority"], "2 (High)");
  EXPECT_EQ(h["Disposition-Notification-To"], "secretaria@ies.es");
  EXPECT_EQ(g["body"].toString().replace("\r\n", "\n"),
            QStringLiteral("Se convoca claustro el día 20.\nAsistencia obligatoria."));
  const QVariantList a = g["attachments"].toList();
  ASSERT_EQ(a.size(), 1);
  EXPECT_EQ(a[0].toMap()["filename"], QStringLiteral("Convocatoria reunión.pdf"));
  EXPECT_EQ(QByteArray::fromBase64(a[0].toMap()["data"].toByteArray()),
            QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n"));

  // Sent again without the receipt: the attachment goes again, the marks stayed.
  f->Confirmar->setChecked(false);
  sink->answers << tav::ui::Button::Yes;
  f->BotonEnviar->click();
  ASSERT_TRUE(uitest::waitFor([&] { return !f->Enviando(); }, 30000));
  ASSERT_EQ(server.messages().size(), 2);
  EXPECT_EQ(server.messages()[1]["attachments"].toList().size(), 1);
  EXPECT_FALSE(server.messages()[1]["headers"].toMap().contains("Disposition-Notification-To"));
}

TEST_F(EMailProfes, ARefusedAddresseeIsShownAsRefusedAndTheOthersAsSent) {
  tavtest::SmtpTestServer server({"--refuse", "luis@ies.es"});
  NEED_SERVER(server);
  centro(server.port());
  sinCifrar();
  auto f = std::make_unique<TEMailProfesForm>(p);
  enviar(*f);
  EXPECT_EQ(resultados(*f),
            (QStringList{"Centro|secretaria@ies.es|enviado", "ALONSO GIL, ANA|ana@ies.es|enviado",
                         "BENITO RUIZ, LUIS|luis@ies.es|rechazado por el servidor",
                         "DURAN PEÑA, JOSÉ|jose@ies.es|enviado"}));
  EXPECT_TRUE(f->ResultadoEnvio->topLevelItem(2)->text(2).contains("550"));
  EXPECT_EQ(f->BarraEstado->currentMessage(), "Algunos destinatarios no recibieron el correo");
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("BENITO RUIZ, LUIS <luis@ies.es>: rechazado por el servidor: 550"));
  EXPECT_EQ(server.messages().value(0)["rcpt_tos"].toStringList(),
            (QStringList{"secretaria@ies.es", "ana@ies.es", "jose@ies.es"}));
}

TEST_F(EMailProfes, ADroppedConnectionIsAFailureAndNobodyIsShownAsSent) {
  tavtest::SmtpTestServer server({"--drop"});
  NEED_SERVER(server);
  centro(server.port());
  sinCifrar();
  auto f = std::make_unique<TEMailProfesForm>(p);
  enviar(*f);
  EXPECT_EQ(f->BarraEstado->currentMessage(), "Fallo en la conexion con el servidor SMTP.");
  const QStringList r = resultados(*f);
  EXPECT_EQ(r.size(), 4);
  for (const QString& x : r) EXPECT_TRUE(x.endsWith("|no enviado")) << x.toStdString();
  EXPECT_TRUE(f->BotonEnviar->isEnabled());
  EXPECT_TRUE(server.messages().isEmpty());
}

TEST_F(EMailProfes, AnUnreachableServerIsReportedAndTheSettingsAreReadAgainAfterTheirForm) {
  centro(1);  // nothing listens on a privileged port
  auto f = std::make_unique<TEMailProfesForm>(p);
  EXPECT_EQ(f->Configuracion().port, 1);
  f->Marcar("Tutores");
  f->BotonEnviar->click();
  ASSERT_TRUE(uitest::waitFor([&] { return !f->Enviando(); }, 30000));
  EXPECT_EQ(f->BarraEstado->currentMessage(), "Conectando con 127.0.0.1, puerto 1");
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith("No se pudo conectar con el servidor SMTP: "));
  EXPECT_EQ(resultados(*f), (QStringList{"Centro|secretaria@ies.es|no enviado",
                                         "BENITO RUIZ, LUIS|luis@ies.es|no enviado"}));

  // The settings form (behind the supervisor's password) changes the port: read again.
  p.Formularios.formulario("TConfiguracionWebForm", [this](auto&, QWidget*) -> QDialog* {
    auto t = tav::dbf::Table::open(path("CENTRO"));
    t->lockRecord(1);
    auto r = t->read(1);
    r.setValue("SMTP_PORT", 587);
    t->update(r);
    t->unlockRecord(1);
    return nullptr;
  });
  f->BotonConfiguracion->click();
  EXPECT_EQ(f->Configuracion().port, 587);
}

TEST_F(EMailProfes, AnAddressWithALineBreakNeverReachesTheHeaders) {
  tavtest::SmtpTestServer server;
  NEED_SERVER(server);
  centro(server.port());
  sinCifrar();
  {
    auto pr = tav::dbf::Table::open(path("PROFESOR"));
    pr->lockRecord(4);
    auto eva = pr->read(4);
    eva.setValue("EMAIL", "eva@ies.es\nBcc: x@y.es");
    pr->update(eva);
    pr->unlockRecord(4);
  }
  auto f = std::make_unique<TEMailProfesForm>(p);
  f->EditTitulo->setText("Aviso\r\nBcc: intruso@fuera.es");
  enviar(*f);
  EXPECT_TRUE(resultados(*f).contains(QStringLiteral("CANO DIAZ, EVA|eva@ies.es Bcc: x@y.es|dirección no válida")))
      << resultados(*f).join("\n").toStdString();
  ASSERT_EQ(server.messages().size(), 1);
  const QVariantMap g = server.messages()[0];
  EXPECT_EQ(g["rcpt_tos"].toStringList(),
            (QStringList{"secretaria@ies.es", "ana@ies.es", "luis@ies.es", "jose@ies.es"}));
  EXPECT_FALSE(g["header_names"].toStringList().contains("Bcc"));
  EXPECT_EQ(g["headers"].toMap()["Subject"], "Aviso  Bcc: intruso@fuera.es");
  EXPECT_FALSE(g["data"].toString().contains("eva@"));
}

// The stored password goes only over TLS: a server that offers no STARTTLS gets nothing, even
// with sending in clear allowed, and the user is told why in Spanish.
TEST_F(EMailProfes, AStoredPasswordNeverCrossesWithoutTLS) {
  tavtest::SmtpTestServer server({"--auth", "secretaria:Clave-Del-Centro"});
  NEED_SERVER(server);
  centro(server.port(),
         {{"AUTENTIF", true},
          {"PASSWORD", tav::common::NuevaClaveCorreo(p, p.PathDatos, "45000001", "127.0.0.1",
                                                     "Clave-Del-Centro")}});
  sinCifrar();
  auto f = std::make_unique<TEMailProfesForm>(p);
  enviar(*f);
  EXPECT_TRUE(server.messages().isEmpty());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0], QStringLiteral("Fallo en la conexión con el servidor SMTP: el servidor "
                                          "de correo no ofrece una conexión cifrada (STARTTLS): "
                                          "no se ha enviado nada"));
  for (const QString& r : resultados(*f)) EXPECT_TRUE(r.endsWith("|no enviado")) << r.toStdString();
}

// A server that takes the connection and never answers: "Cancelar envío" ends the sending at
// once instead of after the 20 to 120 s of the time-outs.
TEST_F(EMailProfes, CancellingStopsASendingToAServerThatNeverAnswers) {
  QTcpServer mudo;
  ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost));
  centro(mudo.serverPort());
  auto f = std::make_unique<TEMailProfesForm>(p);
  f->Marcar("Tutores");
  f->BotonEnviar->click();
  ASSERT_TRUE(f->Enviando());
  EXPECT_TRUE(f->BotonCancelarEnvio->isEnabled());
  uitest::waitFor([] { return false; }, 500);
  // Cancelled, it ends in a moment; the time-outs would end it after 20 s at the least, and as a
  // failure, not a cancellation. The wait allowed is half that, many times the moment.
  f->BotonCancelarEnvio->click();
  ASSERT_TRUE(uitest::waitFor([&] { return !f->Enviando(); }, 10000));
  EXPECT_EQ(f->BarraEstado->currentMessage(), QStringLiteral("Envío cancelado: el correo no se ha enviado."));
  EXPECT_FALSE(f->BotonCancelarEnvio->isEnabled());
  EXPECT_EQ(f->UltimoEnvio().stage, tav::net::SendResult::Stage::Cancelled);
}

// After "No hay Destinatarios." a new selection makes sending possible again, and an attachment
// can be taken off the message.
TEST_F(EMailProfes, SendingComesBackWithANewSelectionAndAnAttachmentCanBeRemoved) {
  centro(25);
  auto f = std::make_unique<TEMailProfesForm>(p);
  f->BotonEnviar->click();
  EXPECT_EQ(messages(), QStringList{"No hay Destinatarios."});
  EXPECT_FALSE(f->BotonEnviar->isEnabled());
  f->Marcar("Tutores");
  EXPECT_TRUE(f->BotonEnviar->isEnabled());

  const QString a = raiz.filePath("a.txt"), b = raiz.filePath("b.txt");
  for (const QString& n : {a, b}) {
    QFile x(n);
    ASSERT_TRUE(x.open(QIODevice::WriteOnly));
    x.write("hola");
  }
  ASSERT_TRUE(f->Adjuntar(a));
  ASSERT_TRUE(f->Adjuntar(b));
  f->lvFiles->setCurrentItem(f->lvFiles->topLevelItem(0));
  f->BotonQuitarAdjunto->click();
  ASSERT_EQ(f->Mensaje().attachments.size(), 1);
  EXPECT_EQ(f->Mensaje().attachments[0].fileName, "b.txt");
  EXPECT_EQ(f->lvFiles->topLevelItemCount(), 1);
}

// Only regular files up to the stated size are attached.
TEST_F(EMailProfes, OnlyRegularFilesUpToTheStatedSizeAreAttached) {
  centro(25);
  auto f = std::make_unique<TEMailProfesForm>(p);
  EXPECT_FALSE(f->Adjuntar(raiz.path()));  // a folder
  EXPECT_FALSE(f->Adjuntar("/dev/zero"));   // a device that never ends
  const QString grande = raiz.filePath("grande.bin");
  {
    QFile g(grande);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.resize(tav::staff::kTamanoMaximoAdjuntos + 1);
  }
  EXPECT_FALSE(f->Adjuntar(grande));
  ASSERT_EQ(messages().size(), 3);
  EXPECT_TRUE(messages()[2].startsWith("Los ficheros adjuntos no pueden pasar de 10 MB en total"));
  EXPECT_EQ(f->lvFiles->topLevelItemCount(), 0);
  EXPECT_TRUE(f->Mensaje().attachments.isEmpty());
}

TEST_F(EMailProfes, Pictures) {
  tavtest::SmtpTestServer server({"--refuse", "luis@ies.es"});
  NEED_SERVER(server);
  centro(server.port());
  sinCifrar();
  auto f = formtest::mostrar(new TEMailProfesForm(p));
  f->EditTitulo->setText(QStringLiteral("Reunión de tutores"));
  f->MemoCuerpo->setPlainText(QStringLiteral("Os recuerdo la reunión del jueves a las 16:30 en la "
                                             "sala de profesores.\n\nUn saludo."));
  enviar(*f);
  uitest::saveScreenshot(f.get(), "TEMailProfesForm");
  f->BotonSelectProfes->click();
  uitest::saveScreenshot(f.get(), "TEMailProfesForm-seleccion");
}

}  // namespace
