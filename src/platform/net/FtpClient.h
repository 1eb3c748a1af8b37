#pragma once
// Uploads files to a folder of an FTP server with libcurl, in passive mode, replacing files of
// the same name. The connection is protected with explicit TLS (AUTH TLS, control and data
// connections alike) unless the caller asks for plain FTP: a server that does not accept TLS
// ends the upload before the user name or the password is sent. Plain FTP is only ever used when
// the settings say so.
//
// Every wait is bounded: the connection (greeting and log-in included) by connectTimeoutSeconds,
// each server reply by the same, and each file by timeoutSeconds, so a server that accepts the
// connection and then says nothing gives an error within those times.
//
// The outcome is told for every file: sent, failed (why), or not tried because an earlier step
// failed. The password goes to libcurl and nowhere else: it is never logged and never written in
// a result or an error text.
#include <QList>
#include <QString>
#include <functional>

namespace tav::net {

struct FtpSettings {
  enum class Security { Tls, Plain };
  QString host;
  int port = 21;
  QString user;
  QString password;
  Security security = Security::Tls;
  // Certificates trusted besides the system's (a file of PEM certificates); empty: the system's.
  QString caFile;
  int connectTimeoutSeconds = 15;
  int timeoutSeconds = 120;
};

struct FtpUpload {
  QString localPath;   // the file to send
  QString remotePath;  // where it goes on the server: "folder/NAME", "/abs/folder/NAME" or "NAME"
};

struct FtpFileResult {
  enum class State { Sent, Failed, NotSent };
  QString remotePath;
  State state = State::NotSent;
  QString error;  // Spanish, for the user; empty when sent
};

struct FtpResult {
  bool ok() const { return error.isEmpty(); }
  QString error;  // the first failure, in Spanish; never holds the password
  QList<FtpFileResult> files;
};

// The remote path of `name` in the server folder `folder`: joined with "/" when the folder does
// not end in one; `name` alone for an empty folder. Empty when the folder names a parent ("..")
// or holds a character that could not go into an FTP command (CR, LF, NUL).
QString RemotePath(const QString& folder, const QString& name);

class FtpClient {
 public:
  // Sends the files in order over one connection; stops at the first failure (the files after
  // it are NotSent). `before(i)` runs before file i is sent; `loggedIn` once the server accepted
  // the user and password. Blocks until done.
  FtpResult upload(const FtpSettings& settings, const QList<FtpUpload>& files,
                   const std::function<void(int)>& before = {},
                   const std::function<void()>& loggedIn = {});
};

}  // namespace tav::net
