/*
 * Sends one message through libcurl and reports one result for each addressee, in the order of the
 * message. send() sorts out the addresses, builds the message text, sets up the libcurl handle and
 * blocks in easy_perform. During that call readUpload feeds the text, debugCallback reads the
 * exchange for the phase and the reply to each RCPT, and progressCallback stops the transfer once
 * cancel() has been called. Afterwards libcurl's code and the noted replies together decide each
 * addressee's state.
 */
#include "net/SmtpClient.h"

#include <QDateTime>
#include <QUrl>
#include <memory>
#include <stdexcept>

#include "core/UserError.h"
#include "net/Curl.h"

namespace tav::net {

namespace {

struct Upload {
  QByteArray data;
  qsizetype pos = 0;
};

// Hands libcurl the next piece, at most what its buffer holds. With 100 bytes left and room for 64
// it gives 64, then 36, then 0, and 0 is how libcurl learns that the upload has ended.
size_t readUpload(char* buffer, size_t size, size_t items, void* user) {
  auto* u = static_cast<Upload*>(user);
  const size_t n = std::min(size * items, static_cast<size_t>(u->data.size() - u->pos));
  memcpy(buffer, u->data.constData() + u->pos, n);
  u->pos += static_cast<qsizetype>(n);
  return n;
}

// What the protocol exchange tells: whether the server greeted us, whether the data phase
// began, and the reply to each RCPT. Only the RCPT commands and the server's replies are looked
// at; the commands that carry credentials pass unread.
struct Exchange {
  bool greeted = false;
  bool inData = false;
  QString pendingRcpt;
  QList<std::pair<QString, QString>> rcptReplies;  // address, full final reply line
  std::function<void(SmtpPhase)> phase;
  std::atomic<bool>* cancelled = nullptr;
};

int debugCallback(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* x = static_cast<Exchange*>(user);
  const QByteArray text(data, static_cast<qsizetype>(size));
  if (type == CURLINFO_HEADER_OUT) {
    if (text.startsWith("RCPT TO:")) {
      QByteArray a = text.mid(8).trimmed();
      // The brackets go because send() compares with the plain address: for the address ab in
      // brackets, '>' is at 3 and mid(1, 2) gives ab.
      if (a.startsWith('<')) a = a.mid(1, a.indexOf('>') - 1);
      x->pendingRcpt = QString::fromUtf8(a);
    } else if (text.startsWith("DATA")) {
      x->inData = true;
      if (x->phase) x->phase(SmtpPhase::Sending);
    }
  } else if (type == CURLINFO_HEADER_IN) {
    // The first text from the server, whatever it says, counts as the greeting; send() uses the
    // flag to tell a failed connection from a failed transfer.
    if (!x->greeted) {
      x->greeted = true;
      if (x->phase) x->phase(SmtpPhase::Connected);
    }
    for (const QByteArray& line : text.split('\n')) {
      const QByteArray l = line.trimmed();
      // The final line of a reply: three digits and a blank.
      if (l.size() >= 3 && (l.size() == 3 || l[3] == ' ') && !x->pendingRcpt.isEmpty()) {
        // A reply of several lines is noted once: "250-" lines fail the test above and "250 "
        // passes. Clearing pendingRcpt ties one reply to one RCPT, so later replies, such as the
        // one to DATA, are not taken for an addressee's.
        x->rcptReplies.append({x->pendingRcpt, QString::fromUtf8(l)});
        x->pendingRcpt.clear();
      }
    }
  }
  return 0;
}

int progressCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A non-zero answer makes easy_perform end with CURLE_ABORTED_BY_CALLBACK, which send() turns
  // into Stage::Cancelled. The flag is atomic because cancel() sets it from another thread.
  return static_cast<Exchange*>(user)->cancelled->load() ? 1 : 0;
}

// What went wrong, told to the user in Spanish (libcurl's own texts are English and technical).
QString spanishError(CURLcode code, long lastReply) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return QStringLiteral("no se encuentra el servidor de correo (revise su nombre en la "
                            "configuración)");
    case CURLE_COULDNT_CONNECT:
      return QStringLiteral("el servidor de correo no acepta la conexión (revise el servidor y "
                            "el puerto)");
    case CURLE_OPERATION_TIMEDOUT:
      return QStringLiteral("el servidor de correo no responde");
    case CURLE_USE_SSL_FAILED:
      return QStringLiteral("el servidor de correo no ofrece una conexión cifrada (STARTTLS): no "
                            "se ha enviado nada");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
      return QStringLiteral("no se pudo establecer la conexión cifrada con el servidor de correo "
                            "(certificado no válido o cifrado no admitido)");
    case CURLE_LOGIN_DENIED:
      return QStringLiteral("el servidor de correo no aceptó el usuario o la contraseña");
    case CURLE_ABORTED_BY_CALLBACK:
      return QStringLiteral("envío cancelado");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return QStringLiteral("se perdió la conexión con el servidor de correo");
    default:
      break;
  }
  return lastReply > 0 ? QStringLiteral("el servidor de correo rechazó el envío (respuesta %1)")
                             .arg(lastReply)
                       : QStringLiteral("fallo en el envío del correo (código %1)").arg(int(code));
}

