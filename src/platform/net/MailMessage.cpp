/*
 * Turns a MailMessage into the bytes of a MIME mail. BuildMime drives the rest: it writes the
 * headers, then either the text body alone or a multipart with the text first and each attachment
 * after it. Addresses go through checkedAddress, which throws instead of repairing, while free
 * text goes through HeaderSafe, which replaces control characters with blanks. The encoders keep
 * no state; only the boundary and the Message-ID draw on random numbers.
 */
#include "net/MailMessage.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <cctype>
#include <cstdlib>
#include <QTimeZone>
#include <stdexcept>

namespace tav::net {

namespace {

const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool plainAscii(const QString& text) {
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
  return true;
}

// The refused text goes through HeaderSafe as well, so the exception's message stays on one line.
QByteArray checkedAddress(const QString& address) {
  if (!IsValidAddress(address))
    throw std::invalid_argument("dirección de correo no válida: " + HeaderSafe(address).toStdString());
  return address.toUtf8();
}

// Each address after the first starts a folded line: the blank after CRLF marks it as a
// continuation of the same header.
QByteArray addressList(const QStringList& addresses) {
  QByteArray out;
  for (const QString& a : addresses) {
    if (!out.isEmpty()) out += ",\r\n ";
    out += checkedAddress(a);
  }
  return out;
}

// A MIME parameter value: quoted when plain ASCII, else RFC 2231 percent-encoded UTF-8.
QByteArray fileNameParameter(const QString& name) {
  const QString safe = HeaderSafe(name);
  if (plainAscii(safe)) {
    // Backslashes are doubled first; in the other order, those added before the quotes would be
    // doubled too.
    QString quoted = safe;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return "filename=\"" + quoted.toLatin1() + '"';
  }
  return "filename*=UTF-8''" + safe.toUtf8().toPercentEncoding();
}

// The token of a content type: only what a type/subtype may hold.
QByteArray contentType(const QString& type) {
  // Characters outside Latin-1 become "?", which the check below rejects. An empty type has no
  // slash and so takes the fallback as well.
  const QByteArray t = type.trimmed().toLatin1();
  bool ok = t.count('/') == 1;
  for (char c : t)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || QByteArray("/+-.").contains(c))) ok = false;
  return ok ? t : QByteArray("application/octet-stream");
}

}  // namespace

QStringList MailMessage::recipients() const {
  QStringList all;
  for (const QStringList* list : {&to, &cc, &bcc})
    for (const QString& a : *list)
      if (!all.contains(a, Qt::CaseInsensitive)) all << a;
  return all;
}

// Characters above 0x7f are accepted, and checkedAddress then writes them as UTF-8. The 254 limit
// counts UTF-16 units.
bool IsValidAddress(const QString& address) {
  if (address.size() > 254 || address.count(QLatin1Char('@')) != 1) return false;
  const qsizetype at = address.indexOf(QLatin1Char('@'));
  if (at == 0 || at == address.size() - 1) return false;
  for (QChar c : address) {
    const char16_t u = c.unicode();
    if (u <= 0x20 || u == 0x7f || QStringView(u"<>()[]\\,;:\"").contains(c)) return false;
  }
  return true;
}

QString HeaderSafe(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar(0x2028) || c == QChar(0x2029) ||
        c == QChar(0x85))
      c = QLatin1Char(' ');
  return out;
}

QByteArray EncodeWord(const QString& text) {
  const QString safe = HeaderSafe(text);
  // Plain text holding "=?" is encoded too, since a reader could take it for an encoded word and
  // decode it.
  if (plainAscii(safe) && !safe.contains(QLatin1String("=?"))) return safe.toLatin1();
  // Words of at most 45 bytes of text each (60 of base64), never splitting a character.
  QByteArray out;
  QByteArray chunk;
  auto flush = [&] {
    // Guards against an empty word. Full words are 72 characters, 60 of base64 and 12 of wrapping,
    // within the 75 that RFC 2047 allows; readers drop the fold between adjacent words.
    if (chunk.isEmpty()) return;
    if (!out.isEmpty()) out += "\r\n ";
    out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
    chunk.clear();
  };
  for (qsizetype i = 0; i < safe.size(); ++i) {
    QString one = safe.at(i);
    // Both halves of a surrogate pair are converted together, as one half alone has no valid UTF-8
    // form. A 4-byte character arriving at 43 bytes makes 47, so it opens the next word.
    if (safe.at(i).isHighSurrogate() && i + 1 < safe.size()) one += safe.at(++i);
    const QByteArray bytes = one.toUtf8();
    if (chunk.size() + bytes.size() > 45) flush();
    chunk += bytes;
  }
  flush();
  return out;
}

QByteArray QuotedPrintable(const QString& text) {
  QString normal = text;
  // CRLF must go first; otherwise its CR would become a second line break.
  normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QList<QByteArray> lines = normal.toUtf8().split('\n');
  QByteArray out;
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const QByteArray& line = lines[n];
    QByteArray encoded;
    int width = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      const bool last = i == line.size() - 1;
      QByteArray piece;
      // A dot opening a line is encoded too: some relays treat a lone "." line as the end.
      if ((c >= 33 && c <= 126 && c != '=' && !(c == '.' && width == 0)) ||
          ((c == ' ' || c == '\t') && !last))
        piece = QByteArray(1, static_cast<char>(c));
      else
        piece = '=' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
      // Column 76 is kept for the "=" of the soft break. At width 73, a three-character piece such
      // as "=3D" would reach 76, so it moves whole to the next line. A dot moved there now opens a
      // line and needs its encoded form.
      if (width + piece.size() > 75) {
        encoded += "=\r\n";
        width = 0;
        if (piece == ".") piece = "=2E";
      }
      encoded += piece;
      width += static_cast<int>(piece.size());
    }
    out += encoded;
    if (n + 1 < lines.size()) out += "\r\n";
  }
  return out + "\r\n";
}

