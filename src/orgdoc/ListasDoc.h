#pragma once
// The comma lists of DOC.INI as the pages read them: "ESO1, ESO2" stands for two level codes.
#include <QString>
#include <QStringList>

namespace tav::orgdoc {

// Splits a comma list: the text without the blanks around it; while it holds a comma, the text
// before the first comma is an item (as it stands) and the rest, without the blanks around it,
// goes on; what remains at the end is the last item when it is not empty. Items between two
// commas may be empty ("A,,B").
QStringList CadenaToStringList(const QString& texto);

// A value taken "split or whole": its split list when it holds a comma, otherwise a list with
// the one value without the blanks around it (possibly the empty code).
QStringList PartidaOEntera(const QString& valor);

}  // namespace tav::orgdoc
