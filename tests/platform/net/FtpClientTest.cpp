// Uploads by FTP to a real server (pyftpdlib on 127.0.0.1): explicit TLS with a certificate made
// for the test, files that arrive byte for byte and replace what was there, plain FTP refused
// unless asked for, and failures (log-in refused, a server that never answers, a missing folder)
// that end with a Spanish message within a bounded time and never show the password.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "FtpTestServer.h"
#include "net/FtpClient.h"

namespace {

using tav::net::FtpClient;
using tav::net::FtpFileResult;
using tav::net::FtpSettings;
using tav::net::FtpUpload;
using tavtest::FtpTestServer;
using State = FtpFileResult::State;

#define REQUIRE_SERVER(s)                                                 \
  do {                                                                    \
    if ((s).missingLibrary()) GTEST_SKIP() << (s).reason().toStdString(); \
    ASSERT_TRUE((s).available()) << (s).reason().toStdString();           \
  } while (0)

FtpSettings local(const FtpTestServer& s, const QString& password = QStringLiteral("secreto")) {
  FtpSettings c;
  c.host = QStringLiteral("127.0.0.1");
  c.port = s.port();
  c.user = QStringLiteral("web");
  c.password = password;
  c.caFile = s.certificate();
  c.connectTimeoutSeconds = 3;
  c.timeoutSeconds = 8;
  return c;
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class FtpUploadTest : public ::testing::Test {
 protected:
  // Local files of the given contents, in order, each sent to `folder`.
  QList<FtpUpload> files(const QList<QByteArray>& contents, const QString& folder) {
    QList<FtpUpload> out;
    for (int i = 0; i < contents.size(); ++i) {
      const QString name = QStringLiteral("F%1.TXT").arg(i);
      QFile f(dir.filePath(name));
      EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(contents[i]);
      out.append({f.fileName(), tav::net::RemotePath(folder, name)});
    }
    return out;
  }
  QTemporaryDir dir;
};

TEST_F(FtpUploadTest, OverTlsEveryFileArrivesWholeAndReplacesTheOldOne) {
  FtpTestServer server;
  REQUIRE_SERVER(server);
  QDir(server.home()).mkpath(QStringLiteral("web/datos"));
  QByteArray big;
  for (int i = 0; i < 200000; ++i) big += char(i * 7);
  const QList<QByteArray> first = {"Fichero de Claves\r\n1;ABC\r\n", big, "",
                                   "\xD1"
                                   "and\xFA;x\r\n"};
  QList<int> announced;
  auto r = FtpClient().upload(
      local(server), files(first, QStringLiteral("web/datos")), [&](int i) { announced << i; },
      [&] { announced << -1; });
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(announced, (QList<int>{0, -1, 1, 2, 3}));  // logged in once, on the first transfer
  for (int i = 0; i < first.size(); ++i) {
    EXPECT_EQ(r.files[i].state, State::Sent);
    EXPECT_EQ(readAll(server.home() + QStringLiteral("/web/datos/F%1.TXT").arg(i)), first[i]) << i;
  }
  // A second upload of shorter contents replaces the files, it does not append to them.
  r = FtpClient().upload(local(server), files({"nuevo\r\n"}, QStringLiteral("/web/datos/")));
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(readAll(server.home() + QStringLiteral("/web/datos/F0.TXT")), QByteArray("nuevo\r\n"));
}

TEST_F(FtpUploadTest, PlainFtpOnlyWhenAskedFor) {
  FtpTestServer server(FtpTestServer::Mode::Plain);
  REQUIRE_SERVER(server);
  // The default asks for TLS: a server without it gets nothing, not even the password.
  auto r = FtpClient().upload(local(server), files({"uno"}, {}));
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.error.contains(QStringLiteral("cifrada"))) << r.error.toStdString();
  EXPECT_FALSE(QFile::exists(server.home() + QStringLiteral("/F0.TXT")));
  FtpSettings plain = local(server);
  plain.security = FtpSettings::Security::Plain;
  r = FtpClient().upload(plain, files({"uno"}, {}));
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(readAll(server.home() + QStringLiteral("/F0.TXT")), QByteArray("uno"));
}

// Each failure is told in Spanish, within a bounded time, without the password, and leaves the
// files after it unsent.
TEST_F(FtpUploadTest, FailuresEndWithinTheTimeoutsWithAClearMessage) {
  struct Case {
    const char* what;
    FtpTestServer::Mode mode;
    const char* password;
    const char* folder;
    const char* message;
  };
  const Case cases[] = {
      {"log-in refused", FtpTestServer::Mode::Tls, "otraClave9", "", "usuario o la contraseña"},
      {"server that never answers", FtpTestServer::Mode::Mute, "secreto", "", "no responde"},
      {"missing folder", FtpTestServer::Mode::Tls, "secreto", "no/existe", "carpeta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FtpTestServer server(c.mode);
    REQUIRE_SERVER(server);
    QElapsedTimer t;
    t.start();
    const auto r = FtpClient().upload(local(server, QString::fromLatin1(c.password)),
                                      files({"uno", "dos"}, QString::fromLatin1(c.folder)));
    // Without the time-outs the silent server would keep the upload for good; with them it ends
    // in the 8 s of the answer's time-out. The bound is several times that, so that a busy
    // machine never reaches it.
    EXPECT_LT(t.elapsed(), 60000);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.message))) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains(QString::fromLatin1(c.password)));
    ASSERT_EQ(r.files.size(), 2);
    EXPECT_EQ(r.files[0].state, State::Failed);
    EXPECT_EQ(r.files[1].state, State::NotSent);
  }
}

// The server's certificate is checked: one the client does not trust gets nothing.
TEST_F(FtpUploadTest, AnUntrustedCertificateIsRefused) {
  FtpTestServer server;
  REQUIRE_SERVER(server);
  FtpSettings s = local(server);
  s.caFile.clear();
  const auto r = FtpClient().upload(s, files({"uno"}, {}));
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.error.contains(QStringLiteral("certificado"))) << r.error.toStdString();
  EXPECT_FALSE(QFile::exists(server.home() + QStringLiteral("/F0.TXT")));
}

TEST(FtpRemotePath, JoinsWithOneSlashAndRefusesParents) {
  const struct {
    const char* folder;
    const char* expected;
  } cases[] = {
      {"", "A.TXT"},          {"web", "web/A.TXT"},
      {"web/", "web/A.TXT"},  {"/htdocs/notas", "/htdocs/notas/A.TXT"},
      {" web ", "web/A.TXT"}, {"../web", ""},
      {"web/../../etc", ""},  {"web\\..", ""},
      {"web\r\nDELE x", ""},  {"web/..x", "web/..x/A.TXT"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tav::net::RemotePath(QString::fromLatin1(c.folder), QStringLiteral("A.TXT")),
              QString::fromLatin1(c.expected))
        << c.folder;
}

}  // namespace
