/*
 * Sends local files one after another over FTP through a single libcurl handle. RemotePath builds
 * the server path that callers put in each upload; upload then sets the handle's lasting options
 * once and changes only the URL, the source and the size for each file. During a transfer libcurl
 * calls back into readFile for the bytes and debugCallback for the server's replies. Failures
 * become Spanish texts, pass through scrub and end the loop, so the result list shows how far the
 * work got.
 */
#include "net/FtpClient.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "core/UserError.h"
#include "net/Curl.h"

namespace tav::net {

namespace {

// A return of 0 tells libcurl that the data has ended. QFile reports a read error as -1, which
// must become the abort code: cast to size_t it would look like an enormous byte count.
size_t readFile(char* buffer, size_t size, size_t items, void* user) {
  const qint64 n = static_cast<QFile*>(user)->read(buffer, static_cast<qint64>(size * items));
  return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

// What went wrong, told to the user in Spanish (libcurl's own texts are English and technical).
QString spanishError(CURLcode code, long lastReply) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return QStringLiteral(
          "no se encuentra el servidor FTP (revise su nombre en los datos del "
          "centro)");
    case CURLE_COULDNT_CONNECT:
      return QStringLiteral(
          "el servidor FTP no acepta la conexión (revise el servidor y el "
          "puerto)");
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
      return QStringLiteral("el servidor FTP no responde: se agotó el tiempo de espera");
    // Arises when CURLUSESSL_ALL is set and the server refuses TLS.
    case CURLE_USE_SSL_FAILED:
      return QStringLiteral(
          "el servidor FTP no admite una conexión cifrada (AUTH TLS): no se ha "
          "enviado nada. Sólo si el servidor no puede cifrar, permita el FTP sin "
          "cifrar en la configuración");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
      return QStringLiteral(
          "no se pudo establecer la conexión cifrada con el servidor FTP "
          "(certificado no válido o cifrado no admitido)");
    case CURLE_LOGIN_DENIED:
      return QStringLiteral("el servidor FTP no aceptó el usuario o la contraseña");
    case CURLE_REMOTE_ACCESS_DENIED:
      return QStringLiteral("no se puede entrar en la carpeta del servidor FTP (revise la ruta)");
    case CURLE_UPLOAD_FAILED:
      return QStringLiteral("el servidor FTP rechazó el fichero (respuesta %1)").arg(lastReply);
    case CURLE_READ_ERROR:
    case CURLE_FILE_COULDNT_READ_FILE:
      return QStringLiteral("no se puede leer el fichero local");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
      return QStringLiteral("se perdió la conexión con el servidor FTP");
    default:
      break;
  }
  // The reply code is 0 when the server never answered, so libcurl's own code is shown instead. A
  // last reply of 552, for example, gives "respuesta 552".
  return lastReply > 0
             ? QStringLiteral("el servidor FTP rechazó la operación (respuesta %1)").arg(lastReply)
             : QStringLiteral("fallo en la transferencia FTP (código %1)").arg(int(code));
}

// Watches the server's replies (never the commands, which carry the password) for the one that
// accepts the log-in.
struct LogIn {
  // Stays set for the later files, so the callback runs at most once in an upload.
  bool done = false;
  const std::function<void()>* loggedIn = nullptr;
};

// The data is not NUL-terminated, hence the size test and memcmp. The blank after 230 matters: FTP
// writes "230-" on the opening line of a multi-line reply and "230 " on its last.
int debugCallback(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* l = static_cast<LogIn*>(user);
  if (type == CURLINFO_HEADER_IN && !l->done && size >= 4 && memcmp(data, "230 ", 4) == 0) {
    l->done = true;
    if (*l->loggedIn) (*l->loggedIn)();
  }
  return 0;
}

// An empty secret has to be skipped, because replacing an empty string matches at every position
// and would fill the text with asterisks.
QString scrub(QString text, const QString& secret) {
  if (!secret.isEmpty()) text.replace(secret, QStringLiteral("***"));
  return text;
}

// The URL of a remote path: each part percent-encoded; an absolute path starts with "%2F" so
// that the server takes it from its root rather than from the log-in folder.
QByteArray urlFor(const FtpSettings& s, const QString& remotePath) {
  // Brackets and colons stay unencoded so that an IPv6 literal such as [::1] remains a valid host.
  QByteArray url = "ftp://" + QUrl::toPercentEncoding(s.host.trimmed(), "[]:") + ':' +
                   QByteArray::number(s.port) + '/';
  QString path = remotePath;
  // The leading slash is cut off once "%2F" stands for it; otherwise the split would yield an
  // empty first part. "/pub/a b.txt" becomes "%2Fpub/a%20b.txt" after the host and port.
  if (path.startsWith(QLatin1Char('/'))) {
    url += "%2F";
    path = path.mid(1);
  }
  QByteArrayList parts;
  for (const QString& part : path.split(QLatin1Char('/'))) parts << QUrl::toPercentEncoding(part);
  return url + parts.join('/');
}

}  // namespace

