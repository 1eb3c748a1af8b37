#pragma once
// Import of the timetables of the older editions of Horvanta, from the EXPORT folder the user
// chooses ("Prof.Dbf", "NomAsg.Dbf", "Soluc.Dbf").
#include "staff/TImportarProfBase.h"

class QFileSystemModel;
class QTreeView;

namespace tav::staff {

class TImportarProf2 : public TImportarProfBase {
  Q_OBJECT
 public:
  explicit TImportarProf2(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  QString Carpeta() const override { return Carpeta_; }
  // The folder list's current folder changed (a host path).
  void DirectoriosChange(const QString& carpeta);

  QTreeView* Directorios;

 private:
  QFileSystemModel* Modelo_;
  QString Carpeta_;
};

}  // namespace tav::staff
