#pragma once
// Fares made from the two sales catalogues: one fare of concept 5 ("Libros") per textbook of
// LIBROS with a title, one of concept 7 ("Mat. Escolar") per article of MESCOLAR with a
// description; code = the item number, key CC = concept + number. Fares that already exist are
// never touched, so incorporating twice adds nothing. A fare code holds four characters: items
// numbered above 9999 are not incorporated, and are named so the office can renumber them.
#include <QString>
#include <QStringList>

namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data

namespace tav::services {

struct Incorporacion {
  int anadidas = 0;
  QStringList rechazadas;  // "12345 TITULO" of each item whose number does not fit
};

// Appends the missing fares through `tarifas` (the fares form's table, so that its posting rules
// run) from the catalogue of `concepto` (5 textbooks, 7 material).
Incorporacion IncorporaCatalogo(const data::Databases& bases, data::TableDataset& tarifas,
                                int concepto);

// The message that names the refused items; empty when none was refused.
QString MensajeRechazadas(const Incorporacion& r);

}  // namespace tav::services
