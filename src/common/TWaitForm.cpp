#include "common/TWaitForm.h"

#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "common/ContextoPrincipal.h"
#include "ui/Guard.h"

namespace tav::common {

namespace {
const QString kEspere = QStringLiteral("Espere un momento, por favor....");
}  // namespace

TWaitForm::TWaitForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(QStringLiteral("Revisando datos"));
  setFixedSize(212, 61);

  Etiqueta = new QLabel(kEspere, this);
  Etiqueta->setGeometry(8, 8, 204, 17);

  BarraProgreso = new QProgressBar(this);
  BarraProgreso->setObjectName(QStringLiteral("ProgressBar1"));
  BarraProgreso->setGeometry(8, 33, 196, 17);
  BarraProgreso->setRange(0, 100);
  BarraProgreso->setValue(0);
  BarraProgreso->setTextVisible(false);

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r(QPoint(0, 0), size());
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
}

void TWaitForm::Ejecutar(TTarea NuevaTarea) {
  if (Ejecutando) {
    // A job started from inside another would find the window already open and busy.
    NuevaTarea(this);
    return;
  }
  Tarea = std::move(NuevaTarea);
  PonerTexto(kEspere);
  // The one window of the run has no parent: it is kept in front of the window the user was in
  // (a modal form among them), where the window manager would otherwise leave it behind.
  if (!parentWidget()) {
    QWidget* activa = QApplication::activeWindow();
    winId();
    if (windowHandle())
      windowHandle()->setTransientParent(activa && activa != this ? activa->windowHandle()
                                                                   : nullptr);
  }
  // The zero timer fires on the first pass of the window's own event loop, once it is shown.
  QTimer::singleShot(0, this, &TWaitForm::AplicacionOciosa);
  exec();
  Tarea = nullptr;
  PonerTexto(kEspere);
}

void TWaitForm::AplicacionOciosa() {
  TTarea job = std::move(Tarea);  // taken, so that the job runs only once
  Tarea = nullptr;
  if (!job) return;
  Ejecutando = true;
  // A window manager maps the window a moment after it is shown: the job waits for that (a
  // second at most), so that the user sees the window and its bar while it works.
  const QDeadlineTimer limite(1000);
  while (!(windowHandle() && windowHandle()->isExposed()) && !limite.hasExpired())
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  Repintar();
  const bool ok = tav::ui::guarded(this, [&] { job(this); });
  Ejecutando = false;
  // A failed job leaves the window open: the user closes it after reading the error box.
  if (ok) accept();
}

void TWaitForm::Repintar() {
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  UltimoRepintado.start();
}

void TWaitForm::PonerTexto(const QString& texto) {
  UltimoTexto = texto;
  Etiqueta->setText(Etiqueta->fontMetrics().elidedText(texto, Qt::ElideRight, Etiqueta->width()));
}

void TWaitForm::Fase(const QString& texto, int maximo) {
  PonerTexto(texto);
  BarraProgreso->setRange(0, maximo);
  BarraProgreso->setValue(0);
  Repintar();
}

void TWaitForm::Paso(int posicion) {
  BarraProgreso->setValue(posicion);
  Repintar();
}

Avance TWaitForm::Progreso() {
  return [this](const QString& texto, int paso, int total) {
    const bool nuevo = !texto.isEmpty() && texto != UltimoTexto;
    if (nuevo) PonerTexto(texto);
    if (BarraProgreso->minimum() != 0 || BarraProgreso->maximum() != total)
      BarraProgreso->setRange(0, std::max(total, 0));
    BarraProgreso->setValue(std::clamp(paso, 0, std::max(total, 0)));
    // A new text and the last step are shown at once; the others only as often as the eye can
    // follow them.
    if (nuevo || (total > 0 && paso >= total) || !UltimoRepintado.isValid() || UltimoRepintado.elapsed() >= 40)
      Repintar();
  };
}

void TWaitForm::reject() {
  if (!Ejecutando) QDialog::reject();
}

void TWaitForm::closeEvent(QCloseEvent* event) {
  if (Ejecutando) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void EjecutarEnEspera(const ContextoPrincipal& Principal, const std::function<void(TWaitForm&)>& Tarea) {
  std::unique_ptr<TWaitForm> propia;
  TWaitForm* espera = Principal.WaitForm;
  if (!espera) {
    propia = std::make_unique<TWaitForm>();
    espera = propia.get();
  }
  std::exception_ptr error;
  espera->Ejecutar([&](QObject*) {
    try {
      Tarea(*espera);
    } catch (...) {
      error = std::current_exception();
    }
  });
  if (error) std::rethrow_exception(error);
}

}  // namespace tav::common
