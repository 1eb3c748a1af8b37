#pragma once
// The program's side effects (Servicios.h) as Qt gives them: the listings window, the print
// dialog and the printer, the file dialog, an input box with Spanish buttons, the desktop.
#include "common/Servicios.h"

namespace tav::common {

class ContextoPrincipal;

class ServiciosQt : public Servicios {
 public:
  // The report runner reads the program folder and the named databases of `principal`.
  explicit ServiciosQt(ContextoPrincipal& principal) : principal_(principal) {}

  using Servicios::LanzarInforme;
  void LanzarInforme(const QString& plantilla, const QString& titulo) override;
  void ImprimirDocumento(const tav::report::Pages& documento, QWidget* propietario) override;
  void ImprimirImagen(const QPixmap& imagen, QWidget* propietario) override;
  QString ElegirFichero(QWidget* propietario, const QString& filtro) override;
  std::optional<QString> PreguntarTexto(QWidget* propietario, const QString& titulo,
                                        const QString& pregunta, const QString& propuesta) override;
  bool AbrirUrl(const QUrl& url) override;
  bool Esperar(QWidget* propietario, const QString& mensaje,
               const std::function<bool()>& listo) override;

 private:
  ContextoPrincipal& principal_;
};

// Esperar's wait, for a program without the shared context (the mark-sheet companion): a busy
// bar titled `titulo` with the reason and "Salir", tried again every moment.
bool EsperarConAviso(QWidget* propietario, const QString& titulo, const QString& mensaje,
                     const std::function<bool()>& listo);

}  // namespace tav::common
