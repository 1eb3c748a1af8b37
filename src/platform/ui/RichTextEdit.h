#pragma once
// A rich-text box: a text area with a tool bar for bold, italic, underline, font size and
// bulleted paragraphs, holding its text as RTF (ui/RichText.h). Read-only it hides the tool
// bar and tells a double click (doubleClicked), so that a form can open the editor dialog on it.
// RichTextDialog is that editor: a bigger box of the same kind, OK and Cancel.
#include <QDialog>
#include <QWidget>

class QComboBox;
class QTextEdit;
class QToolBar;
class QAction;

namespace tav::ui {

class RichTextEdit : public QWidget {
  Q_OBJECT
 public:
  explicit RichTextEdit(QWidget* parent = nullptr);

  void setRtf(const QString& rtf);  // RTF or plain text
  QString rtf() const;
  QString plainText() const;
  void setReadOnly(bool readOnly);
  bool isReadOnly() const;

  QTextEdit* textEdit() const { return edit_; }
  QAction* boldAction() const { return bold_; }
  QAction* italicAction() const { return italic_; }
  QAction* underlineAction() const { return underline_; }
  QAction* bulletAction() const { return bullet_; }
  QComboBox* sizeBox() const { return size_; }

 signals:
  void doubleClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showFormat();
  void toggleBullet(bool on);

  QToolBar* bar_;
  QTextEdit* edit_;
  QAction *bold_, *italic_, *underline_, *bullet_;
  QComboBox* size_;
};

class RichTextDialog : public QDialog {
  Q_OBJECT
 public:
  RichTextDialog(const QString& title, const QString& rtf, QWidget* parent = nullptr);
  RichTextEdit* editor() const { return editor_; }
  QString rtf() const;

 private:
  RichTextEdit* editor_;
};

}  // namespace tav::ui
