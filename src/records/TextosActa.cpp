#include "records/TextosActa.h"

#include <QDir>

#include "core/IniFile.h"
#include "data/Databases.h"

namespace tav::records {

TextosActa::TextosActa(const data::Databases& bases, const QString& seccion) {
  const QString ruta =
      QDir(bases.folderFor(data::kTavServidor)).filePath(QStringLiteral("TEXTOS.INI"));
  const core::IniFile::Snapshot ini = core::IniFile(ruta).snapshot();
  for (const QString& clave : ini.keys(seccion))
    textos_.insert(clave.toUpper(), ini.readString(seccion, clave));
}

}  // namespace tav::records
