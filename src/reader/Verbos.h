#pragma once
// The companion's command line: the verbs it knows, when each one runs and which of them write
// into the year's tables (and so need Tav32's pass).
#include <QString>
#include <QStringList>
#include <vector>

namespace tav::reader {

enum class Verbo {
  Directorio,
  ConfigurarScanner,
  ConfigurarImpresora,
  OpcionesDeImpresion,
  NotasImprimir,
  NotasConfigurar,
  FaltasImprimir,
  Faltas2Imprimir,
  Faltas3Imprimir,
  FotosImprimir,
  NotasLeer,
  FaltasLeer,
  FotosLeer,
};

struct DefinicionVerbo {
  Verbo verbo;
  QString nombre;
  // The print and configuration verbs run while the main window is being made, so that their
  // dialogs appear alone; the read verbs once it is shown.
  bool alActivar = false;
  // Writes into the shared tables of the year: runs only with Tav32's pass.
  bool escribe = false;
};

// Every verb, in the order they are tested.
const std::vector<DefinicionVerbo>& TablaVerbos();

// The verb whose whole name is `palabra`, without regard to case; null for any other word.
const DefinicionVerbo* BuscarVerbo(const QString& palabra);

// What the command line says: the verb and the pass's file name, each empty when not given. The
// root option (--root DIR) is skipped: core::InstallRoot reads it. `argumentos` include the
// program's name.
struct LineaOrdenes {
  QString Verbo;
  QString Testigo;
};
LineaOrdenes LeerLineaOrdenes(const QStringList& argumentos);

}  // namespace tav::reader
