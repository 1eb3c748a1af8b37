#pragma once
// The listings and statistics of the summary: each prepared as the program prepares it (the
// subsystem's own count where there is one, a form left unshown only where the count lives in
// it) and laid out by the program's report runner (common::GeneraInforme) over the demo year.
#include <QString>

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::resumen {

// Runs every listing of the set on the installation `Principal` points at and returns, for each,
// its name, its page count and the text items of each page with their position; an error or a
// message box is written in its place. The scratch tables of the workstation folder are
// rewritten on the way, as the program does.
QString ResumenInformes(common::ContextoPrincipal& Principal);

// The pages of the template `plantilla` of the program folder, laid out now, as text.
QString TextoInforme(const common::ContextoPrincipal& Principal, const QString& plantilla);

}  // namespace tav::resumen
