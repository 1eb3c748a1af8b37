// Prints a summary of an installation that two runs on the same tree print alike, so that a
// diff of the summaries made before and after a change shows what the change did to the data
// and to the listings (scripts/compara-demo.sh).
//
// Usage: tav32-resumen [--root DIR]
// The root is read as tav32-demo reads it (--root, else $TAV32_ROOT, else ~/.local/share/tav32)
// and left as it is: the summary works on a copy, since preparing the listings rewrites the
// workstation's scratch tables. Exit status 2: bad arguments; 3: no installation there.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

#include "DemoInstalacion.h"
#include "Informes.h"
#include "Resumen.h"
#include "common/ContextoPrincipal.h"
#include "core/Files.h"
#include "core/RuntimeFolder.h"
#include "ui/Guard.h"

namespace {

void copiaArbol(const QString& origen, const QString& destino) {
  std::error_code error;
  std::filesystem::copy(QFile::encodeName(origen).toStdString(),
                        QFile::encodeName(destino).toStdString(),
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::copy_symlinks,
                        error);
  if (error)
    throw tav::core::IoError(QStringLiteral("No se puede copiar %1: %2")
                                 .arg(origen, QString::fromStdString(error.message())));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  tav::core::ensureRuntimeFolder();
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--root") && i + 1 < args.size())
      ++i;
    else if (!args[i].startsWith(QLatin1String("--root="))) {
      std::fputs("uso: tav32-resumen [--root DIR]\n", stderr);
      return 2;
    }
  }
  const tav::core::InstallRoot original(tav::core::InstallRoot::rootFromArguments(args));
  if (!tav::demo::HayInstalacion(original)) {
    std::fprintf(stderr, "No hay una instalación en %s\n", qPrintable(original.root()));
    return 3;
  }
  try {
    QTemporaryDir temporal;
    if (!temporal.isValid())
      throw tav::core::IoError(QStringLiteral("No se puede crear una carpeta temporal"));
    const tav::core::InstallRoot raiz(temporal.filePath(QStringLiteral("raiz")));
    copiaArbol(original.root(), raiz.root());
    tav::resumen::Normalizacion normal(
        {{raiz.root(), QStringLiteral("«RAIZ»")},
         {original.root(), QStringLiteral("«RAIZ»")},
         {temporal.path(), QStringLiteral("«TEMPORAL»")}},
        QDateTime::currentDateTime());

    tav::common::ContextoPrincipal p(raiz);
    p.PathPrograma = raiz.programFolder() + QLatin1Char('/');
    p.PathTerminal = raiz.hostPath(tav::demo::kRutaTerminal);
    p.PathDatos = raiz.hostPath(tav::demo::kRutaDatos);
    p.PathFotos = QDir(p.PathDatos).filePath(QStringLiteral("Fotos"));
    p.PathRegistro = p.PathPrograma + QStringLiteral("Registro");
    p.Ano = tav::demo::kAno;
    p.IdCentro = QStringLiteral("C");
    p.ApuntarBases();

    QString out = QStringLiteral("Resumen de la instalación: curso %1-%2, datos %3\n")
                      .arg(tav::demo::kAno)
                      .arg(tav::demo::kAno + 1)
                      .arg(tav::demo::kRutaDatos);
    // The tables first: the listings rewrite the workstation's scratch tables.
    out += QStringLiteral("== Tablas y ficheros (ruta bajo la raíz)\n");
    out += tav::resumen::ResumenTablas({{QStringLiteral("Instalación"), raiz.root()}}, normal);
    out += QStringLiteral("== Listados y estadísticas\n");
    out += tav::resumen::ResumenInformes(p);
    normal.Termina(QDateTime::currentDateTime());
    const QByteArray texto = normal.Aplica(out).toUtf8();
    std::fwrite(texto.constData(), 1, size_t(texto.size()), stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tav32-resumen: %s\n", qPrintable(tav::ui::exceptionText(e)));
    return 1;
  }
  return 0;
}
