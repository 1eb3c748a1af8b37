#pragma once
// Sends one message over SMTP with libcurl: the connection upgraded with STARTTLS whenever the
// server offers it, AUTH LOGIN only when the settings ask for it, and the outcome told for every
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
  QString host;
  int port = 25;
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
  QString error;  // empty when done; never holds the password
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
