// Rich text kept as RTF: what the editor writes reads back the same (formats, sizes, bullets,
// Spanish accents and characters outside Windows-1252), RTF from a word processor is read for
// the same subset, and plain memos stay plain.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QApplication>
#include <QMouseEvent>

#include "UiTestSupport.h"
#include "ui/RichText.h"
#include "ui/RichTextEdit.h"

namespace {

using tav::ui::DocumentToRtf;
using tav::ui::RtfToDocument;
using tav::ui::RtfToPlainText;

// Each run of the document as "[•]text|b i u size" and paragraphs split by "/".
QString describe(const QTextDocument& d) {
  QStringList paras;
  for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
    QStringList runs;
    // Qt joins neighbouring text of equal format into one fragment, so each run here marks a real
    // change of format.
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      // A run with no point size set prints 0, so "b0" means bold with the default size, not bold
      // switched off.
      runs << it.fragment().text() + "|" + (f.fontWeight() >= QFont::Bold ? "b" : "") +
                  (f.fontItalic() ? "i" : "") + (f.fontUnderline() ? "u" : "") +
                  QString::number(f.fontPointSize());
    }
    // An empty paragraph gives an empty string, so a document that ends in one is described with a
    // trailing " / ".
    paras << (b.textList() ? "•" : "") + runs.join(",");
  }
  return paras.join(" / ");
}

TEST(RichText, WhatIsWrittenReadsBackTheSame) {
  QTextDocument d;
  QTextCursor c(&d);
  QTextCharFormat normal;
  normal.setFontPointSize(10);
  QTextCharFormat titulo = normal;
  titulo.setFontWeight(QFont::Bold);
  titulo.setFontPointSize(14);
  c.insertText(QStringLiteral("Orden del día"), titulo);
  c.insertBlock();
  c.insertText(QStringLiteral("Lectura y aprobación, si procede, del "), normal);
  QTextCharFormat cursiva = normal;
  cursiva.setFontItalic(true);
  cursiva.setFontUnderline(true);
  // Braces and the backslash are RTF's own syntax, so they come back only if the writer escapes
  // them.
  c.insertText(QStringLiteral("acta {anterior} \\ 12,5 €"), cursiva);
  c.insertBlock();
  QTextListFormat lf;
  lf.setStyle(QTextListFormat::ListDisc);
  c.createList(lf);
  c.insertText(QStringLiteral("Informe de la Dirección: señalización"), normal);
  // A new block inherits the list of the one before, which makes the next paragraph a bullet
  // without another createList.
  c.insertBlock();
  c.insertText(QStringLiteral("Ruegos, preguntas — Ω"), normal);
  c.insertBlock();
  // The inherited list has to be left explicitly, or the closing line would be a bullet too.
  c.currentList()->remove(c.block());
  c.insertText(QStringLiteral("Madrid, 15 de diciembre\tÚltima línea"), normal);

  const QString rtf = DocumentToRtf(d);
  for (QChar ch : rtf) ASSERT_LT(ch.unicode(), 0x80) << rtf.toStdString();  // any code page keeps it
  QTextDocument back;
  RtfToDocument(rtf, back);
  EXPECT_EQ(describe(back), describe(d));
  // The comparison above would also pass if both documents had lost the same thing; the literal
  // text rules that out.
  EXPECT_EQ(describe(back),
            QStringLiteral("Orden del día|b14 / Lectura y aprobación, si procede, del |10,acta "
                           "{anterior} \\ 12,5 €|iu10 / •Informe de la Dirección: señalización|10 / "
                           "•Ruegos, preguntas — Ω|10 / Madrid, 15 de diciembre\tÚltima línea|10"));
  // Writing what was read gives the identical text, so opening and saving a memo again and again
  // does not alter it.
  EXPECT_EQ(DocumentToRtf(back), rtf);
  // Formats vanish, but a bullet stays as "• " and paragraphs are split by a single "\n".
  EXPECT_EQ(RtfToPlainText(rtf),
            QStringLiteral("Orden del día\nLectura y aprobación, si procede, del acta {anterior} "
                           "\\ 12,5 €\n• Informe de la Dirección: señalización\n• Ruegos, preguntas "
                           "— Ω\nMadrid, 15 de diciembre\tÚltima línea"));
}

