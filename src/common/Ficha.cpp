#include "common/Ficha.h"

#include <QObject>
#include <QTabWidget>

#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "data/TableDataset.h"
#include "ui/DbImage.h"

namespace tav::common {

QTabWidget* CrearPaginas(QWidget* form,
                         const QList<QPair<QString, std::function<QWidget*()>>>& paginas) {
  auto* tabs = new QTabWidget(form);
  tabs->setObjectName(QStringLiteral("Paginas"));
  for (const auto& [titulo, crear] : paginas) tabs->addTab(crear(), titulo);
  return tabs;
}

void VigilarFoto(QObject* form, data::TableDataset& fotos, const std::function<void()>& ajustar) {
  QObject::connect(&fotos, &data::TableDataset::scrolled, form, ajustar);
  QObject::connect(&fotos, &data::TableDataset::dataChanged, form, ajustar);
}

bool PonerFoto(ContextoPrincipal& principal, QWidget* form, data::TableDataset& fotos,
               ui::DbImage* imagen, const QString& campoClave,
               const std::function<std::optional<QString>()>& clave) {
  const QString fichero =
      principal.Servicios().ElegirFichero(form, QStringLiteral("Bitmaps (*.bmp)|*.bmp"));
  if (fichero.isEmpty()) return false;
  const std::optional<QString> valor = clave();
  if (!valor) return false;
  if (fotos.isEmpty()) {
    fotos.append();
    fotos.field(campoClave)->setValue(*valor);
  } else if (!fotos.isEditing()) {
    fotos.edit();
  }
  if (!imagen->loadFromFile(fichero)) {
    fotos.cancel();
    return false;
  }
  fotos.post();
  return true;
}

bool QuitarFoto(data::TableDataset& fotos, ui::DbImage* imagen) {
  if (fotos.isEmpty()) return false;
  if (!fotos.isEditing()) fotos.edit();
  imagen->clearPicture();
  fotos.post();
  return true;
}

}  // namespace tav::common
