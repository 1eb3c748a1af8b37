#pragma once
// "Exportar Notas y faltas . Internet": writes the nine files of the web export in the
// workstation folder ("&Generar Ficheros") and sends them to the school's web server by FTP
// ("&Transferir Datos"), logging each step. A read-only user may not publish: both buttons stay
// off.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
namespace tav::common {
class ContextoPrincipal;
}

namespace tav::exchange {

class TExportarDatosToWebForm3 : public QDialog {
  Q_OBJECT
 public:
  explicit TExportarDatosToWebForm3(common::ContextoPrincipal& principal,
                                    QWidget* parent = nullptr);
  ~TExportarDatosToWebForm3() override;

  void BGenerarFicherosClick();
  void BotonExportarClick();

  common::ContextoPrincipal& Principal;
  QPushButton* BGenerarFicheros;
  QProgressBar* Barra1;
  QPushButton* BotonExportar;
  QPlainTextEdit* Memo1;
  QLabel* Panel4;
  QPushButton* BitBtn2;
  // Certificates trusted besides the system's for the upload (a test's own server).
  QString CertificadosAdicionales;

 private:
  bool PuedePublicar();
};

}  // namespace tav::exchange
