#pragma once
// The side effects the forms ask of the world outside the program's tables: running a report
// template, printing, choosing a file, asking a text, opening a document or the help with the
// desktop. Every one goes through this interface, held by the shared context (Servicios()), so a
// test sees and answers each of them; the program's own is ServiciosQt, and the tests have one
// recording stand-in. Message boxes have their own seam in the window layer (MessageSink).
#include <QString>
#include <functional>
#include <optional>

class QPixmap;
class QUrl;
class QWidget;

namespace tav::report {
class Pages;
}

namespace tav::common {

class Servicios {
 public:
  virtual ~Servicios() = default;

  // Runs a report template named relative to the program folder: the listings window on it.
  // `titulo` is the report as the office knows it (the caption of the menu entry or of the form
  // that runs it): its preview is titled so, never with the template's file name.
  virtual void LanzarInforme(const QString& plantilla, const QString& titulo) = 0;
  // The same, titled with the caption of the form the user runs it from: the window the user is
  // working in.
  void LanzarInforme(const QString& plantilla);
  // Sends a laid-out report to the printer, through the print dialog; the pages are taken one at
  // a time, so pages kept in a file (report::PageFile) are never loaded whole.
  virtual void ImprimirDocumento(const tav::report::Pages& documento, QWidget* propietario) = 0;
  // Prints a picture scaled to the page, through the print dialog.
  virtual void ImprimirImagen(const QPixmap& imagen, QWidget* propietario) = 0;
  // A file chosen to open, "" when none was; `filtro` as the file dialogs take it ("Bitmaps
  // (*.bmp)").
  virtual QString ElegirFichero(QWidget* propietario, const QString& filtro) = 0;
  // A text asked for in an input box that proposes `propuesta`; nothing when it was cancelled.
  virtual std::optional<QString> PreguntarTexto(QWidget* propietario, const QString& titulo,
                                                const QString& pregunta,
                                                const QString& propuesta) = 0;
  // Opens a document or an address with the desktop; false when it could not.
  virtual bool AbrirUrl(const QUrl& url) = 0;
  // Waits for what another workstation holds (a school year it is restoring): shows `mensaje`
  // with a way out and tries `listo` again every moment until it answers true. True once it has;
  // false when the user chose to leave instead.
  virtual bool Esperar(QWidget* propietario, const QString& mensaje,
                       const std::function<bool()>& listo) = 0;
};

}  // namespace tav::common
