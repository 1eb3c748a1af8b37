#include "records/TextosActa.h"

#include "common/AjustesPrograma.h"
#include "data/Databases.h"

namespace tav::records {

TextosActa::TextosActa(const data::Databases& bases, const QString& seccion) {
  // The school's own texts (the installation's copy) over the shipped ones.
  const auto textos = common::AjustesPrograma::de(bases, common::kTextosIni).lectura();
  for (const QString& clave : textos.keys(seccion))
    textos_.insert(clave.toUpper(), textos.readString(seccion, clave));
}

}  // namespace tav::records
