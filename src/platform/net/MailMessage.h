#pragma once
// A mail message as the program writes it (sender, addressees, subject, text body, priority,
// read-receipt request, attached files) and its MIME form (RFC 5322 / 2045): a text body in UTF-8
// quoted-printable, or multipart/mixed with the attachments in base64 and their file names
// encoded for any mail reader (RFC 2231 parameter and RFC 2047 word).
//
// Everything typed by a user reaches the headers through here: a line break in a header value
// becomes a blank, and an address that could carry one (or anything but a plain address) is
// refused by IsValidAddress, so no typed text can add a header or a recipient.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace tav::net {

// X-Priority 1 (highest) to 5 (lowest).
enum class Priority { Highest = 1, High = 2, Normal = 3, Low = 4, Lowest = 5 };

struct Attachment {
  QString fileName;     // the name shown to the reader, without folders
  QString contentType;  // "application/pdf"; empty: application/octet-stream
  QByteArray data;
};

struct MailMessage {
  QString from;
  QString replyTo;  // empty: none
  // A display text for the To header when every addressee goes in Cc or Bcc: written as an empty
  // group ("undisclosed-recipients:;"), so it names no address.
  QString toGroup;
  QStringList to, cc, bcc;
  QString subject;
  QString body;
  Priority priority = Priority::Normal;
  QString receiptTo;  // Disposition-Notification-To; empty: no receipt asked
  QList<Attachment> attachments;

  // Every addressee (To, Cc, Bcc), in that order, each once.
  QStringList recipients() const;
};

// A plain address "local@domain": no blanks, control characters, angle brackets, quotes, commas
// or semicolons, exactly one "@" with something on both sides.
bool IsValidAddress(const QString& address);

// A header value from typed text: line breaks and other control characters become blanks.
QString HeaderSafe(const QString& text);

// RFC 2047 encoded word(s) when the text is not plain printable ASCII; otherwise the text.
QByteArray EncodeWord(const QString& text);

// Quoted-printable of UTF-8 text, line ends made CRLF, lines at most 76 characters.
QByteArray QuotedPrintable(const QString& text);

// Base64 in lines of 76 characters ending in CRLF.
QByteArray Base64Lines(const QByteArray& data);

// The message ready for the DATA phase. `date` is the Date header; `messageId` without the angle
// brackets (MakeMessageId). Throws std::invalid_argument when the sender or an address written
// in a header is not a valid address.
QByteArray BuildMime(const MailMessage& message, const QDateTime& date, const QString& messageId);

// A unique Message-ID on the sender's domain.
QString MakeMessageId(const QString& from);

// RFC 5322 date in English whatever the locale: "Tue, 15 Dec 2026 03:10:00 +0100".
QByteArray MailDate(const QDateTime& date);

}  // namespace tav::net
