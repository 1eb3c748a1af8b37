/*
 * Sets up the shared name-list form for publishers by passing its texts and names to the base,
 * which does the work.
 */
#include "services/TEditorialesForm.h"

namespace tav::services {

TEditorialesForm::TEditorialesForm(common::ContextoPrincipal& principal, QWidget* parent)
    : ListaNombresForm(principal, parent, QStringLiteral("Editoriales"), QStringLiteral("EDITORIA"),
                       QStringLiteral("EDITORIAL"), QStringLiteral("Editorial"), true) {
  setObjectName(QStringLiteral("EditorialesForm"));
}

}  // namespace tav::services
