// "email a Profesores": the selection buttons and the addressees, and the sending to a real SMTP
// server on 127.0.0.1: the message received (headers, copies, attachment, body), a refused
// addressee, a dropped connection, an address typed with a line break, the password from the
// secure store; the window answers while it sends.
#include <gtest/gtest.h>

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
  QStringList marcados() const {
    QStringList out;
    for (const auto& r : rows("PROFESOR"))
      if (r.value("OK").toBool()) out << r.value("CLAVE").toString();
    out.sort();
    return out;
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
  void enviar(TEMailProfesForm& f) {
    f.Marcar("marcar todos");
    f.BotonEnviar->click();
    EXPECT_TRUE(f.BarraEstado->currentMessage().startsWith("Conectando con 127.0.0.1, puerto "))
        << f.BarraEstado->currentMessage().toStdString();
    EXPECT_TRUE(f.Enviando());
    EXPECT_FALSE(f.BotonEnviar->isEnabled());
    ASSERT_TRUE(uitest::waitFor([&] { return !f.Enviando(); }, 30000));
  }
};

#define NEED_SERVER(server) \
  if (!(server).available()) GTEST_SKIP() << (server).reason().toStdString()

TEST_F(EMailProfes, TheSelectionButtonsAddUpAndTheMarksAreClearedOnOpeningAndClosing) {
  centro(25);
  auto f = std::make_unique<TEMailProfesForm>(p);
  EXPECT_EQ(f->windowTitle(), "email a Profesores");
  EXPECT_EQ(marcados(), QStringList{});  // C03 came marked from before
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
    EXPECT_EQ(marcados(), s.marcados) << s.boton;
  }
  f->BitBtn1->click();
  EXPECT_FALSE(f->PanelEnvio->isHidden());
  // Eva has no address: left out of the list, as the note says.
  EXPECT_EQ(items(f->ListaDestinatarios),
            (QStringList{"ALONSO GIL, ANA", "BENITO RUIZ, LUIS", "DURAN PEÑA, JOSÉ"}));
  f->reject();
  EXPECT_EQ(marcados(), QStringList{});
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
  EXPECT_EQ(resultados(*f), (QStringList{"ALONSO GIL, ANA|ana@ies.es|enviado",
                                         "BENITO RUIZ, LUIS|luis@ies.es|enviado",
                                         "DURAN PEÑA, JOSÉ|jose@ies.es|enviado"}));
  EXPECT_TRUE(messages().isEmpty()) << messages().join("/").toStdString();

  ASSERT_EQ(server.messages().size(), 1);
  const QVariantMap g = server.messages()[0];
  EXPECT_EQ(g["mail_from"], "secretaria@ies.es");
  EXPECT_EQ(g["rcpt_tos"].toStringList(), (QStringList{"ana@ies.es", "luis@ies.es", "jose@ies.es"}));
  EXPECT_TRUE(g["auth_user"].isNull());  // AUTENTIF false
  const QVariantMap h = g["headers"].toMap();
  EXPECT_EQ(h["Cc"], "ana@ies.es, luis@ies.es, jose@ies.es");
  EXPECT_EQ(h["To"], "undisclosed-recipients:;");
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
  auto f = std::make_unique<TEMailProfesForm>(p);
  enviar(*f);
  EXPECT_EQ(resultados(*f),
            (QStringList{"ALONSO GIL, ANA|ana@ies.es|enviado",
                         "BENITO RUIZ, LUIS|luis@ies.es|rechazado por el servidor",
                         "DURAN PEÑA, JOSÉ|jose@ies.es|enviado"}));
  EXPECT_TRUE(f->ResultadoEnvio->topLevelItem(1)->text(2).contains("550"));
  EXPECT_EQ(f->BarraEstado->currentMessage(), "Algunos destinatarios no recibieron el correo");
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("BENITO RUIZ, LUIS <luis@ies.es>: rechazado por el servidor: 550"));
  EXPECT_EQ(server.messages().value(0)["rcpt_tos"].toStringList(),
            (QStringList{"ana@ies.es", "jose@ies.es"}));
}

TEST_F(EMailProfes, ADroppedConnectionIsAFailureAndNobodyIsShownAsSent) {
  tavtest::SmtpTestServer server({"--drop"});
  NEED_SERVER(server);
  centro(server.port());
  auto f = std::make_unique<TEMailProfesForm>(p);
  enviar(*f);
  EXPECT_EQ(f->BarraEstado->currentMessage(), "Fallo en la conexion con el servidor SMTP.");
  const QStringList r = resultados(*f);
  EXPECT_EQ(r.size(), 3);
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
  EXPECT_EQ(resultados(*f), QStringList{"BENITO RUIZ, LUIS|luis@ies.es|no enviado"});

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

TEST_F(EMailProfes, AnAddressWithALineBreakNeverReachesTheHeadersAndAStoredPasswordAuthenticates) {
  tavtest::SmtpTestServer server({"--auth", "secretaria:Clave-Del-Centro"});
  NEED_SERVER(server);
  centro(server.port(),
         {{"AUTENTIF", true},
          {"PASSWORD",
           tav::common::NuevaClaveCorreo(p, p.PathDatos, "45000001", "Clave-Del-Centro")}});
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
  EXPECT_EQ(g["auth_user"], "secretaria");
  EXPECT_EQ(g["rcpt_tos"].toStringList(), (QStringList{"ana@ies.es", "luis@ies.es", "jose@ies.es"}));
  EXPECT_FALSE(g["header_names"].toStringList().contains("Bcc"));
  EXPECT_EQ(g["headers"].toMap()["Subject"], "Aviso  Bcc: intruso@fuera.es");
  EXPECT_FALSE(g["headers"].toMap()["Cc"].toString().contains("eva"));
}

TEST_F(EMailProfes, Pictures) {
  tavtest::SmtpTestServer server({"--refuse", "luis@ies.es"});
  NEED_SERVER(server);
  centro(server.port());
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
