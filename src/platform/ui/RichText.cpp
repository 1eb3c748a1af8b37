/*
 * Turns a QTextDocument into RTF and RTF back into a document. Writing walks the blocks and gives
 * each fragment a group of its own. Reading is one pass over the characters: a stack of states
 * follows the braces, text gathers in a run, and the run goes to Builder under the top state
 * before that state changes or the paragraph ends. Plain text is got by reading into a temporary
 * document and listing its blocks.
 */
#include "ui/RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <cmath>

#include "core/CodePage.h"

namespace tav::ui {

namespace {

constexpr int kDefaultHalfPoints = 20;  // \fs20: 10 points

QString escaped(const QString& text) {
  QString out;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += QLatin1Char('\\') + c;
    } else if (u == '\t') {
      out += QLatin1String("\\tab ");
    } else if (u == QChar::LineSeparator || u == '\n') {
      out += QLatin1String("\\line ");
    } else if (u >= 0x20 && u < 0x80) {
      out += c;
    } else if (u < 0x20) {
      continue;
    } else if (core::canEncode(core::CodePage::Cp1252, u)) {
      const auto b = static_cast<unsigned char>(core::encode(core::CodePage::Cp1252, QString(c))[0]);
      out += QStringLiteral("\\'%1").arg(b, 2, 16, QLatin1Char('0'));
    } else {
      out += QStringLiteral("\\u%1?").arg(static_cast<qint16>(u));
    }
  }
  return out;
}

// Copied for each group that opens and dropped when it closes, so formatting and skip set inside
// braces end with them.
struct CharState {
  bool bold = false, italic = false, underline = false;
  int halfPoints = kDefaultHalfPoints;
  bool skip = false;  // inside a destination the reader does not show
};

// Builds the document paragraph by paragraph.
class Builder {
 public:
  explicit Builder(QTextDocument& d) : cursor_(&d) {}

  void text(const QString& t, const CharState& s) {
    if (t.isEmpty()) return;
    QTextCharFormat f;
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setFontPointSize(s.halfPoints / 2.0);
    cursor_.insertText(t, f);
  }
  // The mark outlives the paragraph: following blocks stay bulleted until resetParagraph() takes
  // it off.
  void bullet() {
    bullet_ = true;
    applyList();
  }
  void resetParagraph() {
    if (!bullet_) return;
    bullet_ = false;
    applyList();
  }
  void paragraph() {
    cursor_.insertBlock();
    applyList();
  }

 private:
  void applyList() {
    QTextBlock b = cursor_.block();
    if (bullet_ == (b.textList() != nullptr)) return;
    if (!bullet_) {
      b.textList()->remove(b);
      // QTextList::remove() leaves the list's indent on the block. The format is read after the
      // removal, as one read before would still tie the block to the list.
      QTextBlockFormat f = cursor_.blockFormat();
      f.setIndent(0);
      cursor_.setBlockFormat(f);
      return;
    }
    // A block after a bulleted one joins that list, so a row of bulleted paragraphs is one list
    // and not one list each.
    QTextBlock prev = b.previous();
    if (prev.isValid() && prev.textList()) {
      prev.textList()->add(b);
    } else {
      QTextListFormat lf;
      lf.setStyle(QTextListFormat::ListDisc);
      cursor_.createList(lf);
    }
  }

  QTextCursor cursor_;
  bool bullet_ = false;
};

}  // namespace

bool IsRtf(const QString& text) { return text.trimmed().startsWith(QLatin1String("{\\rtf")); }

QString DocumentToRtf(const QTextDocument& document) {
  QString out = QStringLiteral(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 "
      "Symbol;}}\n\\uc1");
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
    out += QLatin1String("\\pard");
    // \pntext holds the bullet as text for readers that do not know \pn; RtfToDocument() skips it
    // and goes by \pn.
    if (b.textList())
      out += QLatin1String(
          "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}"
          "\\fi-200\\li200");
    out += QLatin1Char(' ');
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.isValid()) continue;
      const QTextCharFormat c = f.charFormat();
      QString codes;
      if (c.fontWeight() >= QFont::Bold) codes += QLatin1String("\\b");
      if (c.fontItalic()) codes += QLatin1String("\\i");
      if (c.fontUnderline()) codes += QLatin1String("\\ul");
      const double pt = c.fontPointSize();
      // RTF counts in half points: 10.5 points become \fs21.
      const int half = pt > 0 ? static_cast<int>(std::lround(pt * 2)) : kDefaultHalfPoints;
      codes += QStringLiteral("\\fs%1").arg(half);
      out += QLatin1Char('{') + codes + QLatin1Char(' ') + escaped(f.text()) + QLatin1Char('}');
    }
    // Only between blocks: the reader opens a block at each \par, so one after the last would add
    // an empty paragraph at every save and load.
    if (b.next().isValid()) out += QLatin1String("\\par\n");
  }
  return out + QLatin1String("}\n");
}

