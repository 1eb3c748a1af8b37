#pragma once
// "Lectura mediante scanner": Tav32's side of the mark sheets that Lumio32p prints and reads.
// Its buttons start Lumio32p with one verb (print sheets, change its settings); to read, the
// window acquires the filled sheets from the scanner into the numbered page images of the
// scratch folder, in batches of at most five pages on a flatbed or one stack on the sheet
// feeder, and starts Lumio32p with the reading verb for each batch. Its Tag, set before it
// shows, chooses what is read: 1 grades, 2 absences, 3 pupils' photographs.
//
// Lumio32p is started by its full path beside the running program, never through the search
// path; the window stays painted while it runs and offers to stop it, and what its exit code
// says is told to the user: a run that failed is never passed off as done.
#include <QDialog>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

class QLabel;
class QPushButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::scan {
class PageFolder;
class Scanner;
}  // namespace tav::scan

namespace tav::evaluation {

// Where the picture goes in a client area of that size: right of the 240-pixel button column,
// stretched to fit and centred across. Empty for an empty picture.
QRect AjusteImagen(const QSize& cliente, const QSize& imagen);

// What an ended run of Lumio32p means for the user, in Spanish; empty when it did the verb.
// `detenido`: the user stopped it.
QString TextoFinLumio(const QString& verbo, QProcess::ExitStatus estado, int codigo, bool detenido);

class TTwainMCM : public QDialog {
  Q_OBJECT
 public:
  explicit TTwainMCM(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TTwainMCM() override;

  // The scanner settings of LUMIO.INI (written by Lumio32p), and "#" into its Eval, so that the
  // next reading asks again for the data folder and the evaluation.
  void LeerConfigScanner();
  // Captions and buttons of the mode the Tag chooses.
  void FormActivate();
  void AdjustImageSize();

  // Starts Lumio32p with `verbo` (and a pass, for the verbs that write the year's tables) and
  // waits for it in a window that keeps Tav32 painted and can stop it. True when it did the verb.
  bool Ejecutar(const QString& verbo);

  void BLeerClick();
  void BProbarScannerClick();
  void BSelecSourceClick();
  void BConfScannerClick();

  int Modo() const;
  QString VerboLectura() const;

  common::ContextoPrincipal& Principal;

  // Settings of LUMIO.INI.
  int BrilloScanner = 0;
  int ContrasteScanner = 0;
  int autoBrilloScanner = 0;
  int TipoScanner = 1;  // 1 and 2 flatbed, 3 sheet feeder
  int ResolucionScanner = 200;
  QString ColorFotosScanner = QStringLiteral("color");

  QString Fuente;         // the scanner chosen with "Seleccionar fuente"; empty: the first one
  QString ProgramaLumio;  // Lumio32p's program file, beside the running program

  QPushButton* BImprimir;
  QPushButton* BImprimir2;
  QPushButton* BImprimir3;
  QPushButton* BLeer;
  QPushButton* BConfNotas;
  QPushButton* BSelecSource;
  QPushButton* BDirDat;
  QPushButton* BProbarScanner;
  QPushButton* BConfScanner;
  QPushButton* BOpcImpr;
  QPushButton* BSalir;
  QPushButton* BitBtn1;
  QLabel* Image1;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::unique_ptr<scan::Scanner> AbrirScanner();
  // The settings of a reading, before each acquisition.
  void ScannerNegotiation(scan::Scanner& scanner);
  // The page just acquired: shown, made two-coloured for grades and absences, and saved as the
  // current page and as the numbered page n.
  void ScannerImageReady(const QImage& imagen, int n);
  void PonerBoton(QPushButton* boton, int fila);

  scan::PageFolder& Paginas();

  std::unique_ptr<scan::PageFolder> paginas_;
  QImage imagen_;
};

}  // namespace tav::evaluation
