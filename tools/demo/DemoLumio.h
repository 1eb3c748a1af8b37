#pragma once
// The demonstration school's mark-sheet companion: grade keys for every level in NotScan, the
// companion's settings, and the scanned pages of one filled-in grades sheet left where the
// scanner window leaves them ("c:\TTEMP\hoja%d.bmp"), so that a grades reading can be tried
// without a scanner:
//
//   1. a pass for the verb, as Tav32 would leave it in the workstation folder (valid 5 minutes):
//        T=$(python3 -c 'import os;print(os.urandom(32).hex())')
//        B="import hashlib;print(hashlib.blake2b(bytes.fromhex('$T'),digest_size=16).hexdigest())"
//        N=LUMIO-$(python3 -c "$B").TST
//        D=$(date -u +%Y-%m-%dT%H:%M:%SZ)
//        (umask 077; printf 'TESTIGO LUMIO32P 1\n%s\nNotasLeer\nSUPERVISOR\n%s\n' $T $D >ROOT/c/TAV32P/$N)
//   2. Lumio32p NotasLeer $N --root ROOT
//      confirm the data folder, choose evaluation 1 and a date: the grades of the sheet are
//      written into ALUMNOT of that evaluation, and the lines kept out are listed.
#include <QString>

namespace tav::core {
class InstallRoot;
}

namespace tav::demo {

// Makes NotScan in the data folder `datos` (the keys of NOTAS), writes LUMIO.INI in the
// workstation folder `terminal` when there is none, and the pages of the grades sheet of the
// first group of 1st of ESO, filled in with the grades N1 of each pupil's subjects, scanned at
// 200 dpi. Returns the number of pages written. Runs after the pupils and their subjects exist.
int EscribirLumioDemo(const core::InstallRoot& raiz, const QString& terminal, const QString& datos);

}  // namespace tav::demo
