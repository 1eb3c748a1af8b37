/*
 * Scans sheets into numbered page images and hands them to an external program, which is started
 * with a verb naming the job. One window serves grades, absences and photos; the dynamic property
 * Tag picks the mode, and with it the buttons, the reading verb and the scanner settings. Reading
 * goes from AbrirScanner through ScannerNegotiation and ScannerImageReady to Ejecutar, batch by
 * batch, while the printing and setup buttons go straight to Ejecutar. Ejecutar waits for the
 * program to end, and its result decides whether another batch is scanned. The scanner settings
 * come from LUMIO.INI, which is read again after the setup verb has run.
 */
#include "evaluation/TTwainMCM.h"

#include <QCoreApplication>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "common/TestigoLumio.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/UserError.h"
#include "scan/Pages.h"
#include "scan/Scanner.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::evaluation {

namespace {

constexpr int kAyuda = 0;
// Shared by PonerBoton, which makes the buttons 16 pixels narrower than this, and AjusteImagen,
// which keeps the picture to the right of it.
constexpr int kMargen = 240;  // the button column left of the picture
constexpr int kAltoFila = 36;
constexpr int kPaginasPorTanda = 5;  // a flatbed hands over at most this many pages per run

const QString kSeccion = QStringLiteral("Lumio");

// The verbs after which Lumio32p writes into the year's tables: it takes them only with a pass
// that Tav32 issues once the user's rights let this window open.
bool VerboQueGraba(const QString& verbo) {
  // Case is ignored in the comparison. A new verb that writes must be added to this list, or
  // Ejecutar starts it with an empty pass.
  for (const char* v : {"NotasLeer", "FaltasLeer", "FotosLeer", "NotasConfigurar"})
    if (verbo.compare(QLatin1String(v), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

// Fits the picture beside the buttons with the smaller of the two scale factors, so its
// proportions are kept. In a 760 by 460 window 520 by 460 remain: an image of 1000 by 500 has
// factors 0.52 and 0.92 and becomes 520 by 260 at x 240. An empty image gives an empty rectangle,
// and a window narrower than the margin gives a negative width, which AdjustImageSize ignores as
// empty.
QRect AjusteImagen(const QSize& cliente, const QSize& imagen) {
  if (imagen.isEmpty()) return {};
  const double w = cliente.width() - kMargen;
  const double h = cliente.height();
  const double sx = imagen.width() ? w / imagen.width() : 1.0;
  const double sy = imagen.height() ? h / imagen.height() : 1.0;
  if (sx >= sy) {
    const int ancho = static_cast<int>(std::lround(sy * imagen.width()));
    // The left edge is half the spare width but never less than the margin. For an image of 400 by
    // 800 in that same window the width is 230 and half the spare is 145, so x becomes 240.
    const int izquierda = std::max(kMargen, static_cast<int>((w - ancho) / 2));
    return QRect(izquierda, 0, ancho, static_cast<int>(std::lround(sy * imagen.height())));
  }
  return QRect(kMargen, 0, static_cast<int>(std::lround(sx * imagen.width())),
               static_cast<int>(std::lround(sx * imagen.height())));
}

// Turns the way the run ended into a message for the user; an empty text means success, and
// Ejecutar relies on that.
QString TextoFinLumio(const QString& verbo, QProcess::ExitStatus estado, int codigo,
                      bool detenido) {
  // Tested before the exit status, because a process ended by kill() would otherwise be reported
  // as an abnormal interruption.
  if (detenido)
    return QStringLiteral(
               "Se ha detenido Lumio32p antes de que terminase «%1». Lo que no "
               "llegara a grabar no se ha grabado.")
        .arg(verbo);
  if (estado != QProcess::NormalExit)
    return QStringLiteral(
               "Lumio32p se ha interrumpido de forma anormal durante «%1». "
               "Compruebe los datos antes de darlos por buenos.")
        .arg(verbo);
  // The exit code has a meaning only after a normal exit, so it is looked at last. Codes other
  // than 0, 1 and 2 are shown to the user as a number.
  switch (codigo) {
    case 0:
      return {};
    case 1:
      return QStringLiteral("Lumio32p no ha podido completar «%1»: ha terminado con un error.")
          .arg(verbo);
    case 2:
      return QStringLiteral(
                 "Lumio32p no ha aceptado «%1» porque no ha recibido de TAV32 un "
                 "permiso válido. No se ha grabado nada.")
          .arg(verbo);
    default:
      return QStringLiteral(
                 "Lumio32p ha terminado «%1» con el código %2, que no es el de un "
                 "trabajo bien hecho.")
          .arg(verbo)
          .arg(codigo);
  }
}

TTwainMCM::TTwainMCM(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal), ProgramaLumio(common::ProgramaLumio32p()) {
  setObjectName(QStringLiteral("TwainMCM"));
  setWindowTitle(QStringLiteral("Lectura mediante scanner"));
  resize(760, 460);
  // Each button is a child of the window, so Qt deletes it. The object name is set here as well,
  // equal to the member's name.
  auto boton = [this](const char* nombre, const char* texto) {
    auto* b = new QPushButton(QString::fromUtf8(texto), this);
    b->setObjectName(QLatin1String(nombre));
    return b;
  };
  BImprimir = boton("BImprimir", "&Imprimir plantilla notas");
  BImprimir2 = boton("BImprimir2", "Imprimir plantillas &quincenales");
  BImprimir3 = boton("BImprimir3", "Impr. plantillas quincenales &numericas");
  BLeer = boton("BLeer", "&Leer notas");
  BConfNotas = boton("BConfNotas", "Configurar &notas");
  BSelecSource = boton("BSelecSource", "Seleccionar &fuente");
  BDirDat = boton("BDirDat", "&Directorio de los datos");
  BProbarScanner = boton("BProbarScanner", "&Probar scanner");
  BConfScanner = boton("BConfScanner", "&Configurar scanner");
  BOpcImpr = boton("BOpcImpr", "&Opciones de impresión");
  BSalir = boton("BSalir", "&Salir");
  BitBtn1 = boton("BitBtn1", "&Ayuda");
  // Rows 0 to 3 are the mode's (FormActivate); the common buttons follow.
  PonerBoton(BImprimir, 0);
  PonerBoton(BImprimir2, 1);
  PonerBoton(BImprimir3, 2);
  PonerBoton(BLeer, 3);
  // Shares row 2 with BImprimir3. FormActivate shows this one in mode 1 and the other in mode 2,
  // so they are not visible together.
  PonerBoton(BConfNotas, 2);
  // The seven common buttons take rows 4 to 10. The last one starts at 8 + 10 * 36 = 368 and ends
  // at 398, inside the initial height of 460.
  int fila = 4;
  for (QPushButton* b :
       {BSelecSource, BDirDat, BProbarScanner, BConfScanner, BOpcImpr, BSalir, BitBtn1})
    PonerBoton(b, fila++);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  // The label stretches its pixmap to its own size, so the proportions depend on the geometry set
  // by AdjustImageSize.
  Image1->setScaledContents(true);
  Image1->hide();

  // Takes a function instead of a fixed verb, because the mode is read at the click: Tag may be
  // set after the constructor has run.
  auto verbo = [this](QPushButton* b, auto elegir) {
    connect(b, &QPushButton::clicked, this,
            [this, elegir] { ui::guarded(this, [&] { Ejecutar(elegir()); }); });
  };
  verbo(BImprimir, [this] {
    return Modo() == 2   ? QStringLiteral("FaltasImprimir")
           : Modo() == 3 ? QStringLiteral("FotosImprimir")
                         : QStringLiteral("NotasImprimir");
  });
  verbo(BImprimir2, [] { return QStringLiteral("Faltas2Imprimir"); });
  verbo(BImprimir3, [] { return QStringLiteral("Faltas3Imprimir"); });
  verbo(BConfNotas, [] { return QStringLiteral("NotasConfigurar"); });
  verbo(BDirDat, [] { return QStringLiteral("Directorio"); });
  verbo(BOpcImpr, [] { return QStringLiteral("OpcionesDeImpresion"); });
  connect(BLeer, &QPushButton::clicked, this,
          [this] { ui::guarded(this, [this] { BLeerClick(); }); });
  connect(BProbarScanner, &QPushButton::clicked, this,
          [this] { ui::guarded(this, [this] { BProbarScannerClick(); }); });
  connect(BSelecSource, &QPushButton::clicked, this,
          [this] { ui::guarded(this, [this] { BSelecSourceClick(); }); });
  connect(BConfScanner, &QPushButton::clicked, this,
          [this] { ui::guarded(this, [this] { BConfScannerClick(); }); });
  connect(BSalir, &QPushButton::clicked, this, &QDialog::close);
  connect(BitBtn1, &QPushButton::clicked, this,
          [this] { ui::guarded(this, [this] { common::MostrarAyuda(this, Principal, kAyuda); }); });

  ui::guarded(this, [this] { LeerConfigScanner(); });
}

TTwainMCM::~TTwainMCM() = default;

void TTwainMCM::PonerBoton(QPushButton* boton, int fila) {
  // Fixed geometry, with no layout: row 3 lies at y 8 + 3 * 36 = 116, with a button 224 wide and
  // 30 high.
  boton->setGeometry(8, 8 + fila * kAltoFila, kMargen - 16, kAltoFila - 6);
}

// A Tag that is unset converts to 0 and, like other values outside 1 to 3, falls back to mode 1,
// the grades.
int TTwainMCM::Modo() const {
  const int tag = property("Tag").toInt();
  return tag >= 1 && tag <= 3 ? tag : 1;
}

QString TTwainMCM::VerboLectura() const {
  switch (Modo()) {
    case 2:
      return QStringLiteral("FaltasLeer");
    case 3:
      return QStringLiteral("FotosLeer");
    default:
      return QStringLiteral("NotasLeer");
  }
}

scan::PageFolder& TTwainMCM::Paginas() {
  // Built on first use; scanning, testing and counting then share the same folder object.
  if (!paginas_)
    // Made, when missing, by the first page written, below the root and never through a link
    // at its name.
    paginas_ = std::make_unique<scan::PageFolder>(
        Principal.Raiz.hostPath(QStringLiteral("C:\\TTEMP\\")), Principal.Raiz.root(),
        &Principal.Raiz);
  return *paginas_;
}

// Runs in the constructor and after the setup verb. Reading again also replaces the TipoScanner
// that ScannerNegotiation may have changed in memory. A missing key takes the default given in its
// call.
void TTwainMCM::LeerConfigScanner() {
  core::IniFile ini(
      core::resolveNoCase(QDir(Principal.PathTerminal).filePath(QStringLiteral("LUMIO.INI"))));
  BrilloScanner = ini.readInteger(kSeccion, QStringLiteral("BrilloScanner"), 0);
  ContrasteScanner = ini.readInteger(kSeccion, QStringLiteral("ContrasteScanner"), 0);
  autoBrilloScanner = ini.readInteger(kSeccion, QStringLiteral("autoBrilloScanner"), 0);
  TipoScanner = ini.readInteger(kSeccion, QStringLiteral("TipoScanner"), 1);
  ResolucionScanner = ini.readInteger(kSeccion, QStringLiteral("ResolucionScanner"), 200);
  ColorFotosScanner =
      ini.readString(kSeccion, QStringLiteral("ColorFotosScanner"), QStringLiteral("color"));
  ini.writeString(kSeccion, QStringLiteral("Eval"), QStringLiteral("#"));
}

// Hides the buttons that belong to one mode and then shows those of the current one, so it can run
// again after Tag changes. showEvent calls it, so Tag should be set before the window is shown.
void TTwainMCM::FormActivate() {
  BImprimir2->hide();
  BImprimir3->hide();
  BConfNotas->hide();
  switch (Modo()) {
    case 1:
      setWindowTitle(QStringLiteral("Lectura de notas mediante scanner"));
      BImprimir->setText(QStringLiteral("&Imprimir plantilla notas"));
      BLeer->setText(QStringLiteral("&Leer notas"));
      // Closes the gap left by the hidden BImprimir2; in mode 2 the same button goes back to row
      // 3, below the three printing buttons.
      PonerBoton(BLeer, 1);
      BConfNotas->show();
      break;
    case 2:
      setWindowTitle(QStringLiteral("Lectura de faltas mediante scanner"));
      BImprimir->setText(QStringLiteral("Imprimir plantillas &mensuales"));
      BLeer->setText(QStringLiteral("&Leer cualquier tipo"));
      BImprimir2->show();
      BImprimir3->show();
      PonerBoton(BLeer, 3);
      break;
    case 3:
      setWindowTitle(QStringLiteral("Lectura de fotos mediante scanner"));
      BImprimir->setText(QStringLiteral("&Imprimir Plantilla fotos"));
      BLeer->setText(QStringLiteral("&Leer fotos"));
      PonerBoton(BLeer, 1);
      break;
  }
}

void TTwainMCM::showEvent(QShowEvent* event) {
  FormActivate();
  QDialog::showEvent(event);
}

void TTwainMCM::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  AdjustImageSize();
}

void TTwainMCM::AdjustImageSize() {
  const QRect donde = AjusteImagen(size(), imagen_.size());
  // Before the first scan imagen_ is empty, so a resize leaves the label alone.
  if (donde.isEmpty()) return;
  Image1->setGeometry(donde);
}

// Runs one verb and returns true only when the program ended by itself with code 0. A failure to
// start, a stop by the user or another exit code has already been shown to the user when it
// returns false.
bool TTwainMCM::Ejecutar(const QString& verbo) {
  const QString testigo =
      VerboQueGraba(verbo)
          ? common::EmitirTestigoLumio(Principal.PathTerminal, verbo, Principal.Usuario)
          : QString();
  QProcess proceso;
  proceso.setProgram(ProgramaLumio);
  // What Lumio32p writes to its outputs (its warnings) goes into Tav32's own.
  proceso.setProcessChannelMode(QProcess::ForwardedChannels);
  proceso.setArguments(common::ArgumentosLumio32p(verbo, testigo, Principal.Raiz.root()));
  proceso.start();
  if (!proceso.waitForStarted()) {
    // The program never started, so nobody will take up the pass; its file is removed from the
    // terminal's folder.
    if (!testigo.isEmpty()) QFile::remove(QDir(Principal.PathTerminal).filePath(testigo));
    ui::messageBox(this,
                   QStringLiteral("No se puede iniciar la aplicación\n%1\n%2")
                       .arg(Principal.Raiz.shownPath(ProgramaLumio), proceso.errorString()),
                   QStringLiteral("Error"), ui::Icon::Error, ui::Button::Ok);
    return false;
  }

  // While it runs Tav32 waits in a small window of its own: painted, and with a way out when
  // Lumio32p hangs.
  bool detenido = false;
  // Declared after proceso and detenido, so it is destroyed before them, and the lambda below may
  // hold them by reference.
  QDialog espera(this);
  espera.setObjectName(QStringLiteral("EsperaLumio"));
  espera.setWindowTitle(QStringLiteral("Lumio32p"));
  auto* capa = new QVBoxLayout(&espera);
  capa->addWidget(new QLabel(
      QStringLiteral("Lumio32p está haciendo «%1».\nEspere a que termine.").arg(verbo), &espera));
  auto* detener = new QPushButton(QStringLiteral("&Detener Lumio32p"), &espera);
  detener->setObjectName(QStringLiteral("BDetener"));
  capa->addWidget(detener);
  connect(detener, &QPushButton::clicked, &espera, [&] {
    if (ui::confirm(&espera,
                    QStringLiteral("¿ Detener Lumio32p ? Lo que esté leyendo quedará a medias."),
                    QStringLiteral("Atención"), ui::Button::No)) {
      detenido = true;
      proceso.kill();
    }
  });
  // Ends exec() when the program finishes. The signal comes through event handling, so it cannot
  // slip in between the loop's state test and the start of exec().
  connect(&proceso, &QProcess::finished, &espera, &QDialog::accept);
  // Escape closes the waiting window, not the wait: it opens again while Lumio32p runs.
  while (proceso.state() != QProcess::NotRunning) espera.exec();
  proceso.waitForFinished(-1);
  update();

  const QString texto = TextoFinLumio(verbo, proceso.exitStatus(), proceso.exitCode(), detenido);
  if (texto.isEmpty()) return true;
  ui::messageBox(this, texto, QStringLiteral("Atención"),
                 detenido ? ui::Icon::Warning : ui::Icon::Error, ui::Button::Ok);
  return false;
}

std::unique_ptr<scan::Scanner> TTwainMCM::AbrirScanner() {
  // Lives until the return, so the wait cursor covers the opening of the device chosen in Fuente.
  ui::HourglassCursor reloj;
  return std::make_unique<scan::Scanner>(Fuente);
}

// Called before each batch and before a test scan. Photos are taken in grey or colour at a fixed
// resolution of 100; the other modes use line art at the configured resolution.
void TTwainMCM::ScannerNegotiation(scan::Scanner& scanner) {
  scanner.setBrightness(BrilloScanner);
  scanner.setContrast(ContrasteScanner);
  // SANE has no common option for automatic brightness: the device keeps its own.
  if (Modo() == 3) {
    // A value other than gris or color sets no mode at all.
    if (ColorFotosScanner == QLatin1String("gris"))
      scanner.setMode(scan::Mode::Gray);
    else if (ColorFotosScanner == QLatin1String("color"))
      scanner.setMode(scan::Mode::Color);
  } else {
    scanner.setMode(scan::Mode::Lineart);
  }
  scanner.setResolution(Modo() == 3 ? 100 : ResolucionScanner);
  scanner.setArea();
  // Type 3 is the sheet feeder; the other types scan from the flatbed.
  if (TipoScanner != 3) {
    scanner.setSource(scan::Source::Flatbed);
  } else if (!scanner.setSource(scan::Source::Feeder)) {
    ui::messageBox(this,
                   QStringLiteral("No se puede activar el alimentador de hojas. Se cambia el "
                                  "scanner al modo de sobremesa."),
                   QStringLiteral("Atención"), ui::Icon::Warning, ui::Button::Ok);
    // BLeerClick looks at TipoScanner after this method returns, so the change sends it to the
    // sheet by sheet branch. It also keeps the warning from coming back with each batch.
    TipoScanner = 2;
    scanner.setSource(scan::Source::Flatbed);
  }
}

// Keeps, shows and writes one page, where n is its number in the page folder. Outside photo mode
// the image is first reduced to two colours, and that same version is what gets displayed and
// stored.
void TTwainMCM::ScannerImageReady(const QImage& imagen, int n) {
  imagen_ = Modo() == 3 ? imagen : scan::twoColour(imagen);
  Image1->setPixmap(QPixmap::fromImage(imagen_));
  Image1->show();
  Paginas().write(n, imagen_);
  // Needed for each page, since its proportions may differ from those of the page before.
  AdjustImageSize();
  update();
}

void TTwainMCM::BProbarScannerClick() {
  // Removed before scanning, so a failed test does not leave an earlier page 1 that could pass for
  // the new one.
  Paginas().remove(1);
  auto scanner = AbrirScanner();
  ScannerNegotiation(*scanner);
  const scan::Page pagina = scanner->acquire();
  QCoreApplication::processEvents();
  // Any status but Ok ends the test with an error, even when the scanner gives no text; the colon
  // is added only when there is one.
  if (pagina.status != scan::Page::Status::Ok)
    throw core::UserError(
        QStringLiteral("No se ha podido leer ninguna hoja del scanner%1.")
            .arg(pagina.error.isEmpty() ? QString() : QStringLiteral(": ") + pagina.error));
  ScannerImageReady(pagina.image, 1);
}

// Scans in batches and runs the reading verb after each one. A feeder makes a single batch; a
// flatbed makes as many as the user asks for.
void TTwainMCM::BLeerClick() {
  std::unique_ptr<scan::Scanner> scanner;
  try {
    scanner = AbrirScanner();
  } catch (const core::UserError& e) {
    // Without a scanner, pages scanned earlier (or left by another program) can still be read:
    // they are offered by name, never read without asking, and kept as they are.
    const int guardadas = Paginas().count();
    // With no stored pages there is nothing else to offer, so the scanner's own error goes on to
    // the caller.
    if (guardadas == 0) throw;
    if (ui::confirm(this,
                    QStringLiteral("%1\n¿ Leer las %2 hojas escaneadas que ya hay en %3 ?")
                        .arg(QString::fromUtf8(e.what()))
                        .arg(guardadas)
                        .arg(Principal.Raiz.shownPath(Paginas().folder())),
                    QStringLiteral("Atención")))
      Ejecutar(VerboLectura());
    return;
  }
  bool ultima = false;
  while (!ultima) {
    // Pages of the previous batch would otherwise be read twice: after a batch of 5, one of 2
    // would still find pages 3 to 5.
    Paginas().clearNumbered();
    ScannerNegotiation(*scanner);
    int n = 0;
    QString fallo;
    if (TipoScanner == 3) {
      // The whole stack, one page image per sheet, in one run of Lumio32p.
      ultima = true;
      for (;;) {
        const scan::Page pagina = scanner->acquire();
        // Only Failed carries an error to show; another status that is not Ok just ends the stack.
        if (pagina.status == scan::Page::Status::Failed) fallo = pagina.error;
        if (pagina.status != scan::Page::Status::Ok) break;
        // n grows only with a page that was read, so the numbers run from 1 without gaps.
        ScannerImageReady(pagina.image, ++n);
        QCoreApplication::processEvents();
        if (n == scan::PageFolder::kMaxPages) {
          ui::messageBox(this,
                         QStringLiteral("Lumio32p lee como mucho %1 hojas de una vez: las que "
                                        "quedan en el alimentador no se han leído.")
                             .arg(scan::PageFolder::kMaxPages),
                         QStringLiteral("Atención"), ui::Icon::Warning, ui::Button::Ok);
          break;
        }
      }
    } else {
      // Answering yes after the fifth sheet ends the loop with ultima still false, so the batch is
      // processed and a new one begins. Seven sheets make a batch of 5 and one of 2.
      for (int i = 1; i <= kPaginasPorTanda; ++i) {
        const scan::Page pagina = scanner->acquire();
        if (pagina.status != scan::Page::Status::Ok) {
          fallo = pagina.error;
          ultima = true;
          break;
        }
        ScannerImageReady(pagina.image, ++n);
        QCoreApplication::processEvents();
        if (!ui::confirm(this, QStringLiteral("¿ Otra hoja ?"), QStringLiteral("Atención"))) {
          ultima = true;
          break;
        }
        repaint();
      }
    }
    // The failure is reported, but the sheets read before it are still processed below.
    if (!fallo.isEmpty())
      ui::messageBox(this, QStringLiteral("El scanner no ha podido leer la hoja: %1.").arg(fallo),
                     QStringLiteral("Atención"), ui::Icon::Warning, ui::Button::Ok);
    if (n == 0) {
      ui::messageBox(this,
                     QStringLiteral("No se ha capturado ninguna hoja: no se inicia Lumio32p."),
                     QStringLiteral("Atención"), ui::Icon::Warning, ui::Button::Ok);
      return;
    }
    if (!Ejecutar(VerboLectura())) return;  // after a failed run no more sheets are taken
    repaint();
  }
}

void TTwainMCM::BSelecSourceClick() {
  QList<scan::Device> dispositivos;
  {
    // The inner block ends the wait cursor before any message or list is shown.
    ui::HourglassCursor reloj;
    dispositivos = scan::listDevices();
  }
  if (dispositivos.isEmpty())
    throw core::UserError(QStringLiteral("No se encuentra ningún scanner."));
  QStringList nombres;
  int actual = 0;
  for (const scan::Device& d : dispositivos) {
    // Marks the scanner in use as the preselected entry; if it is no longer listed, the first one
    // is.
    if (d.name == Fuente) actual = static_cast<int>(nombres.size());
    nombres << d.label();
  }
  bool ok = false;
  const QString elegido =
      QInputDialog::getItem(this, QStringLiteral("Seleccionar fuente"), QStringLiteral("Scanner:"),
                            nombres, actual, false, &ok);
  // Labels and devices were filled in the same order, so the position of the chosen label finds
  // the device. Cancelling keeps the previous Fuente.
  if (ok) Fuente = dispositivos.at(static_cast<int>(nombres.indexOf(elegido))).name;
}

void TTwainMCM::BConfScannerClick() {
  Ejecutar(QStringLiteral("ConfigurarScanner"));
  // The file is read again whatever Ejecutar returned, so settings written before a failure also
  // take effect.
  LeerConfigScanner();
}

}  // namespace tav::evaluation
