/*
 * Publishes pupils' marks and absences in two steps: one button generates the files in the
 * workstation folder, the other sends that folder's files to the school's web server. Both steps
 * share the folder PathTerminal and are barred to read-only users. The long calls report back
 * through callbacks that update the window and let it repaint.
 */
#include "exchange/TExportarDatosToWebForm3.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "exchange/ExportacionWeb.h"
#include "exchange/LecturaCopia.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::exchange {

TExportarDatosToWebForm3::TExportarDatosToWebForm3(common::ContextoPrincipal& principal,
                                                   QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("ExportarDatosToWebForm3"));
  setWindowTitle(QStringLiteral("Exportar Notas y faltas . Internet"));

  auto* paso1 = new QLabel(
      QStringLiteral("Primero cree los ficheros con la información de los alumnos para su "
                     "incorporación a la Web del Centro. Pulse el botón 'Generar Ficheros'"),
      this);
  paso1->setWordWrap(true);
  BGenerarFicheros = new QPushButton(QStringLiteral("&Generar Ficheros"), this);
  BGenerarFicheros->setObjectName(QStringLiteral("BGenerarFicheros"));
  Barra1 = new QProgressBar(this);
  Barra1->setObjectName(QStringLiteral("Barra1"));
  // The bar, the log and the closing text start hidden and appear when their step runs.
  Barra1->hide();
  auto* paso2 = new QLabel(
      QStringLiteral("Después pulse el botón 'Transferir Datos' para enviar los ficheros al "
                     "servidor Web del Centro y siga los pasos que se muestran"),
      this);
  paso2->setWordWrap(true);
  BotonExportar = new QPushButton(QStringLiteral("&Transferir Datos"), this);
  BotonExportar->setObjectName(QStringLiteral("BotonExportar"));
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->hide();
  Panel4 = new QLabel(this);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  Panel4->hide();
  BitBtn2 = new QPushButton(QStringLiteral("&Cerrar"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  // Publishing pupils' data is writing, whatever folder it goes through.
  ui::setWritesData(BGenerarFicheros);
  ui::setWritesData(BotonExportar);
  ui::connectGuarded(BGenerarFicheros, &QPushButton::clicked, this,
                     &TExportarDatosToWebForm3::BGenerarFicherosClick);
  ui::connectGuarded(BotonExportar, &QPushButton::clicked, this,
                     &TExportarDatosToWebForm3::BotonExportarClick);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(paso1);
  layout->addWidget(BGenerarFicheros);
  layout->addWidget(Barra1);
  layout->addWidget(paso2);
  layout->addWidget(BotonExportar);
  // The stretch of 1 gives the log the spare height when the window grows.
  layout->addWidget(Memo1, 1);
  layout->addWidget(Panel4);
  layout->addWidget(BitBtn2, 0, Qt::AlignRight);
  resize(560, 420);
}

TExportarDatosToWebForm3::~TExportarDatosToWebForm3() = default;

// Both handlers ask this first, so the rule also holds when they are called directly and not
// through their buttons. A refused user is told why.
bool TExportarDatosToWebForm3::PuedePublicar() {
  if (!ui::isReadOnlyForm(this)) return true;
  ui::warning(this, QStringLiteral("Sólo tiene acceso de consulta: no puede publicar los datos."));
  return false;
}

void TExportarDatosToWebForm3::BGenerarFicherosClick() {
  if (!PuedePublicar()) return;
  // Clears the position left by an earlier run before the bar is shown again.
  Barra1->setValue(0);
  Barra1->show();
  // Hides the bar on leaving the function, even if the generation throws. As it lives until the
  // end of the function, the bar remains visible behind the result message.
  struct Oculta {
    QProgressBar* b;
    ~Oculta() { b->hide(); }
  } oculta{Barra1};
  const ResultadoGeneracionWeb r =
      GenerarFicherosWeb(Principal.Bases, Principal.PathTerminal, QDate::currentDate(),
                         DniComoClaveWeb(Principal), [this](int hecho, int total) {
                           // The maximum is set before the value because QProgressBar ignores a
                           // value outside its range: with 250 steps and the default maximum of
                           // 100, step 101 would not move the bar.
                           Barra1->setMaximum(total);
                           Barra1->setValue(hecho);
                           // Lets the bar repaint during the run while keeping clicks and keys
                           // waiting, so a second click cannot start another generation inside
                           // this one.
                           QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                         });
  QString texto = QStringLiteral(
                      "Ficheros generados: %1 ficheros (%2) en %3, con los datos "
                      "de %4 alumnos.")
                      .arg(r.ficheros)
                      .arg(TextoBytes(std::uint64_t(r.bytes)))
                      .arg(Principal.Raiz.shownPath(Principal.PathTerminal))
                      .arg(r.alumnos);
  // Pupils without a key are left out of what is published, so their number is added to the
  // message when there are any.
  if (r.sinClave > 0)
    texto += QStringLiteral(
                 "\n%1 alumnos sin clave: no se publican sus datos hasta que tengan "
                 "una clave Web (Edición Claves Web).")
                 .arg(r.sinClave);
  ui::information(this, texto);
}

void TExportarDatosToWebForm3::BotonExportarClick() {
  if (!PuedePublicar()) return;
  // The question is put only when the school's setting is to send unencrypted. Refusing leaves
  // before the log is touched or the sending begins.
  if (FtpWebSinCifrar(Principal) &&
      !ui::confirm(this, QStringLiteral("El centro ha elegido enviar los datos sin cifrar: la "
                                        "contraseña y los datos de los alumnos viajarán por la "
                                        "red sin protección. ¿Desea continuar?")))
    return;
  Memo1->clear();
  Memo1->show();
  Panel4->show();
  // Removes the closing text of an earlier success, so that it does not stand beside a failed
  // attempt.
  Panel4->clear();
  const ResultadoEnvioWeb r = EnviarFicherosWeb(
      Principal, Principal.PathTerminal,
      [this](const QString& linea) {
        Memo1->appendPlainText(linea);
        // The sending blocks this handler, so each log line is painted here as it arrives; user
        // input is held back to keep the sending from being started twice.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      },
      CertificadosAdicionales);
  // On failure the error is shown and the log stays on screen with the lines received so far. The
  // closing text is reached only when the result says the files were sent.
  if (!r.enviado) {
    ui::error(this, r.error);
    return;
  }
  Panel4->setText(QStringLiteral("Haga Click en el boton de salida para acabar."));
}

}  // namespace tav::exchange