void RtfToDocument(const QString& text, QTextDocument& document) {
  document.clear();
  if (!IsRtf(text)) {
    document.setPlainText(text);
    return;
  }
  Builder out(document);
  QList<CharState> stack{CharState{}};
  QString run;
  int skipAfterUnicode = 0, unicodeSkip = 1;
  bool groupStart = false;  // the next control word is the first of a group
  auto flush = [&] {
    out.text(run, stack.last());
    run.clear();
  };
  auto put = [&](QChar c) {
    if (skipAfterUnicode > 0) {
      --skipAfterUnicode;
      return;
    }
    if (!stack.last().skip) {
      run += c;
    }
  };
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('{')) {
      flush();
      stack.append(stack.last());
      groupStart = true;
      continue;
    }
    if (c == QLatin1Char('}')) {
      flush();
      // The bottom state stays, so stack.last() is valid even with more closing braces than
      // opening ones.
      if (stack.size() > 1) stack.removeLast();
      groupStart = false;
      continue;
    }
    // Line ends in the source are layout, not text; the newline the writer puts after \par
    // vanishes here.
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) continue;
    if (c != QLatin1Char('\\')) {
      groupStart = false;
      put(c);
      continue;
    }
    if (++i >= n) break;
    const QChar s = text.at(i);
    if (!s.isLetter()) {
      const bool first = groupStart;
      groupStart = false;
      if (s == QLatin1Char('\'')) {
        const QByteArray hex = text.mid(i + 1, 2).toLatin1();
        i += 2;
        bool ok = false;
        const char byte = static_cast<char>(hex.toInt(&ok, 16));
        if (ok) put(core::decode(core::CodePage::Cp1252, &byte, 1).at(0));
      } else if (s == QLatin1Char('*')) {
        // An optional destination: {\*\pn ...} tells a bulleted paragraph, the rest is unread.
        if (first && text.mid(i + 1, 3) == QLatin1String("\\pn") && !text.at(i + 4).isLetter() &&
            !stack.last().skip)
          out.bullet();
        flush();
        stack.last().skip = true;
      } else if (s == QLatin1Char('~')) {
        put(QChar(0xa0));
      } else if (s == QLatin1Char('\n') || s == QLatin1Char('\r')) {
        flush();
        if (!stack.last().skip) out.paragraph();
      } else if (s == QLatin1Char('\\') || s == QLatin1Char('{') || s == QLatin1Char('}')) {
        put(s);
      }
      continue;
    }
    // A control word, its optional number and the blank that may end it.
    qsizetype j = i;
    while (j < n && text.at(j).isLetter() && text.at(j).unicode() < 0x80) ++j;
    const QString word = text.mid(i, j - i);
    bool hasParam = false;
    int param = 0;
    qsizetype k = j;
    if (k < n && (text.at(k) == QLatin1Char('-') || text.at(k).isDigit())) {
      qsizetype d = k + 1;
      while (d < n && text.at(d).isDigit()) ++d;
      param = text.mid(k, d - k).toInt(&hasParam);
      k = d;
    }
    // One blank belongs to the control word, further ones are text. In \fs24 A, with the backslash
    // at 0, k is 5 after the digits and 6 after the blank; i becomes 5 and the loop's ++i lands on
    // A.
    if (k < n && text.at(k) == QLatin1Char(' ')) ++k;
    i = k - 1;
    const bool first = groupStart;
    groupStart = false;
    CharState& st = stack.last();
    static const QStringList kSkipped = {
        QStringLiteral("fonttbl"), QStringLiteral("colortbl"), QStringLiteral("stylesheet"),
        QStringLiteral("info"),    QStringLiteral("pict"),     QStringLiteral("pntext"),
        QStringLiteral("header"),  QStringLiteral("footer"),   QStringLiteral("listtable"),
        QStringLiteral("listoverridetable"), QStringLiteral("listtext")};
    if (kSkipped.contains(word)) {
      flush();
      st.skip = true;
    } else if (word == QLatin1String("pn") && first) {
      if (!st.skip) out.bullet();
      flush();
      st.skip = true;
    } else if (st.skip) {
      // No word may act inside a skipped group: a \par in a page header would otherwise open a
      // paragraph in the text.
      continue;
    } else if (word == QLatin1String("par")) {
      flush();
      out.paragraph();
    } else if (word == QLatin1String("pard")) {
      flush();
      out.resetParagraph();
    } else if (word == QLatin1String("line")) {
      put(QChar::LineSeparator);
    } else if (word == QLatin1String("tab")) {
      put(QLatin1Char('\t'));
    } else if (word == QLatin1String("bullet")) {
      put(QChar(0x2022));
    } else if (word == QLatin1String("u") && hasParam) {
      // Undoes the signed form: -1279 + 65536 = 64257, U+FB01.
      put(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
      skipAfterUnicode = unicodeSkip;
    } else if (word == QLatin1String("uc") && hasParam) {
      unicodeSkip = param;
    } else if (word == QLatin1String("b") || word == QLatin1String("i") ||
               word == QLatin1String("ul") || word == QLatin1String("ulnone") ||
               word == QLatin1String("fs") || word == QLatin1String("plain")) {
      flush();
      const bool on = !hasParam || param != 0;
      if (word == QLatin1String("b")) st.bold = on;
      if (word == QLatin1String("i")) st.italic = on;
      if (word == QLatin1String("ul")) st.underline = on;
      if (word == QLatin1String("ulnone")) st.underline = false;
      if (word == QLatin1String("fs")) st.halfPoints = hasParam && param > 0 ? param : kDefaultHalfPoints;
      // skip is false whenever this is reached, so resetting the whole state does not show a
      // hidden group.
      if (word == QLatin1String("plain")) st = CharState{};
    }
  }
  // Text cut off before its closing brace still reaches the document.
  flush();
}

// A line break inside a paragraph and the end of a paragraph both become a newline, so the result
// does not tell them apart.
QString RtfToPlainText(const QString& text) {
  if (!IsRtf(text)) return text;
  QTextDocument d;
  RtfToDocument(text, d);
  QStringList lines;
  for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
    lines << (b.textList() ? QStringLiteral("• ") : QString()) +
                 b.text().replace(QChar::LineSeparator, QLatin1Char('\n'));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace tav::ui
