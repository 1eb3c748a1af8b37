/*
 * Gives the import form one fixed folder, mapped to a host path at each call, so it adds no panel
 * of its own.
 */
#include "staff/TImportarProf3.h"

#include "common/ContextoPrincipal.h"

namespace tav::staff {

TImportarProf3::TImportarProf3(common::ContextoPrincipal& principal, QWidget* parent)
    : TImportarProfBase(principal, EdicionHorvanta::Nueva, parent) {
  setObjectName(QStringLiteral("ImportarProf3"));
  TerminaPaneles();
}

QString TImportarProf3::Carpeta() const { return Principal.Raiz.hostPath(kCarpetaTTemp); }

}  // namespace tav::staff
