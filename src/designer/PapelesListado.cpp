/*
 * Holds the paper sizes a listing can ask for, in millimetres, in a fixed table whose positions
 * are the codes stored with the listings. Papel turns a code into its entry, and NombresPapeles
 * gives the names in the same order, so a place in that list is also a code.
 */
#include "PapelesListado.h"

#include <array>

namespace tav::designer {

namespace {

const std::array<PapelListado, 28>& Papeles() {
  // Moving or inserting an entry would change the paper of listings already stored: A4 has to stay
  // at 9, the default SizePag. "Personalizado" has no measures here because Pagina() takes them
  // from the listing.
  static const std::array<PapelListado, 28> papeles = {{
      {QStringLiteral("Por defecto"), 0, 0},
      {QStringLiteral("Carta"), 215.9, 279.4},
      {QStringLiteral("Carta pequeña"), 215.9, 279.4},
      {QStringLiteral("Tabloide"), 279.4, 431.8},
      {QStringLiteral("Ledger"), 431.8, 279.4},
      {QStringLiteral("Legal"), 215.9, 355.6},
      {QStringLiteral("Statement"), 139.7, 215.9},
      {QStringLiteral("Ejecutivo"), 184.2, 266.7},
      {QStringLiteral("A3"), 297, 420},
      {QStringLiteral("A4"), 210, 297},
      {QStringLiteral("A4 pequeño"), 210, 297},
      {QStringLiteral("A5"), 148, 210},
      {QStringLiteral("B4"), 250, 354},
      {QStringLiteral("B5"), 182, 257},
      {QStringLiteral("Folio"), 215.9, 330.2},
      {QStringLiteral("Cuarto"), 215, 275},
      {QStringLiteral("10x14"), 254, 355.6},
      {QStringLiteral("11x17"), 279.4, 431.8},
      {QStringLiteral("Nota"), 215.9, 279.4},
      {QStringLiteral("Sobre 9"), 98.4, 225.4},
      {QStringLiteral("Sobre 10"), 104.8, 241.3},
      {QStringLiteral("Sobre 11"), 114.3, 263.5},
      {QStringLiteral("Sobre 12"), 120.7, 279.4},
      {QStringLiteral("Sobre 14"), 127, 292.1},
      {QStringLiteral("Hoja C"), 431.8, 558.8},
      {QStringLiteral("Hoja D"), 558.8, 863.6},
      {QStringLiteral("Hoja E"), 863.6, 1117.6},
      {QStringLiteral("Personalizado"), 0, 0},
  }};
  return papeles;
}

}  // namespace

const PapelListado& Papel(int codigo) {
  // An unknown code gives A4, so the reference returned is valid for any number.
  if (codigo < 0 || codigo >= int(Papeles().size())) return Papeles()[kPapelA4];
  return Papeles()[size_t(codigo)];
}

QStringList NombresPapeles() {
  QStringList out;
  for (const auto& p : Papeles()) out << p.Nombre;
  return out;
}

}  // namespace tav::designer