// The control characters are looked for before trimming, so a folder ending in a line break is
// refused rather than quietly cleaned. An empty return is the refusal, and upload reports such a
// path as a failed file.
QString RemotePath(const QString& folder, const QString& name) {
  for (const QChar c : folder + name)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0)) return {};
  const QString f = folder.trimmed();
  // Whole parts are compared, with both kinds of slash as separators: "a\..\b" is refused while
  // "a..b" passes.
  if (f.split(QRegularExpression(QStringLiteral("[/\\\\]"))).contains(QStringLiteral("..")))
    return {};
  if (f.isEmpty()) return name;
  return f.endsWith(QLatin1Char('/')) ? f + name : f + QLatin1Char('/') + name;
}

FtpResult FtpClient::upload(const FtpSettings& s, const QList<FtpUpload>& files,
                            const std::function<void(int)>& before,
                            const std::function<void()>& loggedIn) {
  // Each file is listed as NotSent beforehand, so an early return or a break leaves the untried
  // ones correctly marked.
  FtpResult result;
  for (const FtpUpload& f : files)
    result.files.append({f.remotePath, FtpFileResult::State::NotSent, {}});

  const Curl* loaded = nullptr;
  try {
    loaded = &libcurl();
  } catch (const core::UserError& e) {  // libcurl is not installed: nothing is sent, and why
    result.error = e.message();
    return result;
  }
  const Curl& lib = *loaded;
  std::unique_ptr<CURL, void (*)(CURL*)> curl(lib.easy_init(), lib.easy_cleanup);
  // Unlike a missing library or a failed transfer, this leaves as an exception and not in the
  // result.
  if (!curl) throw std::runtime_error("libcurl no se pudo iniciar");
  CURL* c = curl.get();
  const QByteArray user = s.user.trimmed().toUtf8();
  const QByteArray password = s.password.toUtf8();
  const QByteArray caFile = s.caFile.toLocal8Bit();
  char errorBuffer[CURL_ERROR_SIZE] = {};

  lib.easy_setopt(c, CURLOPT_USERNAME, user.constData());
  lib.easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  // CURLUSESSL_ALL demands TLS for control and data and fails without it; the "try" level would
  // carry on unencrypted.
  lib.easy_setopt(c, CURLOPT_USE_SSL,
                  static_cast<long>(s.security == FtpSettings::Security::Tls ? CURLUSESSL_ALL
                                                                             : CURLUSESSL_NONE));
  lib.easy_setopt(c, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
  if (!caFile.isEmpty()) lib.easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
  // Passive mode (curl's default, said here for the reader), one CWD to the folder, then STOR.
  lib.easy_setopt(c, CURLOPT_FTPPORT, static_cast<const char*>(nullptr));
  lib.easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  // The asterisk turns off proxies for every host, including one named in the environment.
  lib.easy_setopt(c, CURLOPT_NOPROXY, "*");
  lib.easy_setopt(c, CURLOPT_UPLOAD, 1L);
  lib.easy_setopt(c, CURLOPT_READFUNCTION, readFile);
  lib.easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(s.connectTimeoutSeconds));
  lib.easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(s.connectTimeoutSeconds));
  lib.easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, 1000L * s.connectTimeoutSeconds);
  lib.easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(s.timeoutSeconds));
  // Keeps libcurl from using signals for its timeouts, which is needed in a program with several
  // threads.
  lib.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  lib.easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  LogIn logIn{false, &loggedIn};
  lib.easy_setopt(c, CURLOPT_VERBOSE, 1L);  // feeds the watch below, prints nothing
  lib.easy_setopt(c, CURLOPT_DEBUGFUNCTION, debugCallback);
  lib.easy_setopt(c, CURLOPT_DEBUGDATA, &logIn);

  // Reusing the handle lets libcurl keep the connection, and with it the log-in, from one file to
  // the next.
  for (int i = 0; i < files.size(); ++i) {
    FtpFileResult& r = result.files[i];
    auto fail = [&](const QString& why) {
      r.state = FtpFileResult::State::Failed;
      r.error = scrub(why, s.password);
      result.error = r.error;
    };
    // Without a last part the URL would name a folder, and there would be no file name to store
    // under.
    if (r.remotePath.isEmpty() || r.remotePath.endsWith(QLatin1Char('/'))) {
      fail(QStringLiteral("nombre de fichero remoto no válido"));
      break;
    }
    // Opened before the announcement, so `before` is not called for a file that cannot be read. It
    // must stay open until easy_perform returns, since readFile reads from it.
    QFile local(files[i].localPath);
    if (!local.open(QIODevice::ReadOnly)) {
      fail(QStringLiteral("no se puede leer el fichero local %1").arg(files[i].localPath));
      break;
    }
    if (before) before(i);
    const QByteArray url = urlFor(s, r.remotePath);
    lib.easy_setopt(c, CURLOPT_URL, url.constData());
    lib.easy_setopt(c, CURLOPT_READDATA, &local);
    lib.easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(local.size()));
    const CURLcode code = lib.easy_perform(c);
    if (code != CURLE_OK) {
      long lastReply = 0;
      lib.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &lastReply);
      fail(spanishError(code, lastReply));
      break;
    }
    r.state = FtpFileResult::State::Sent;
  }
  return result;
}

}  // namespace tav::net
