// Outgoing mail: the MIME form read back by an independent parser (Python's email package behind
// a real aiosmtpd server on 127.0.0.1), the outcome per addressee when the server refuses one or
// drops the connection, AUTH only when asked, and typed text that tries to add header lines.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTimeZone>

#include "SmtpTestServer.h"
#include "net/MailMessage.h"
#include "net/SmtpClient.h"

namespace {

using tav::net::Attachment;
using tav::net::MailMessage;
using tav::net::Priority;
using tav::net::RecipientResult;
using tav::net::SendResult;
using tav::net::SmtpClient;
using tav::net::SmtpSettings;
using State = RecipientResult::State;

// Returned by value, so each test edits its own copy: the variants below change just the port,
// security, time-out or credentials and keep the rest. No user or password is set here, so a test
// that signs in must fill them in itself.
SmtpSettings local(const tavtest::SmtpTestServer& s) {
  SmtpSettings c;
  c.host = QStringLiteral("127.0.0.1");
  c.port = s.port();
  c.connectTimeoutSeconds = 5;
  c.timeoutSeconds = 20;
  c.security = SmtpSettings::Security::None;  // the test server speaks no TLS: allowed explicitly
  return c;
}

// The base message has two Cc addressees and a To that is only a group name, so the expected
// states always start from the Cc list. Tests that need more addressees append to cc, and the
// results are expected in that same order.
MailMessage aviso() {
  MailMessage m;
  m.from = QStringLiteral("secretaria@ies.es");
  m.replyTo = m.from;
  m.toGroup = QStringLiteral("undisclosed-recipients");
  m.cc = {QStringLiteral("ana@ies.es"), QStringLiteral("luis@ies.es")};
  m.subject = QStringLiteral("Reunión de evaluación — 1º ESO");
  // The line holding a single dot is deliberate: in SMTP such a line ends the message, so the body
  // only reads back whole if the dot is escaped on the way out.
  m.body = QStringLiteral("Estimados compañeros:\n\nLa reunión será el jueves.\n.\nUn saludo, Begoña");
  return m;
}

// Flattens the outcome into one string, "address=state" joined by spaces in the order of
// r.recipients, so one comparison checks addresses, order and states together.
QString states(const SendResult& r) {
  QStringList out;
  for (const auto& x : r.recipients) {
    // The text is picked by the enumerator's numeric value, so these strings must keep the order
    // of State and cover each of its values.
    const char* s[] = {"delivered", "refused", "not sent", "invalid"};
    out << tav::net::HeaderSafe(x.address) + QLatin1Char('=') + QLatin1String(s[static_cast<int>(x.state)]);
  }
  return out.join(QLatin1Char(' '));
}

// GTEST_SKIP returns from the enclosing function, so this belongs directly in a test body, before
// the server's port or messages are used. Unlike the REQUIRE_SERVER of the FTP tests, it skips for
// whatever reason the server is unavailable instead of failing.
#define NEED_SERVER(server) \
  if (!(server).available()) GTEST_SKIP() << (server).reason().toStdString()

TEST(SmtpClient, TheMessageReachesAServerAndReadsBackWithHeadersBodyAndAttachments) {
  tavtest::SmtpTestServer server;
  NEED_SERVER(server);
  MailMessage m = aviso();
  m.priority = Priority::High;
  m.receiptTo = m.from;
  // Content that breaks if treated as text: a bare LF, 3000 bytes outside ASCII with no line
  // break, and a lone dot between CRLFs. The 3014 bytes must come back identical.
  const QByteArray pdf = QByteArray("%PDF-1.4\n") + QByteArray(3000, '\x9c') + "\r\n.\r\n";
  // The first name has spaces and accents, so it must be encoded in the header. The second
  // attachment gives no content type and is expected to arrive as application/octet-stream.
  m.attachments = {{QStringLiteral("Orden del día ñ.pdf"), QStringLiteral("application/pdf"), pdf},
                   {QStringLiteral("notas.txt"), QString(), QByteArray("a\r\nb")}};
  const SendResult r = SmtpClient().send(local(server), m);
  ASSERT_TRUE(r.delivered()) << r.error.toStdString();
  EXPECT_EQ(states(r), "ana@ies.es=delivered luis@ies.es=delivered");

  const auto got = server.messages();
  ASSERT_EQ(got.size(), 1);
  const QVariantMap& g = got[0];
  EXPECT_EQ(g["mail_from"], "secretaria@ies.es");
  // These come from the envelope, not from the headers: the Cc addresses must also have been given
  // to the server as recipients, or nobody would receive the message.
  EXPECT_EQ(g["rcpt_tos"].toStringList(), (QStringList{"ana@ies.es", "luis@ies.es"}));
  EXPECT_TRUE(g["auth_user"].isNull());
  const QVariantMap h = g["headers"].toMap();
  EXPECT_EQ(h["From"], "secretaria@ies.es");
  EXPECT_EQ(h["Reply-To"], "secretaria@ies.es");
  // An empty group, a name followed by ":;", is valid header syntax that fills To without showing
  // an address.
  EXPECT_EQ(h["To"], "undisclosed-recipients:;");
  EXPECT_EQ(h["Cc"], "ana@ies.es, luis@ies.es");
  EXPECT_EQ(h["Subject"], QStringLiteral("Reunión de evaluación — 1º ESO"));
  EXPECT_EQ(h["X-Priority"], "2 (High)");
  EXPECT_EQ(h["Disposition-Notification-To"], "secretaria@ies.es");
  EXPECT_TRUE(h["Message-ID"].toString().endsWith("@ies.es>"));
  // The pattern is anchored only at the start, so it checks English day and month names whatever
  // the locale, and leaves the time and zone open. The exact form is checked through MailDate in
  // the last test.
  EXPECT_TRUE(h["Date"].toString().contains(QRegularExpression(
      R"(^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d+ (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} )")))
      << h["Date"].toString().toStdString();
  EXPECT_FALSE(g["header_names"].toStringList().contains("Bcc"));
  EXPECT_EQ(g["body"].toString().replace("\r\n", "\n").toStdString(), m.body.toStdString());  // the last line break belongs to the boundary

  const QVariantList a = g["attachments"].toList();
  ASSERT_EQ(a.size(), 2);
  EXPECT_EQ(a[0].toMap()["filename"], QStringLiteral("Orden del día ñ.pdf"));
  EXPECT_EQ(a[0].toMap()["content_type"], "application/pdf");
  EXPECT_EQ(QByteArray::fromBase64(a[0].toMap()["data"].toByteArray()), pdf);
  EXPECT_EQ(a[1].toMap()["filename"], "notas.txt");
  EXPECT_EQ(a[1].toMap()["content_type"], "application/octet-stream");
  EXPECT_EQ(QByteArray::fromBase64(a[1].toMap()["data"].toByteArray()), "a\r\nb");
}

TEST(SmtpClient, ARefusedAddresseeIsReportedAndTheOthersStillReceiveIt) {
  tavtest::SmtpTestServer server({"--refuse", "luis@ies.es"});
  NEED_SERVER(server);
  MailMessage m = aviso();
  m.cc << QStringLiteral("eva@ies.es");
  const SendResult r = SmtpClient().send(local(server), m);
  // delivered() holds although one addressee was refused, so a caller that needs the outcome of
  // each address must look at recipients.
  EXPECT_TRUE(r.delivered());
  EXPECT_EQ(states(r), "ana@ies.es=delivered luis@ies.es=refused eva@ies.es=delivered");
  // Index 1 is the second Cc address, the one the server was told to refuse. The server's own
  // reply is kept beside the state, and 550 is SMTP's permanent refusal of a mailbox.
  EXPECT_TRUE(r.recipients[1].reply.startsWith("550")) << r.recipients[1].reply.toStdString();
  ASSERT_EQ(server.messages().size(), 1);
  EXPECT_EQ(server.messages()[0]["rcpt_tos"].toStringList(),
            (QStringList{"ana@ies.es", "eva@ies.es"}));

  // Every addressee refused: nothing was sent.
  m.cc = {QStringLiteral("luis@ies.es")};
  const SendResult todos = SmtpClient().send(local(server), m);
  EXPECT_FALSE(todos.delivered());
  EXPECT_EQ(states(todos), "luis@ies.es=refused");
  // Still the one message from the first send, since the server keeps its list between sends.
  EXPECT_EQ(server.messages().size(), 1);
}

TEST(SmtpClient, ADroppedConnectionOrNoServerIsAFailureForEveryAddressee) {
  tavtest::SmtpTestServer server({"--drop"});
  NEED_SERVER(server);
  std::vector<tav::net::SmtpPhase> phases;
  const SendResult r =
      SmtpClient().send(local(server), aviso(), [&](auto f) { phases.push_back(f); });
  EXPECT_FALSE(r.delivered());
  // The stage tells how far the sending got: here the connection was made and then lost, while the
  // unused port further down ends in Connect. The addressees read "not sent" in both cases.
  EXPECT_EQ(r.stage, SendResult::Stage::Transfer);
  EXPECT_FALSE(r.error.isEmpty());
  EXPECT_EQ(states(r), "ana@ies.es=not sent luis@ies.es=not sent");
  // The callback's phases must come in this order and stop at Sending, which shows that the server
  // hung up after the transfer had begun.
  EXPECT_EQ(phases, (std::vector{tav::net::SmtpPhase::Connecting, tav::net::SmtpPhase::Connected,
                                 tav::net::SmtpPhase::Sending}));
  EXPECT_TRUE(server.messages().isEmpty());

  // A port nobody listens on (a privileged one: no test server can take it).
  SmtpSettings nadie = local(server);
  nadie.port = 1;
  const SendResult c = SmtpClient().send(nadie, aviso());
  EXPECT_EQ(c.stage, SendResult::Stage::Connect);
  EXPECT_EQ(states(c), "ana@ies.es=not sent luis@ies.es=not sent");
}

TEST(SmtpClient, AuthenticatesOnlyWhenAskedAndNeverTellsThePassword) {
  tavtest::SmtpTestServer server({"--auth", "secretaria:Cl4ve-Muy-Secreta"});
  NEED_SERVER(server);
  SmtpSettings s = local(server);
  s.user = QStringLiteral("secretaria");
  s.password = QStringLiteral("Cl4ve-Muy-Secreta");
  s.authenticate = false;  // user and password given, but no AUTH
  ASSERT_TRUE(SmtpClient().send(s, aviso()).delivered());
  ASSERT_EQ(server.messages().size(), 1);
  EXPECT_TRUE(server.messages()[0]["auth_user"].isNull());

  // Signing in needs TLS: this server offers none, so the sending stops before AUTH, even with
  // sending in clear allowed, and says so in Spanish.
  for (auto seguridad : {SmtpSettings::Security::None, SmtpSettings::Security::StartTls}) {
    s.security = seguridad;
    s.authenticate = true;
    const SendResult r = SmtpClient().send(s, aviso());
    EXPECT_FALSE(r.delivered());
    EXPECT_EQ(r.error, QStringLiteral("el servidor de correo no ofrece una conexión cifrada "
                                      "(STARTTLS): no se ha enviado nada"));
    // The count stays at 1 from the send without AUTH above, so a second message would show here.
    EXPECT_EQ(server.messages().size(), 1) << "nothing more reached the server";
  }

  // authenticate is still true from the loop, so this attempt also asks to sign in, now with
  // another password.
  s.security = SmtpSettings::Security::None;
  s.password = QStringLiteral("Otra-Clave-Mala");
  const SendResult mal = SmtpClient().send(s, aviso());
  EXPECT_FALSE(mal.delivered());
  EXPECT_FALSE(mal.error.isEmpty());
  // Searches the general error and each addressee's reply, since both carry text that may reach
  // the user.
  for (const QString& texto : QStringList{mal.error} + [&] {
         QStringList l;
         for (const auto& x : mal.recipients) l << x.reply;
         return l;
       }()) {
    EXPECT_FALSE(texto.contains("Otra-Clave-Mala")) << texto.toStdString();
    // AUTH LOGIN carries the password in base64, so an echoed protocol line could reveal it in
    // that form too.
    EXPECT_FALSE(texto.contains(QByteArray("Otra-Clave-Mala").toBase64())) << texto.toStdString();
  }
}

// Without a setting that allows it, nothing goes in clear: a server that does not offer STARTTLS
// (or whose offer was removed on the way) gets no message; TLS from the start is asked for with
// smtps on port 465. The errors are told in Spanish, without libcurl's English.
TEST(SmtpClient, NothingIsSentInClearUnlessTheSettingsAllowIt) {
  tavtest::SmtpTestServer server;
  NEED_SERVER(server);
  SmtpSettings s = local(server);
  EXPECT_EQ(SmtpSettings::securityForPort(465), SmtpSettings::Security::Tls);
  EXPECT_EQ(SmtpSettings::securityForPort(587), SmtpSettings::Security::StartTls);
  s.security = SmtpSettings::Security::StartTls;
  const SendResult r = SmtpClient().send(s, aviso());
  EXPECT_FALSE(r.delivered());
  EXPECT_EQ(r.error, QStringLiteral("el servidor de correo no ofrece una conexión cifrada "
                                    "(STARTTLS): no se ha enviado nada"));
  EXPECT_EQ(states(r), "ana@ies.es=not sent luis@ies.es=not sent");
  EXPECT_TRUE(server.messages().isEmpty());

  s.security = SmtpSettings::Security::Tls;  // the plain server does not answer a TLS hello
  // A hello that gets no answer can last the whole time-out, so it is cut from the 20 s of local()
  // to 5 s.
  s.timeoutSeconds = 5;
  const SendResult t = SmtpClient().send(s, aviso());
  EXPECT_FALSE(t.delivered());
  EXPECT_TRUE(server.messages().isEmpty());
  for (const QString& e : {r.error, t.error}) {
    EXPECT_FALSE(e.contains(QRegularExpression("[Ff]ailed|[Ee]rror|[Tt]imeout|SSL connect")))
        << e.toStdString();
  }
  // The control case: the same server and message go through once clear sending is allowed, so the
  // refusals above came from the security setting.
  s.security = SmtpSettings::Security::None;
  EXPECT_TRUE(SmtpClient().send(s, aviso()).delivered());
}

TEST(SmtpClient, TypedTextNeverAddsAHeaderLineOrAnAddressee) {
  tavtest::SmtpTestServer server;
  NEED_SERVER(server);
  MailMessage m = aviso();
  m.subject = QStringLiteral("Aviso\r\nBcc: intruso@fuera.es\nX-Evil: 1");
  m.cc << QStringLiteral("eva@ies.es\r\nBcc: intruso@fuera.es") << QStringLiteral("<x@y.es>");
  const SendResult r = SmtpClient().send(local(server), m);
  ASSERT_TRUE(r.delivered()) << r.error.toStdString();
  // Each CR or LF in an address is shown as one space, hence the two spaces before "Bcc". Invalid
  // addresses are reported in their place and do not stop the valid ones.
  EXPECT_EQ(states(r),
            "ana@ies.es=delivered luis@ies.es=delivered eva@ies.es  Bcc: intruso@fuera.es=invalid "
            "<x@y.es>=invalid");
  // value(0) gives an empty map if no message arrived, so the checks below fail instead of reading
  // past the end of the list.
  const QVariantMap g = server.messages().value(0);
  EXPECT_EQ(g["rcpt_tos"].toStringList(), (QStringList{"ana@ies.es", "luis@ies.es"}));
  const QStringList nombres = g["header_names"].toStringList();
  EXPECT_FALSE(nombres.contains("Bcc"));
  EXPECT_FALSE(nombres.contains("X-Evil"));
  // The typed lines stay inside the subject as plain text: CR LF becomes two spaces and the single
  // LF one.
  EXPECT_EQ(g["headers"].toMap()["Subject"], "Aviso  Bcc: intruso@fuera.es X-Evil: 1");

  // A sender or receipt address with a line break: the message is not built at all.
  for (const QString& malo : {QStringLiteral("a@b.es\r\nBcc: c@d.es"), QStringLiteral("a b@c.es")}) {
    MailMessage x = aviso();
    x.receiptTo = malo;
    EXPECT_THROW(tav::net::BuildMime(x, QDateTime::currentDateTime(), "1@b"), std::invalid_argument);
    // Cleared so that the bad sender alone causes the next failure. BuildMime throws, whereas
    // send() reports the problem as an undelivered result.
    x.receiptTo.clear();
    x.from = malo;
    const SendResult s = SmtpClient().send(local(server), x);
    EXPECT_FALSE(s.delivered());
    EXPECT_EQ(states(s), "ana@ies.es=not sent luis@ies.es=not sent");
  }
  EXPECT_EQ(server.messages().size(), 1);
}

TEST(MailMessage, AddressesAndEncodings) {
  struct Caso {
    const char* address;
    bool valid;
  } casos[] = {{"ana@ies.es", true},       {"ana.gil+aviso@ies.es", true}, {"", false},
               {"ana", false},             {"@ies.es", false},             {"ana@", false},
               {"a@b@c", false},           {"ana @ies.es", false},         {"ana@ies.es\n", false},
               {"<ana@ies.es>", false},    {"ana@ies.es,b@c.es", false},   {"\"a\"@b.es", false}};
  // The list includes a trailing line break, two addresses joined by a comma and a quoted local
  // part, and each must be refused.
  for (const auto& c : casos)
    EXPECT_EQ(tav::net::IsValidAddress(QString::fromUtf8(c.address)), c.valid) << c.address;

  // Long accented text: lines within 76 characters, a leading dot escaped, soft breaks.
  const QByteArray qp = tav::net::QuotedPrintable(
      QStringLiteral(".línea\n") + QString(100, QChar(u'ñ')) + QStringLiteral(" \nfin"));
  // Splitting at LF leaves the CR on each line, so 76 characters plus CR gives 77. The 100 ñ take
  // 6 characters each ("=C3=B1"), 600 in total, so they must be broken over several lines.
  for (const QByteArray& line : qp.split('\n')) EXPECT_LE(line.size(), 77) << line.constData();
  EXPECT_TRUE(qp.startsWith("=2El=C3=ADnea\r\n"));
  // A space at the end of a line may be lost in transit, so it is written as =20. The last line
  // gains a CRLF although the input has none.
  EXPECT_TRUE(qp.contains("=20\r\nfin\r\n"));
  EXPECT_EQ(tav::net::EncodeWord("Plain subject"), "Plain subject");
  // A fixed offset of 3600 seconds gives +0100 whatever the time zone of the machine running the
  // test.
  EXPECT_EQ(tav::net::MailDate(QDateTime(QDate(2026, 12, 15), QTime(3, 10, 0),
                                         QTimeZone(3600))),
            "Tue, 15 Dec 2026 03:10:00 +0100");
}

}  // namespace
