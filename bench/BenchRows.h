/*
 * Builds rows of made-up people in memory, drawing everything for one row from a single generator
 * before going on to the next. Because all values share that one stream, adding a draw, reordering
 * draws or changing the length of a list alters the rows that follow. Figures taken before and
 * after such a change measure different data.
 */
#pragma once
// The rows every benchmark writes: the same data for our engine and for each peer, so that the
// figures compare like with like. Generated from a fixed seed.
#include <QByteArray>
#include <QDate>
#include <QVector>
#include <cstdint>
#include <random>

namespace tav::bench {

struct BenchRow {
  QByteArray name;  // cp1252, at most 30 bytes ("MUÑOZ GARCÍA, JOSÉ 01234")
  int number = 0;   // 0..999999, fits N(6)
  QDate date;       // 1950..2024
  QByteArray city;  // cp1252, at most 20 bytes
};

// Text is produced directly in cp1252 so the peers and our engine store identical bytes.
inline QVector<BenchRow> makeRows(int count, std::uint32_t seed = 20240901) {
  // A literal is split after an escape when the next letter is also a hex digit: unsplit, the end
  // of GARCÍA would be read as the single escape \xCDA. The same applies before C, D and E in
  // these lists.
  static const char* const kSurnames[] = {
      "GARC\xCD"
      "A",
      "FERN\xC1NDEZ",
      "GONZ\xC1LEZ",
      "RODR\xCDGUEZ",
      "L\xD3PEZ",
      "MART\xCDNEZ",
      "S\xC1NCHEZ",
      "P\xC9REZ",
      "G\xD3MEZ",
      "MU\xD1OZ",
      "ALONSO",
      "ROMERO",
      "NAVARRO",
      "TORRES",
      "DOM\xCDNGUEZ",
      "V\xC1ZQUEZ",
      "RAM\xCDREZ",
      "GIL",
      "SERRANO",
      "BLANCO",
      "MOLINA",
      "MORALES",
      "SU\xC1REZ",
      "ORTEGA",
      "DELGADO",
      "CASTRO",
      "ORTIZ",
      "RUBIO",
      "MAR\xCDN",
      "SANZ",
      "NU\xD1"
      "EZ",
      "IGLESIAS",
      "MEDINA",
      "GARRIDO",
      "CORT\xC9S",
      "CASTILLO",
      "SANTOS",
      "LOZANO",
      "GUERRERO",
      "CANO"};
  static const char* const kGiven[] = {"JOS\xC9",
                                       "MAR\xCD"
                                       "A",
                                       "ANTONIO",
                                       "CARMEN",
                                       "MANUEL",
                                       "LUC\xCD"
                                       "A",
                                       "JES\xDAS",
                                       "ELENA",
                                       "\xC1NGEL",
                                       "PILAR",
                                       "RA\xDAL",
                                       "ROC\xCDO",
                                       "IV\xC1N",
                                       "SOF\xCD"
                                       "A",
                                       "\xD3SCAR",
                                       "IN\xC9S",
                                       "ADRI\xC1N",
                                       "NURIA",
                                       "V\xCD"
                                       "CTOR",
                                       "BEL\xC9N"};
  static const char* const kCities[] = {"M\xC1LAGA",
                                        "C\xD3RDOBA",
                                        "LE\xD3N",
                                        "MADRID",
                                        "SEVILLA",
                                        "VALENCIA",
                                        "ZARAGOZA",
                                        "A CORU\xD1"
                                        "A",
                                        "C\xC1"
                                        "DIZ",
                                        "JA\xC9N",
                                        "\xC1VILA",
                                        "LOGRO\xD1O",
                                        "BILBAO",
                                        "OVIEDO",
                                        "GIJ\xD3N",
                                        "BADAJOZ"};
  // The list must stay a reference to the array: as a pointer, sizeof would no longer give the
  // number of entries. With the 16 cities, a draw of 35 gives index 3, MADRID.
  auto pick = [](std::mt19937& g, const auto& list) {
    return list[g() % (sizeof(list) / sizeof(list[0]))];
  };
  std::mt19937 gen(seed);
  QVector<BenchRow> rows;
  rows.reserve(count);
  const QDate base(1950, 1, 1);
  for (int i = 0; i < count; ++i) {
    BenchRow r;
    // The number is padded to five digits, so 42 becomes 00042.
    r.name = QByteArray(pick(gen, kSurnames)) + ' ' + pick(gen, kSurnames) + ", " +
             pick(gen, kGiven) + ' ' +
             QByteArray::number(int(gen() % 100000)).rightJustified(5, '0');
    // Two nine-letter surnames with ANTONIO make 9+1+9+2+7+1+5 = 34 bytes, so the last four digits
    // are cut and names can't be relied on as unique keys. At one byte per letter, the cut can't
    // split a letter.
    r.name.truncate(30);
    r.number = int(gen() % 1000000);
    // The largest offset, 27392, lands on 30 December 2024.
    r.date = base.addDays(gen() % 27393);  // up to the end of 2024
    r.city = pick(gen, kCities);
    rows.push_back(std::move(r));
  }
  return rows;
}

}  // namespace tav::bench
