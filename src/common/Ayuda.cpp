#include "common/Ayuda.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "common/ContextoPrincipal.h"
#include "core/Files.h"
#include "ui/MessageBox.h"

namespace tav::common {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

void MostrarAyuda(QWidget* owner, const ContextoPrincipal& Principal, int contexto) {
  const QString ayuda = tav::core::findFileNoCase(QDir(Principal.PathPrograma).filePath(QStringLiteral("TAV32p.HLP")));
  if (ayuda.isEmpty()) {
    tav::ui::information(owner, u("No hay fichero de ayuda (tema %1).").arg(contexto));
    return;
  }
  // The system's viewer opens the file at its contents: a topic cannot be asked for.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(ayuda)))
    tav::ui::information(owner, u("No se puede abrir el fichero de ayuda %1.").arg(QDir::toNativeSeparators(ayuda)));
}

}  // namespace tav::common
