#include "common/TWaitForm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <utility>

#include "ui/Guard.h"

namespace tav::common {

TWaitForm::TWaitForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(QStringLiteral("Revisando datos"));
  setFixedSize(212, 61);

  Etiqueta = new QLabel(QStringLiteral("Espere un momento, por favor...."), this);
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
  // The zero timer fires on the first pass of the window's own event loop, once it is shown.
  QTimer::singleShot(0, this, &TWaitForm::AplicacionOciosa);
  exec();
  Tarea = nullptr;
}

void TWaitForm::AplicacionOciosa() {
  TTarea job = std::move(Tarea);  // taken, so that the job runs only once
  Tarea = nullptr;
  if (!job) return;
  Ejecutando = true;
  const bool ok = tav::ui::guarded(this, [&] { job(this); });
  Ejecutando = false;
  // A failed job leaves the window open: the user closes it after reading the error box.
  if (ok) accept();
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

}  // namespace tav::common
