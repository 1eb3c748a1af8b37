/*
 * Refuses a typed code by throwing, first on its characters and then on its presence in another
 * saved row.
 */
#include "common/CodigosValidos.h"

#include "data/Errors.h"
#include "data/TableDataset.h"

namespace tav::common {

void CompruebaCaracteresCodigo(const QString& codigo) {
  for (const QChar c : codigo.trimmed()) {
    if (!kCaracteresCodigo.contains(c))
      throw tav::data::ValidationError(QStringLiteral("CARÁCTER NO VÁLIDO EN EL CÓDIGO   (") + c +
                                       u')');
  }
}

void CompruebaCodigoNuevo(const tav::data::TableDataset& tabla, const QString& campo,
                          const QString& codigo, const QString& mensajeDuplicado) {
  CompruebaCaracteresCodigo(codigo);
  const QString limpio = codigo.trimmed();
  // An empty code skips the look-up, so blank codes are not reported as duplicates of one another.
  if (!limpio.isEmpty() && tabla.valueStoredInOtherRow(campo, limpio))
    throw tav::data::ValidationError(mensajeDuplicado);
}

}  // namespace tav::common
