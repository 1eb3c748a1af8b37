#pragma once
// A printed text that has a built-in value of its own. A key the school has (even emptied on
// purpose) is used as it is; a key it has never had is printed with its built-in text, which is
// then written, with its "DEF" copy, into the installation's copy of TEXTOS.INI, so that the texts
// editor shows it and its factory value. The program folder's file is never written; when the
// copy cannot be written either, the built-in text is printed all the same.
#include <QString>

namespace tav::common {
class AjustesPrograma;
}

namespace tav::labels {

QString TextoConDefecto(common::AjustesPrograma& textos, const QString& seccion,
                        const QString& clave, const QString& defecto);

}  // namespace tav::labels
