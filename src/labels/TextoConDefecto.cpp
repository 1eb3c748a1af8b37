#include "labels/TextoConDefecto.h"

#include "common/AjustesPrograma.h"

namespace tav::labels {

QString TextoConDefecto(common::AjustesPrograma& textos, const QString& seccion,
                        const QString& clave, const QString& defecto) {
  const auto lectura = textos.lectura();
  if (lectura.valueExists(seccion, clave)) return lectura.readString(seccion, clave);
  try {
    textos.apply({core::IniFile::Change::write(seccion, clave, defecto),
                  core::IniFile::Change::write(seccion, clave + QStringLiteral("DEF"), defecto)});
  } catch (const std::exception&) {
    // A workstation folder that cannot be written: the label prints, the key waits for next time.
  }
  return defecto;
}

}  // namespace tav::labels
