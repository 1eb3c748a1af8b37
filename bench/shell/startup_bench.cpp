// Start-up of Tav32 on the demonstration installation: from creating the main window to the
// window painted, the login answered at once (its Argon2id check included). Run offscreen:
//   QT_QPA_PLATFORM=offscreen ./startup_bench [runs]
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "DemoInstalacion.h"
#include "setup/Setup.h"
#include "shell/Clave.h"
#include "shell/Shell.h"
#include "shell/TClaveDialog.h"
#include "shell/TPrincipal.h"

using tav::shell::TClaveDialog;
using tav::shell::TPrincipal;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  QTemporaryDir dir;
  const tav::core::InstallRoot raiz(dir.path());
  tav::demo::OpcionesDemo opciones;
  opciones.programa = QStringLiteral(TAV_PROGRAMA_DIR);
  const auto demo = tav::demo::InstalarDemo(raiz, opciones);
  const QString nombre = demo.usuarios.at(0).nombre;
  const QString clave = demo.usuarios.at(0).clave;

  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    // The login dialog is answered as soon as it shows.
    QTimer contesta;
    QObject::connect(&contesta, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TClaveDialog*>(w); d && d->isVisible()) {
          d->UsuarioCombo->setCurrentText(nombre);
          d->ClaveEdit->setText(clave);
          d->accept();
        }
    });
    contesta.start(0);
    QElapsedTimer t;
    t.start();
    {
      TPrincipal w{raiz};
      w.Registrar([](tav::common::RegistroFormularios& registro) {
        tav::shell::registrarFormularios(registro);
        tav::setup::registrarFormularios(registro);
      });
      if (!w.FormCreate(1280)) {
        std::fprintf(stderr, "la puesta en marcha ha fallado\n");
        return 1;
      }
      w.show();
      w.grab();  // painted
      ms.push_back(t.nsecsElapsed() / 1e6);
    }
    contesta.stop();
  }
  std::sort(ms.begin(), ms.end());
  std::printf("Start-up to the main window painted (demo installation, %d runs)\n", runs);
  std::printf("  best %.1f ms, median %.1f ms, worst %.1f ms   target <= 500 ms: %s\n", ms.front(),
              ms[ms.size() / 2], ms.back(), ms[ms.size() / 2] <= 500 ? "met" : "MISSED");
  return 0;
}
