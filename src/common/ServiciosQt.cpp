/*
 * Carries out the side effects with Qt's dialogs and desktop services and the program's own report
 * code. An answer not given comes back as a value the caller can test: an empty path, nullopt or
 * false. The print calls return nothing, so their caller cannot tell a cancelled print from a
 * finished one. The wait is a free function, and the member only adds a fixed title to it.
 */
#include "common/ServiciosQt.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>
#include <QUrl>

#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "report/Renderer.h"
#include "ui/MessageBox.h"

namespace tav::common {

void ServiciosQt::LanzarInforme(const QString& plantilla, const QString& titulo) {
  // filePath returns an absolute name unchanged; only a relative one is looked up under
  // PathPrograma.
  MostrarListados(principal_, QDir(principal_.PathPrograma).filePath(plantilla), titulo);
}

void ServiciosQt::ImprimirDocumento(const tav::report::Pages& documento, QWidget* propietario) {
  tav::report::PrintOptions opciones;
  opciones.showDialog = true;
  tav::report::printDocument(documento, opciones, propietario);
}

void ServiciosQt::ImprimirImagen(const QPixmap& imagen, QWidget* propietario) {
  QPrinter impresora;
  QPrintDialog dialogo(&impresora, propietario);
  if (dialogo.exec() != QDialog::Accepted) return;
  QPainter pintor(&impresora);
  const QRect area = pintor.viewport();
  // The largest size with the picture's proportions that fits the page: 400 x 200 on an area of
  // 1000 x 1000 gives 1000 x 500.
  const QSize tamano = imagen.size().scaled(area.size(), Qt::KeepAspectRatio);
  pintor.setViewport(area.x(), area.y(), tamano.width(), tamano.height());
  // The window is in picture pixels, so drawing at 0,0 without scaling fills the viewport set
  // above.
  pintor.setWindow(imagen.rect());
  pintor.drawPixmap(0, 0, imagen);
}

QString ServiciosQt::ElegirFichero(QWidget* propietario, const QString& filtro) {
  return QFileDialog::getOpenFileName(propietario, QString(), QString(), filtro);
}

std::optional<QString> ServiciosQt::PreguntarTexto(QWidget* propietario, const QString& titulo,
                                                   const QString& pregunta,
                                                   const QString& propuesta) {
  QInputDialog dialogo(propietario);
  dialogo.setWindowTitle(titulo);
  dialogo.setLabelText(pregunta);
  dialogo.setTextValue(propuesta);
  dialogo.setOkButtonText(tav::ui::buttonText(tav::ui::Button::Ok));
  dialogo.setCancelButtonText(tav::ui::buttonText(tav::ui::Button::Cancel));
  if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
  // An accepted empty box gives an empty string, which is not the same answer as nullopt.
  return dialogo.textValue();
}

bool ServiciosQt::AbrirUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool ServiciosQt::Esperar(QWidget* propietario, const QString& mensaje,
                          const std::function<bool()>& listo) {
  return EsperarConAviso(propietario, QStringLiteral("TAV32"), mensaje, listo);
}

bool EsperarConAviso(QWidget* propietario, const QString& titulo, const QString& mensaje,
                     const std::function<bool()>& listo) {
  // Tried once before any dialog is made, so nothing flashes up when there is no wait.
  if (listo()) return true;
  // A busy bar with the reason and "Salir"; it closes by itself as soon as the wait is over.
  QProgressDialog dialogo(mensaje, QStringLiteral("Salir"), 0, 0, propietario);
  dialogo.setWindowTitle(titulo);
  dialogo.setWindowModality(Qt::ApplicationModal);
  dialogo.setMinimumDuration(0);
  // Set only when listo has answered true, so "Salir" or closing the dialog returns false.
  bool hecho = false;
  QTimer reloj;
  QObject::connect(&reloj, &QTimer::timeout, &dialogo, [&] {
    if (!listo()) return;
    hecho = true;
    dialogo.accept();
  });
  // Four tries a second. listo runs on this thread, inside the event loop of exec, so the dialog
  // does not respond while one try lasts.
  reloj.start(250);
  dialogo.exec();
  return hecho;
}

}  // namespace tav::common
