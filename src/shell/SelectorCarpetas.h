#pragma once
// A drive selector over a folder list, as the school-years forms show them. The drives are the
// drive folders of the installation root (drive X is <root>/x); the folders shown are folders
// only. Folders are given and taken as stored Windows paths ("C:\TAV\C2026").
#include <QString>
#include <QWidget>

#include "core/Paths.h"

class QComboBox;
class QFileSystemModel;
class QTreeView;

namespace tav::shell {

class SelectorCarpetas : public QWidget {
  Q_OBJECT
 public:
  explicit SelectorCarpetas(const tav::core::InstallRoot& raiz, QWidget* parent = nullptr);

  // The folder the list stands on, as a stored path; the drive's root when none is chosen.
  QString carpetaActual() const;
  // Moves the list to a stored folder (its drive first); false when it does not exist.
  bool irA(const QString& rutaGuardada);

  QComboBox* Unidades;
  QTreeView* Directorios;

 signals:
  // The list moved to another folder.
  void carpetaCambiada(const QString& rutaGuardada);
  // A folder was double-clicked.
  void carpetaActivada(const QString& rutaGuardada);

 private:
  void elegirUnidad(int index);
  QString unidadHost() const;

  tav::core::InstallRoot raiz_;
  QFileSystemModel* modelo_;
};

}  // namespace tav::shell
