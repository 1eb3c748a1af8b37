#pragma once
// Rich text kept in memo fields as RTF, the form word processors and the older program wrote.
// The writer produces the subset the editor offers: bold, italic, underline, font size,
// paragraphs and bulleted paragraphs; the text is 7-bit (accents as \'xx of Windows-1252,
// anything else as \uN), so it survives any code page of the table. The reader takes that
// subset back from any RTF, skipping what it does not use (font and colour tables, pictures,
// unknown destinations). A memo that is not RTF is plain text and is read as such.
#include <QString>

class QTextDocument;

namespace tav::ui {

// The document as RTF.
QString DocumentToRtf(const QTextDocument& document);
// Fills `document` (cleared first) from RTF, or from plain text when `text` is not RTF.
void RtfToDocument(const QString& text, QTextDocument& document);
// The text without formatting: paragraphs on lines, bulleted ones begun with "• ".
QString RtfToPlainText(const QString& text);
// Whether the text is RTF ("{\rtf" at its start, blanks before it allowed).
bool IsRtf(const QString& text);

}  // namespace tav::ui
