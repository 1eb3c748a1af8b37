#pragma once
// Import of the timetables of the newer editions of Horvanta, from the fixed folder C:\TTEMP
// ("Proft.Dbf", "AsigNomt.Dbf", "Soluc.Dbf"), mapped below the installation root.
#include "staff/TImportarProfBase.h"

namespace tav::staff {

class TImportarProf3 : public TImportarProfBase {
  Q_OBJECT
 public:
  explicit TImportarProf3(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  QString Carpeta() const override;
};

}  // namespace tav::staff
