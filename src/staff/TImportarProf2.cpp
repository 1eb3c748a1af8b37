/*
 * Lets the user pick the import folder in a directory tree that starts at the installation root,
 * and gives that choice to the shared import form through Carpeta(). A move in the tree replaces
 * the folder and withdraws the check list, so "&Importar" is refused until "Mostrar" has run for
 * the new folder.
 */
#include "staff/TImportarProf2.h"

#include <QFileSystemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "ui/Guard.h"

namespace tav::staff {

TImportarProf2::TImportarProf2(common::ContextoPrincipal& principal, QWidget* parent)
    : TImportarProfBase(principal, EdicionHorvanta::Antigua, parent) {
  setObjectName(QStringLiteral("ImportarProf2"));
  QVBoxLayout* panel = Panel(QStringLiteral("Seleccione el directorio Export de Horvanta"),
                             QStringLiteral("Elija la carpeta EXPORT del programa Horvanta."));
  Modelo_ = new QFileSystemModel(this);
  Modelo_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  const QString raiz = Principal.Raiz.root();
  Modelo_->setRootPath(raiz);
  Directorios = new QTreeView(this);
  Directorios->setModel(Modelo_);
  Directorios->setRootIndex(Modelo_->index(raiz));
  // Column 0, the folder's name, is the one left visible.
  for (int c = 1; c < Modelo_->columnCount(); ++c) Directorios->hideColumn(c);
  Directorios->setHeaderHidden(true);
  Directorios->setMinimumHeight(140);
  panel->addWidget(Directorios);
  connect(Directorios->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& actual) {
            ui::guarded(this, [&] { DirectoriosChange(Modelo_->filePath(actual)); });
          });
  // The starting choice: "Mostrar" pressed before a folder is picked reads the root itself.
  Carpeta_ = raiz;
  TerminaPaneles();
}

void TImportarProf2::DirectoriosChange(const QString& carpeta) {
  Carpeta_ = carpeta;
  OcultaLista();
}

}  // namespace tav::staff
