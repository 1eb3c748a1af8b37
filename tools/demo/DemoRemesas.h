#pragma once
// The demonstration school's billing: its remittance settings (the school as presenter and
// ordering party of the bank file) and, over the fares, payers and billing lines the pupils
// already have, the bank remittances of September, October and November, as the office makes
// them month by month.
#include <QString>

namespace tav::demo {

// Writes REM_DAT in the data folder `carpeta` (when empty) and remits the three months, the
// bank file left as "TAV32n19.TXT" in the data folder and the last listing in the workstation
// folder `terminal`. Must run after the billing lines exist. Returns the payers charged in all.
int EscribirRemesasDemo(const QString& carpeta, const QString& terminal, int ano);

}  // namespace tav::demo
