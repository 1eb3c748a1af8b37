#pragma once
// The one stand-in for the program's side effects (tav::common::Servicios) in every test: it
// records what the code asked for (reports run, documents and pictures printed, files chosen,
// questions, documents opened) and answers with what the test queued, or with a default that
// changes nothing (no file, a cancelled question, a document that opens).
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QUrl>
#include <QThread>
#include <QWidget>
#include <optional>

#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "report/Page.h"

namespace tavtest {

class ServiciosGrabados : public tav::common::Servicios {
 public:
  struct Pregunta {
    QString titulo, texto, propuesta;
  };

  // Puts a new recorder in the context's place and returns it (the context owns it).
  static ServiciosGrabados& en(tav::common::ContextoPrincipal& principal) {
    auto* grabados = new ServiciosGrabados;
    principal.PonerServicios(std::unique_ptr<tav::common::Servicios>(grabados));
    return *grabados;
  }

  using Servicios::LanzarInforme;
  void LanzarInforme(const QString& plantilla, const QString& titulo) override {
    informes << plantilla;
    titulosInformes << titulo;
  }
  // The pages are copied: a page file given to print is gone once the call returns.
  void ImprimirDocumento(const tav::report::Pages& documento, QWidget* propietario) override {
    tav::report::Document copia;
    copia.setup = documento.pageSetup();
    for (int i = 0; i < documento.pageCount(); ++i) copia.pages.push_back(documento.page(i));
    documentos << copia;
    propietarios << propietario;
  }
  void ImprimirImagen(const QPixmap& imagen, QWidget* propietario) override {
    imagenes << imagen;
    propietarios << propietario;
  }
  QString ElegirFichero(QWidget*, const QString& filtro) override {
    filtros << filtro;
    return ficheros.isEmpty() ? QString() : ficheros.takeFirst();
  }
  std::optional<QString> PreguntarTexto(QWidget*, const QString& titulo, const QString& texto,
                                        const QString& propuesta) override {
    preguntas << Pregunta{titulo, texto, propuesta};
    return respuestas.isEmpty() ? std::nullopt : respuestas.takeFirst();
  }
  bool AbrirUrl(const QUrl& url) override {
    urls << url;
    return abreUrls;
  }
  // Waits (for at most a minute, so that a test never hangs) when the test queued true.
  bool Esperar(QWidget*, const QString& mensaje, const std::function<bool()>& listo) override {
    esperas << mensaje;
    if (alEsperar) alEsperar();
    if (listo()) return true;
    if (esperar.isEmpty() || !esperar.takeFirst()) return false;
    for (int i = 0; i < 3000; ++i) {
      if (listo()) return true;
      QThread::msleep(20);
    }
    return false;
  }

  // What was asked, in order.
  QStringList informes;
  QStringList titulosInformes;  // the title each report was run with
  QList<tav::report::Document> documentos;
  QList<QPixmap> imagenes;
  QList<QWidget*> propietarios;  // of the documents and pictures printed
  QStringList filtros;
  QList<Pregunta> preguntas;
  QList<QUrl> urls;
  QStringList esperas;  // the reasons given for a wait
  std::function<void()> alEsperar;  // called as each wait is asked for

  // The answers, taken in order.
  QStringList ficheros;                      // files chosen; none left: cancelled
  QList<std::optional<QString>> respuestas;  // questions answered; none left: cancelled
  bool abreUrls = true;                      // whether the desktop opens them
  QList<bool> esperar;                       // wait (true) or leave; none left: leave
};

}  // namespace tavtest
