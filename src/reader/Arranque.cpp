#include "reader/Arranque.h"

#include <QApplication>
#include <QTimer>

#include "reader/Reader.h"
#include "reader/TDM.h"
#include "reader/TMainForm.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"
#include "ui/Translations.h"

namespace tav::reader {

int EjecutarLumio32p(const QStringList& argumentos) {
  const core::InstallRoot raiz(core::InstallRoot::rootFromArguments(argumentos));
  data::Databases bases([&raiz](const QString& carpeta) { return raiz.hostPath(carpeta); });
  TDM dm(&bases);
  const LineaOrdenes linea = LeerLineaOrdenes(argumentos);
  TMainForm principal(raiz, bases, dm, linea);
  if (!principal.FormCreate()) return principal.CodigoSalida;
  // A reading shows the window with its first page (TMainForm::MostrarPagina): its questions come
  // first, alone, never over an empty window that fills the screen.
  const DefinicionVerbo* verbo = BuscarVerbo(linea.Verbo);
  if (!verbo || !verbo->alActivar) principal.showMaximized();
  // Once the event loop runs, as the window's first activation: the read verbs, then the end of
  // the run.
  QTimer::singleShot(0, &principal, [&principal] { principal.FormActivate(); });
  QApplication::exec();
  return principal.CodigoSalida;
}

int ArrancarLumio32p(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lumio"));
  ui::installSpanishTranslations();
  ui::installFormKeys();  // Escape closes every form; Enter moves on in them
  // An unattended run (Tav32's tests start the real program): every box takes its default
  // answer instead of waiting for a user who is not there.
  if (qEnvironmentVariableIntValue("TAV_LUMIO_DESATENDIDO") == 1) new ui::MessageSink(&app);
  try {
    return EjecutarLumio32p(QApplication::arguments());
  } catch (const std::exception& e) {
    ui::reportError(nullptr, ui::exceptionText(e));
    return kSalidaError;
  }
}

}  // namespace tav::reader
