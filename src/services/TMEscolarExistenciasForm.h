#pragma once
// "Material Escolar: Altas y bajas": the school-material movements (MESCOL_2) per supplier and
// article.
#include "services/ExistenciasForm.h"

namespace tav::services {

class TMEscolarExistenciasForm : public ExistenciasForm {
  Q_OBJECT
 public:
  // numero, proveedor: the article to open on (0: none), as the catalogue hands it over.
  explicit TMEscolarExistenciasForm(common::ContextoPrincipal& principal,
                                    QWidget* parent = nullptr, qint64 numero = 0,
                                    const QString& proveedor = {});
};

}  // namespace tav::services
