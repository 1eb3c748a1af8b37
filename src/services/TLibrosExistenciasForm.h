#pragma once
// "Libros: Altas y bajas": the textbook movements (LIBROS_2) per publisher and book.
#include "services/ExistenciasForm.h"

namespace tav::services {

class TLibrosExistenciasForm : public ExistenciasForm {
  Q_OBJECT
 public:
  // numero, editorial: the book to open on (0: none), as the catalogue hands it over.
  explicit TLibrosExistenciasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr,
                                  qint64 numero = 0, const QString& editorial = {});
};

}  // namespace tav::services
