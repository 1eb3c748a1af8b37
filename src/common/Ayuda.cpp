#include "common/Ayuda.h"

#include <QDir>
#include <QUrl>

#include "common/ContextoPrincipal.h"
#include "core/Files.h"
#include "ui/MessageBox.h"

namespace tav::common {

void MostrarAyuda(QWidget* owner, ContextoPrincipal& Principal, int /*contexto*/) {
  const QString carpeta =
      Principal.PathPrograma.isEmpty() ? Principal.Raiz.programFolder() : Principal.PathPrograma;
  for (const char* extension : {".htm", ".html", ".pdf", ".HLP"}) {
    const QString nombre = QStringLiteral("TAV32p") + QString::fromLatin1(extension);
    const QString fichero = tav::core::findFileNoCase(QDir(carpeta).filePath(nombre));
    if (fichero.isEmpty()) continue;
    if (!Principal.Servicios().AbrirUrl(QUrl::fromLocalFile(fichero)))
      tav::ui::information(owner, QStringLiteral("No se puede abrir el fichero de ayuda %1.")
                                      .arg(QDir::toNativeSeparators(fichero)));
    return;
  }
  tav::ui::information(
      owner,
      QStringLiteral("No hay fichero de ayuda: no se encuentra %1 en la carpeta del programa.")
          .arg(QString::fromLatin1(kFicheroAyuda)));
}

}  // namespace tav::common
