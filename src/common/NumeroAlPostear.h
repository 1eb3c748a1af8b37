#pragma once
// Running numbers (register entries, visits) given when a new row is written, not when it starts.
// A number read as "highest + 1" when the row starts is only a proposal: two workstations that
// start a row at the same time see the same highest. The number is therefore checked again, and
// if need be replaced, under a lock file beside the table, held from the moment the table is read
// until the row is in it.
#include <QString>

namespace tav::data {
class TableDataset;
}

namespace tav::common {

// The highest whole number stored in `campo` of the table at `tabla` (live rows; blank values
// skipped) plus one; 1 for a table without numbers. Read from the file itself, so that rows other
// workstations appended a moment ago count.
qint64 NumeroSiguiente(const QString& tabla, const QString& campo);

// The lock file that guards the numbering of the table at `tabla`: <TABLA>.LCK beside it.
QString BloqueoNumeracion(const QString& tabla);

// From now on every new row `ds` writes gets its number in `campo` as it is written: under the lock
// file `bloqueo` (BloqueoNumeracion of the table when empty; waiting up to `esperaMs`, then refusing
// the post with "El número se está asignando en otro puesto. Inténtelo de nuevo."), the number the
// row carries is kept when it is set and no saved row holds it (a number typed by hand to fill a
// gap), and otherwise becomes NumeroSiguiente. The lock is released once the row is written or
// dropped. Rows being edited keep their number as typed. Earlier beforeWrite, afterPost and
// afterCancel handlers of `ds` still run; set later ones by chaining too. With `campoSerie`, each
// value of that field has its own series of numbers: only the saved rows with the new row's value
// count.
void NumeraAlPostear(data::TableDataset& ds, const QString& campo, const QString& bloqueo = {},
                     int esperaMs = 10000, const QString& campoSerie = {});

}  // namespace tav::common
