/*
 * Sets up the inherited ListaNombresForm with the title, table and field names of the supplier
 * list; the behaviour comes from that base class.
 */
#include "services/TProveedoresForm.h"

namespace tav::services {

TProveedoresForm::TProveedoresForm(common::ContextoPrincipal& principal, QWidget* parent)
    : ListaNombresForm(principal, parent, QStringLiteral("Proveedores Material Escolar"), QStringLiteral("PROVEED"),
                       QStringLiteral("PROVEEDOR"), QStringLiteral("PROVEEDOR"), false) {
  setObjectName(QStringLiteral("ProveedoresForm"));
}

}  // namespace tav::services