QByteArray Base64Lines(const QByteArray& data) {
  const QByteArray b = data.toBase64();
  QByteArray out;
  // 76 characters carry 57 bytes: 100 bytes give 136 characters, in lines of 76 and 60. Empty data
  // gives no line at all.
  for (qsizetype i = 0; i < b.size(); i += 76) out += b.mid(i, 76) + "\r\n";
  return out;
}

QByteArray MailDate(const QDateTime& date) {
  const QDate d = date.date();
  // Sign and size are handled apart so that negative offsets divide correctly: -210 minutes gives
  // "-0330".
  const int offset = date.offsetFromUtc() / 60;
  const QByteArray zone = (offset < 0 ? "-" : "+") +
                          QByteArray::number(std::abs(offset) / 60).rightJustified(2, '0') +
                          QByteArray::number(std::abs(offset) % 60).rightJustified(2, '0');
  return QByteArray(kDays[d.dayOfWeek() - 1]) + ", " + QByteArray::number(d.day()) + ' ' +
         kMonths[d.month() - 1] + ' ' + QByteArray::number(d.year()) + ' ' +
         date.time().toString(QStringLiteral("HH:mm:ss")).toLatin1() + ' ' + zone;
}

// Joins the time in milliseconds and a random 64-bit number, both in base 36; an invalid sender
// gives the domain "localhost".
QString MakeMessageId(const QString& from) {
  const QString domain = IsValidAddress(from) ? from.section(QLatin1Char('@'), 1) : QStringLiteral("localhost");
  auto* r = QRandomGenerator::global();
  return QStringLiteral("%1.%2@%3")
      .arg(QDateTime::currentMSecsSinceEpoch(), 0, 36)
      .arg(r->generate64(), 0, 36)
      .arg(domain);
}

QByteArray BuildMime(const MailMessage& m, const QDateTime& date, const QString& messageId) {
  QByteArray h;
  h += "Date: " + MailDate(date) + "\r\n";
  h += "From: " + checkedAddress(m.from) + "\r\n";
  if (!m.replyTo.isEmpty()) h += "Reply-To: " + checkedAddress(m.replyTo) + "\r\n";
  // The group form needs a name free of the characters that delimit groups and addresses, so those
  // are removed. With neither addressees nor a group name, no To header is written.
  if (!m.to.isEmpty())
    h += "To: " + addressList(m.to) + "\r\n";
  else if (!m.toGroup.isEmpty())
    h += "To: " + EncodeWord(QString(m.toGroup).remove(QRegularExpression(QStringLiteral("[:;,<>@\"]")))) + ":;\r\n";
  if (!m.cc.isEmpty()) h += "Cc: " + addressList(m.cc) + "\r\n";
  for (const QString& a : m.bcc) checkedAddress(a);  // never written, but checked alike
  h += "Subject: " + EncodeWord(m.subject) + "\r\n";
  // HeaderSafe turns line breaks into blanks and the removal then takes the blanks out, leaving a
  // single token.
  h += "Message-ID: <" + HeaderSafe(messageId).remove(QLatin1Char(' ')).toLatin1() + ">\r\n";
  // The enum's values are the header's numbers, and p - 1 indexes the table, so Priority must stay
  // within 1 to 5.
  const int p = static_cast<int>(m.priority);
  static const char* const kPriorities[] = {"Highest", "High", "Normal", "Low", "Lowest"};
  h += "X-Priority: " + QByteArray::number(p) + " (" + kPriorities[p - 1] + ")\r\n";
  if (!m.receiptTo.isEmpty())
    h += "Disposition-Notification-To: " + checkedAddress(m.receiptTo) + "\r\n";
  h += "MIME-Version: 1.0\r\n";

  const QByteArray text = "Content-Type: text/plain; charset=UTF-8\r\n"
                          "Content-Transfer-Encoding: quoted-printable\r\n\r\n" +
                          QuotedPrintable(m.body);
  if (m.attachments.isEmpty()) return h + text;

  // "=_" cannot occur in the encoded parts: quoted-printable follows "=" with hex digits or a line
  // end, and base64 has no underscore. No content can therefore be mistaken for the boundary.
  const QByteArray boundary =
      "=_tav_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + "_";
  QByteArray out = h + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n" +
                   "This is a multi-part message in MIME format.\r\n";
  out += "--" + boundary + "\r\n" + text;
  for (const Attachment& a : m.attachments) {
    const QByteArray type = contentType(a.contentType);
    out += "--" + boundary + "\r\n";
    // The value stands between quotes, so quotes inside the name become blanks here; the filename
    // parameter below escapes or percent-encodes them.
    out += "Content-Type: " + type + "; name=\"" + EncodeWord(a.fileName).replace('"', ' ') +
           "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; " + fileNameParameter(a.fileName) + "\r\n\r\n";
    out += Base64Lines(a.data);
  }
  // The two hyphens after the boundary mark the end of the last part.
  out += "--" + boundary + "--\r\n";
  return out;
}

}  // namespace tav::net
