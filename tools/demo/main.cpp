// Writes a demonstration installation into an installation root.
//
// Usage: tav32-demo [--root DIR] [--programa DIR] [--force]
// The root is --root, else $TAV32_ROOT, else ~/.local/share/tav32. --programa names the built
// program folder (with dbrefer); by default the one of this build. Exit status 3: the root
// already holds an installation and --force was not given.
#include <QDir>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "DemoInstalacion.h"
#include "core/RuntimeFolder.h"
#include "ui/Guard.h"

int main(int argc, char** argv) {
  // The demonstration lays out pages (the companion's scanned sheets): fonts need a GUI
  // application, and with no window to show it needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Before the application, as the programs do: without a runtime folder Qt prints an English
  // warning at every start (the screenshot run makes its installation with this tool).
  tav::core::ensureRuntimeFolder();
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  tav::demo::OpcionesDemo opciones;
  opciones.programa =
      QDir::cleanPath(QCoreApplication::applicationDirPath() + "/" TAV_PROGRAMA_DESDE_AQUI);
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--force"))
      opciones.forzar = true;
    else if (args[i] == QLatin1String("--programa") && i + 1 < args.size())
      opciones.programa = args[++i];
    else if (args[i] == QLatin1String("--root") && i + 1 < args.size())
      ++i;
    else if (args[i].startsWith(QLatin1String("--root=")))
      continue;
    else {
      std::fputs("uso: tav32-demo [--root DIR] [--programa DIR] [--force]\n", stderr);
      return 2;
    }
  }
  const tav::core::InstallRoot raiz(tav::core::InstallRoot::rootFromArguments(args));
  if (tav::demo::HayInstalacion(raiz) && !opciones.forzar) {
    std::fprintf(stderr, "Ya hay una instalación en %s (--force la reemplaza).\n",
                 qPrintable(raiz.root()));
    return 3;
  }
  try {
    const tav::demo::ResultadoDemo r = tav::demo::InstalarDemo(raiz, opciones);
    std::printf("Instalación de demostración en %s\n", qPrintable(raiz.root()));
    std::printf("Datos del curso %d-%d: %s (%s)\n", tav::demo::kAno, tav::demo::kAno + 1,
                qPrintable(tav::demo::kRutaDatos), qPrintable(r.carpetaDatos));
    for (const tav::demo::UsuarioDemo& u : r.usuarios)
      std::printf("Usuario %s, clave: %s\n", qPrintable(u.nombre), qPrintable(u.clave));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tav32-demo: %s\n", qPrintable(tav::ui::exceptionText(e)));
    return 1;
  }
  return 0;
}
