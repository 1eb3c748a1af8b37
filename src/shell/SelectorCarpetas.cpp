/*
 * Keeps a drive combo and a folder tree in step and reports the position as a stored path.
 * Choosing a drive roots the tree at that drive's host folder; moving in the tree or
 * double-clicking emits a signal. Host paths are used inside, converted by hostPath on the way in
 * and RutaGuardada on the way out.
 */
#include "shell/SelectorCarpetas.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

#include "shell/CursosEscolares.h"

namespace tav::shell {

SelectorCarpetas::SelectorCarpetas(const tav::core::InstallRoot& raiz, QWidget* parent)
    : QWidget(parent), raiz_(raiz) {
  Unidades = new QComboBox;
  Unidades->setObjectName(QStringLiteral("Unidades"));
  QStringList letras;
  for (const QFileInfo& f :
       QDir(raiz_.root()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    if (f.fileName().length() == 1 && f.fileName().at(0).isLetter())
      letras << f.fileName().toLower();
  // C is listed even without a folder, so the search for it below succeeds: folders "d" and "tmp"
  // give C: and D:.
  if (!letras.contains(QStringLiteral("c"))) letras.prepend(QStringLiteral("c"));
  letras.sort();
  for (const QString& l : letras) Unidades->addItem(l.toUpper() + QStringLiteral(":"), l);

  modelo_ = new QFileSystemModel(this);
  modelo_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
  modelo_->setReadOnly(true);
  Directorios = new QTreeView;
  Directorios->setObjectName(QStringLiteral("Directorios"));
  Directorios->setModel(modelo_);
  Directorios->setHeaderHidden(true);
  for (int c = 1; c < modelo_->columnCount(); ++c) Directorios->hideColumn(c);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Unidades);
  layout->addWidget(Directorios, 1);

  connect(Unidades, &QComboBox::currentIndexChanged, this, &SelectorCarpetas::elegirUnidad);
  // Must follow setModel, which gives the view a new selection model.
  connect(Directorios->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { emit carpetaCambiada(carpetaActual()); });
  connect(Directorios, &QTreeView::doubleClicked, this,
          [this] { emit carpetaActivada(carpetaActual()); });
  const int c = Unidades->findData(QStringLiteral("c"));
  Unidades->setCurrentIndex(c);
  // Called directly because setCurrentIndex emits nothing when C is already current, as when it is
  // the first entry.
  elegirUnidad(c);
}

QString SelectorCarpetas::unidadHost() const {
  return QDir(raiz_.root()).filePath(Unidades->currentData().toString());
}

void SelectorCarpetas::elegirUnidad(int) {
  const QString unidad = unidadHost();
  Directorios->setRootIndex(modelo_->setRootPath(unidad));
  emit carpetaCambiada(carpetaActual());
}

QString SelectorCarpetas::carpetaActual() const {
  const QModelIndex i = Directorios->currentIndex();
  const QString host = i.isValid() ? modelo_->filePath(i) : unidadHost();
  return RutaGuardada(raiz_, host);
}

// Every failure returns before the combo or the tree is touched.
bool SelectorCarpetas::irA(const QString& rutaGuardada) {
  const QString host = raiz_.hostPath(rutaGuardada);
  if (host.isEmpty() || !QFileInfo(host).isDir()) return false;
  const QString guardada = RutaGuardada(raiz_, host);
  // The entries' data are lower-case letters and findData matches case, so "C:\TAV" is looked up
  // as "c".
  const int u = Unidades->findData(guardada.left(1).toLower());
  if (u < 0) return false;
  Unidades->setCurrentIndex(u);
  const QModelIndex i = modelo_->index(host);
  Directorios->setCurrentIndex(i);
  Directorios->scrollTo(i);
  return true;
}

}  // namespace tav::shell
