#pragma once
// The families' web access codes of the demonstration school, given as the office gives them:
// through the codes form's own routine, random and unguessable, so that the web export has
// pupils to publish.
#include <QString>

#include "core/Paths.h"

namespace tav::demo {

// Gives a code to each parent and family member of every pupil of the data folder `carpeta`
// who has none. Returns the pupils walked.
int DarClavesWebDemo(const core::InstallRoot& raiz, const QString& terminal, const QString& carpeta,
                     int ano, const QString& idCentro);

}  // namespace tav::demo
