#pragma once
// Sends one message over SMTP with libcurl: over TLS (STARTTLS on the usual ports, or TLS from
// the first byte on port 465), AUTH LOGIN only when the settings ask for it and never before the
// connection is encrypted, and the outcome told for every
// addressee: accepted and delivered, refused by the server (its reply), or not sent because the
// transfer failed. A refused addressee does not stop the others; a dropped connection leaves
// none of them delivered.
//
// The password goes to libcurl and nowhere else: it is never logged, never written in a result
// or an error text (any text the transfer reports is scrubbed of it as well).
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

#include "net/MailMessage.h"

namespace tav::net {

struct SmtpSettings {
  // How the connection is protected. StartTls: the server must upgrade it (a server that does
  // not offer STARTTLS, or an offer removed on the way, ends the sending before anything is
  // sent). Tls: TLS from the start (port 465). None: sent in clear, only when the school's
  // settings allow it explicitly; signing in (AUTH) still needs TLS and is refused without it.
  enum class Security { StartTls, Tls, None };
  // The usual choice for a port: TLS from the start on 465, STARTTLS on any other.
  static Security securityForPort(int port) { return port == 465 ? Security::Tls : Security::StartTls; }

  QString host;
  int port = 25;
  Security security = Security::StartTls;
  bool authenticate = false;  // AUTH LOGIN with user and password; otherwise no AUTH at all
  QString user;
  QString password;
  int connectTimeoutSeconds = 20;
  int timeoutSeconds = 120;
};

struct RecipientResult {
  enum class State { Delivered, Refused, NotSent, Invalid };
  QString address;  // as the message gave it
  State state = State::NotSent;
  QString reply;  // the server's reply to RCPT (refused) or the failure (not sent)
};

struct SendResult {
  enum class Stage { Done, Connect, Transfer, Cancelled };
  Stage stage = Stage::Connect;  // where it ended: Done when the server took the message
  bool delivered() const { return stage == Stage::Done; }
  QString error;  // empty when done; in Spanish, for the user; never holds the password
  QList<RecipientResult> recipients;
};

// Phases reported while sending, from the sending thread.
enum class SmtpPhase { Connecting, Connected, Sending };

class SmtpClient {
 public:
  // Sends `message` to every address of message.recipients(). Safe to call from any thread;
  // blocks until the server answered the end of the data, refused, or the transfer failed.
  SendResult send(const SmtpSettings& settings, const MailMessage& message,
                  const std::function<void(SmtpPhase)>& phase = {});

  // Asks a send in progress (on another thread) to stop as soon as it can.
  void cancel() { cancelled_ = true; }

 private:
  std::atomic<bool> cancelled_{false};
};

}  // namespace tav::net
