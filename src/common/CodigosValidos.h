#pragma once
// The check every code typed into a key field goes through (departments, non-teaching staff,
// staff categories, specialities and posts, subjects): only upper-case letters, digits and the
// four signs "_&$%" after trimming, then a look-up through a second, read-only cursor on the
// saved rows of the same table. Both steps throw tav::data::ValidationError with the Spanish
// text to show, so a field's onValidate can call them and the value is not taken.
#include <QString>

namespace tav::data {
class TableDataset;
}

namespace tav::common {

// The characters a code may be made of.
inline const QString kCaracteresCodigo = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890_&$%");

// Trims the code and refuses its first character outside kCaracteresCodigo with
// "CARÁCTER NO VÁLIDO EN EL CÓDIGO   (" + character + ")". Lower-case letters and inner blanks
// are refused; an empty code passes (the field's required flag deals with it).
void CompruebaCaracteresCodigo(const QString& codigo);

// Both steps for a code typed into `campo` of the open dataset `tabla`: the characters, then the
// trimmed code looked up among the saved rows of the same table (valueStoredInOtherRow). A saved
// row holding it, the row being edited included (with its saved value), refuses it with
// `mensajeDuplicado`.
void CompruebaCodigoNuevo(const tav::data::TableDataset& tabla, const QString& campo,
                          const QString& codigo, const QString& mensajeDuplicado);

}  // namespace tav::common
