#pragma once
// The reading-error dialog: which line of which page could not be read, the last sheet read
// with success, and what the user may try; "&Detener" stops the reading, "&Continuar" goes on.
#include <QDialog>

class QLabel;
class QPushButton;
class QPlainTextEdit;

namespace tav::reader {

class TFormErrorScanner : public QDialog {
  Q_OBJECT
 public:
  // The results the dialog closes with (closing the window is Rejected: a stop).
  enum Resultado { Detener = 3, Continuar = 5 };

  explicit TFormErrorScanner(QWidget* owner = nullptr);

  QLabel* LabelLineaError = nullptr;
  QLabel* LabelUltimaHojaCorrecta = nullptr;
  QPushButton* BotonDetener = nullptr;
  QPushButton* BotonContinuar = nullptr;
  QPlainTextEdit* Memo = nullptr;
};

}  // namespace tav::reader
