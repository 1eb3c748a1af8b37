/*
 * Puts a tool bar over a QTextEdit and keeps the two in step. A button or the size box merges one
 * property into the format at the cursor; showFormat() goes the other way and sets the controls
 * when the cursor or the format changes. The controls act on triggered and activated, which
 * setChecked() and setCurrentText() do not emit, so this does not loop. The text goes in and out
 * as RTF, and the dialog wraps the same widget.
 */
#include "ui/RichTextEdit.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QEvent>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

#include "ui/RichText.h"

namespace tav::ui {

RichTextEdit::RichTextEdit(QWidget* parent) : QWidget(parent) {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(2);
  bar_ = new QToolBar(this);
  edit_ = new QTextEdit(this);
  edit_->setAcceptRichText(false);  // pasted text comes in plain: the stored subset stays small
  // A QTextEdit gets its mouse events on its viewport, so a filter on edit_ itself would not see
  // the double click.
  edit_->viewport()->installEventFilter(this);
  auto boton = [this](const QString& text, const char* name, auto apply) {
    auto* a = bar_->addAction(text);
    a->setObjectName(QLatin1String(name));
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, apply](bool on) {
      // f carries just the one property, so the merge leaves the size and the other styles of the
      // selection as they are.
      QTextCharFormat f;
      apply(f, on);
      edit_->mergeCurrentCharFormat(f);
      edit_->setFocus();
    });
    return a;
  };
  bold_ = boton(QStringLiteral("N"), "Negrita",
                [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
  italic_ = boton(QStringLiteral("K"), "Cursiva",
                  [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
  underline_ = boton(QStringLiteral("S"), "Subrayado",
                     [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
  QFont negrita = bold_->font();
  negrita.setBold(true);
  bold_->setFont(negrita);
  QFont cursiva = italic_->font();
  cursiva.setItalic(true);
  italic_->setFont(cursiva);
  QFont subrayada = underline_->font();
  subrayada.setUnderline(true);
  underline_->setFont(subrayada);
  size_ = new QComboBox(bar_);
  size_->setObjectName(QStringLiteral("Tamano"));
  for (int pt : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24}) size_->addItem(QString::number(pt), pt);
  // Matches the 20 half points RichText takes as default.
  size_->setCurrentText(QStringLiteral("10"));
  bar_->addWidget(size_);
  connect(size_, &QComboBox::activated, this, [this] {
    QTextCharFormat f;
    f.setFontPointSize(size_->currentData().toInt());
    edit_->mergeCurrentCharFormat(f);
  });
  bullet_ = bar_->addAction(QStringLiteral("• Viñetas"));
  bullet_->setObjectName(QStringLiteral("Vinetas"));
  bullet_->setCheckable(true);
  connect(bullet_, &QAction::triggered, this, &RichTextEdit::toggleBullet);
  // Both signals are needed: moving into a list can change the bullet button while the character
  // format stays the same, and a button changes the format while the cursor stays put.
  connect(edit_, &QTextEdit::cursorPositionChanged, this, &RichTextEdit::showFormat);
  connect(edit_, &QTextEdit::currentCharFormatChanged, this, &RichTextEdit::showFormat);
  box->addWidget(bar_);
  box->addWidget(edit_, 1);
}

void RichTextEdit::setRtf(const QString& rtf) {
  RtfToDocument(rtf, *edit_->document());
  showFormat();
}

QString RichTextEdit::rtf() const { return DocumentToRtf(*edit_->document()); }

// Goes through RTF so that bullets and line breaks come out as RtfToPlainText() gives them for a
// stored memo.
QString RichTextEdit::plainText() const { return RtfToPlainText(rtf()); }

void RichTextEdit::setReadOnly(bool readOnly) {
  edit_->setReadOnly(readOnly);
  bar_->setVisible(!readOnly);
}

bool RichTextEdit::isReadOnly() const { return edit_->isReadOnly(); }

bool RichTextEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_->viewport() && event->type() == QEvent::MouseButtonDblClick &&
      edit_->isReadOnly()) {
    emit doubleClicked();
    // Swallowed, so that the double click does not also select a word.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void RichTextEdit::showFormat() {
  const QTextCharFormat f = edit_->currentCharFormat();
  bold_->setChecked(f.fontWeight() >= QFont::Bold);
  italic_->setChecked(f.fontItalic());
  underline_->setChecked(f.fontUnderline());
  // A size of 0 means none is set, and the box keeps its entry. 10.5 points show as 11.
  if (f.fontPointSize() > 0) size_->setCurrentText(QString::number(qRound(f.fontPointSize())));
  bullet_->setChecked(edit_->textCursor().currentList() != nullptr);
}

void RichTextEdit::toggleBullet(bool on) {
  QTextCursor c = edit_->textCursor();
  if (on) {
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDisc);
    c.createList(lf);
  } else if (QTextList* l = c.currentList()) {
    l->remove(c.block());
    // Read after remove(), which leaves the list's indent on the block; a format read earlier
    // would tie the block to the list again.
    QTextBlockFormat b = c.blockFormat();
    b.setIndent(0);
    c.setBlockFormat(b);
  }
  edit_->setFocus();
}

RichTextDialog::RichTextDialog(const QString& title, const QString& rtf, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  auto* box = new QVBoxLayout(this);
  editor_ = new RichTextEdit(this);
  editor_->setRtf(rtf);
  box->addWidget(editor_, 1);
  auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Aceptar"));
  botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
  connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
  box->addWidget(botones);
  resize(640, 420);
}

// Gives the editor's text however the dialog was closed, so the caller must check for acceptance
// before storing it.
QString RichTextDialog::rtf() const { return editor_->rtf(); }

}  // namespace tav::ui