QString scrub(QString text, const QString& secret) {
  // An empty secret is left out because replacing an empty text would match at every position and
  // fill the message with asterisks.
  if (!secret.isEmpty()) text.replace(secret, QStringLiteral("***"));
  return text;
}

}  // namespace

SendResult SmtpClient::send(const SmtpSettings& s, const MailMessage& message,
                            const std::function<void(SmtpPhase)>& phase) {
  cancelled_ = false;
  SendResult result;

  // Addresses that could not go into an SMTP command are refused here, before any connection.
  // The results keep the order of the addressees; an invalid one is told where it stands.
  const QStringList all = message.recipients();
  QStringList valid;
  for (const QString& a : all)
    if (IsValidAddress(a)) valid << a;
  // Merges the results of the valid addresses back among the invalid ones. The list passed in must
  // hold one entry for each valid address, in the same order, since takeFirst() uses them up one
  // by one.
  auto inOrder = [&](QList<RecipientResult> sent) {
    for (const QString& a : all) {
      if (IsValidAddress(a)) {
        result.recipients.append(sent.takeFirst());
      } else {
        result.recipients.append(
            {a, RecipientResult::State::Invalid, QStringLiteral("dirección no válida")});
      }
    }
  };
  // Nothing sent, for a reason that holds for every addressee.
  auto notSent = [&](const QString& error) {
    result.stage = SendResult::Stage::Connect;
    result.error = error;
    QList<RecipientResult> none;
    for (const QString& a : valid) none.append({a, RecipientResult::State::NotSent, error});
    inOrder(none);
    return result;
  };
  Upload upload;
  try {
    // The headers name only the addressees that can be sent to.
    MailMessage sendable = message;
    for (QStringList* list : {&sendable.to, &sendable.cc, &sendable.bcc})
      list->removeIf([](const QString& a) { return !IsValidAddress(a); });
    // Built before libcurl is touched, so a message BuildMime rejects with invalid_argument costs
    // no connection and is told as NotSent for the valid addresses.
    upload.data = BuildMime(sendable, QDateTime::currentDateTime(), MakeMessageId(message.from));
  } catch (const std::invalid_argument& e) {
    return notSent(QString::fromUtf8(e.what()));
  }
  if (valid.isEmpty()) {
    result.error = QStringLiteral("ningún destinatario válido");
    inOrder({});
    return result;
  }

  const Curl* loaded = nullptr;
  try {
    loaded = &libcurl();
  } catch (const core::UserError& e) {  // libcurl is not installed: the send fails, not the caller
    return notSent(e.message());
  }
  const Curl& lib = *loaded;
  std::unique_ptr<CURL, void (*)(CURL*)> curl(lib.easy_init(), lib.easy_cleanup);
  if (!curl) throw std::runtime_error("libcurl no se pudo iniciar");
  CURL* c = curl.get();
  Exchange x;
  x.phase = phase;
  x.cancelled = &cancelled_;

  // Signing in needs TLS whatever the setting says: the password never goes in clear.
  const bool encrypted = s.security != SmtpSettings::Security::None || s.authenticate;
  // The host is percent-encoded so that a character such as '/' cannot end it early; '[', ']' and
  // ':' stay as they are for an IPv6 address in brackets.
  const QByteArray url = (s.security == SmtpSettings::Security::Tls ? "smtps://" : "smtp://") +
                         QUrl::toPercentEncoding(s.host.trimmed(), "[]:") + ':' +
                         QByteArray::number(s.port);
  const QByteArray from = '<' + message.from.toUtf8() + '>';
  const QByteArray user = s.user.trimmed().toUtf8();
  const QByteArray password = s.password.toUtf8();
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_slist* rcpt = nullptr;
  for (const QString& a : valid)
    rcpt = lib.slist_append(rcpt, ('<' + a.toUtf8() + '>').constData());
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> rcptOwner(rcpt, lib.slist_free_all);

  lib.easy_setopt(c, CURLOPT_URL, url.constData());
  // CURLUSESSL_ALL makes libcurl give up when the connection cannot be encrypted, instead of going
  // on in clear. The casts here and below matter because libcurl reads these options as long.
  lib.easy_setopt(c, CURLOPT_USE_SSL,
                  static_cast<long>(encrypted ? CURLUSESSL_ALL : CURLUSESSL_NONE));
  lib.easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
  lib.easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
#if LIBCURL_VERSION_NUM >= 0x080200
  lib.easy_setopt(c, CURLOPT_MAIL_RCPT_ALLOWFAILS, 1L);
#else
  lib.easy_setopt(c, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
#endif
  if (s.authenticate) {
    lib.easy_setopt(c, CURLOPT_USERNAME, user.constData());
    lib.easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    // Limits signing in to the LOGIN mechanism; without it libcurl would choose among those the
    // server offers.
    lib.easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
  }
  lib.easy_setopt(c, CURLOPT_UPLOAD, 1L);
  lib.easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
  lib.easy_setopt(c, CURLOPT_READDATA, &upload);
  lib.easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.data.size()));
  lib.easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(s.connectTimeoutSeconds));
  lib.easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(s.timeoutSeconds));
  lib.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  lib.easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  lib.easy_setopt(c, CURLOPT_VERBOSE, 1L);  // feeds the exchange below, prints nothing
  lib.easy_setopt(c, CURLOPT_DEBUGFUNCTION, debugCallback);
  lib.easy_setopt(c, CURLOPT_DEBUGDATA, &x);
  // libcurl calls progressCallback only with this off; otherwise cancel() would have no effect.
  lib.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  lib.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progressCallback);
  lib.easy_setopt(c, CURLOPT_XFERINFODATA, &x);

  if (phase) phase(SmtpPhase::Connecting);
  const CURLcode code = lib.easy_perform(c);
  long lastReply = 0;
  lib.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &lastReply);

  QString failure;
  if (code == CURLE_OK) {
    result.stage = SendResult::Stage::Done;
  } else {
    // A cancel counts as such however far the exchange got; after that, any word from the server
    // separates Transfer from Connect.
    result.stage = code == CURLE_ABORTED_BY_CALLBACK ? SendResult::Stage::Cancelled
                   : x.greeted                       ? SendResult::Stage::Transfer
                                                     : SendResult::Stage::Connect;
    failure = spanishError(code, lastReply);
    // AUTH LOGIN sends the password in Base64, so that form is removed as well as the plain one.
    result.error = scrub(scrub(HeaderSafe(failure), s.password),
                         QString::fromLatin1(password.toBase64()));
  }
  QList<RecipientResult> sent;
  for (const QString& a : valid) {
    RecipientResult r{a, RecipientResult::State::NotSent, result.error};
    // An accepted RCPT counts only if the server then took the message. With replies 250, 550 and
    // 250 and the connection lost afterwards, the states are NotSent, Refused and NotSent; had the
    // transfer finished, the first and third would be Delivered.
    for (const auto& [address, reply] : x.rcptReplies) {
      if (address != a) continue;
      if (!reply.startsWith(QLatin1Char('2'))) {
        r.state = RecipientResult::State::Refused;
        r.reply = reply;
      } else if (result.delivered()) {
        r.state = RecipientResult::State::Delivered;
        r.reply = reply;
      }
    }
    sent.append(r);
  }
  inOrder(sent);
  return result;
}

}  // namespace tav::net