TEST(RichText, ReadsAWordProcessorsRtfAndPlainMemos) {
  const QString wordpad = QStringLiteral(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3082{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
      "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
      "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\b\\f0\\fs24 Reuni\\'f3n"
      "\\b0\\fs20  ordinaria\\par\r\n\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1"
      "\\pnindent0{\\pntxtb\\'b7}}\\fi-720\\li720\\cf1\\ul Presupuesto\\ulnone  del a\\u241?o"
      "\\par\r\n{\\pntext\\f1\\'b7\\tab}Calendario\\par\r\n\\pard\\i Fin\\i0\\par\r\n}\r\n");
  QTextDocument d;
  RtfToDocument(wordpad, d);
  // \pard ends the bullets before "Fin", and the last \par opens the empty paragraph at the end.
  EXPECT_EQ(describe(d), QStringLiteral("Reunión|b12, ordinaria|10 / •Presupuesto|u10, del año|10 / "
                                        "•Calendario|10 / Fin|i10 / "));
  // Not RTF: the memo's text as it is.
  RtfToDocument(QStringLiteral("Primero\nSegundo {x}"), d);
  // The document still held the text read before, so this also shows that loading replaces the
  // contents. Braces alone do not make a memo RTF.
  EXPECT_EQ(d.toPlainText(), QStringLiteral("Primero\nSegundo {x}"));
  EXPECT_EQ(RtfToPlainText(QStringLiteral("sin formato")), QStringLiteral("sin formato"));
  // Broken RTF (unbalanced groups, a cut escape) reads what it can without failing.
  EXPECT_EQ(RtfToPlainText(QStringLiteral("{\\rtf1 {\\b uno}} dos}} \\'")), QStringLiteral("uno dos "));
}

TEST(RichText, TheEditorsButtonsFormatTheTextAndDoubleClickTellsWhenReadOnly) {
  uitest::ensureApplication();
  tav::ui::RichTextEdit e;
  QTextEdit* t = e.textEdit();
  // With nothing selected, the action sets the format of the text inserted next; the second
  // trigger turns it off again.
  e.boldAction()->trigger();
  t->insertPlainText(QStringLiteral("Acuerdos"));
  e.boldAction()->trigger();
  // Bullets belong to the paragraph, so the word already written gets one as well.
  e.bulletAction()->trigger();
  t->insertPlainText(QStringLiteral(" aprobados"));
  EXPECT_EQ(describe(*t->document()), QStringLiteral("•Acuerdos|b0, aprobados|0"));
  const QString rtf = e.rtf();
  tav::ui::RichTextEdit otro;
  otro.setRtf(rtf);
  EXPECT_EQ(otro.plainText(), QStringLiteral("• Acuerdos aprobados"));

  // Sent to the viewport because that is the widget of a text edit that receives the mouse.
  // sendEvent delivers before it returns, so the count can be checked at once.
  auto dobleClic = [](QWidget* w) {
    QMouseEvent ev(QEvent::MouseButtonDblClick, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
  };
  int dobles = 0;
  QObject::connect(&otro, &tav::ui::RichTextEdit::doubleClicked, [&] { ++dobles; });
  dobleClic(otro.textEdit()->viewport());
  EXPECT_EQ(dobles, 0);  // writable: a double click selects a word
  // The same double click on the same widget now emits the signal: only the read-only state has
  // changed.
  otro.setReadOnly(true);
  dobleClic(otro.textEdit()->viewport());
  EXPECT_EQ(dobles, 1);
}

}  // namespace
