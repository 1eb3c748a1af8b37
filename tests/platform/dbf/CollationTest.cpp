/*
 * Checks how Collation orders text for several ldid values, from two sides. The order cases encode
 * words in the ldid's code page, pad them as fixed-width keys and compare each word with its
 * neighbour in a list written in ascending order. The other tests look at the weights themselves:
 * each table has to use all 256 weights, and the compiled tables have to agree with text files
 * read from the source tree.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "BuildFolders.h"
#include "core/CodePage.h"
#include "dbf/Collation.h"
#include "dbf/Types.h"

using namespace tav::dbf;

namespace {

QByteArray enc(std::uint8_t ldid, const QString& s) {
  // The same letter can be a different byte under another ldid: Ñ is 0xD1 in Windows-1252 but 0xA5
  // in cp850 and cp437.
  return tav::core::encode(codePageForLdid(ldid), s);
}

int compare(std::uint8_t ldid, const QString& a, const QString& b) {
  // Blanks fill both keys to the 12 bytes compared, so MUÑOZ against MUÑOZA is decided by a blank
  // against A. Bytes past the twelfth would be ignored, so case words must fit in 12.
  const QByteArray x = enc(ldid, a).leftJustified(12, ' '), y = enc(ldid, b).leftJustified(12, ' ');
  return Collation::forLdid(ldid).compare(x.constData(), y.constData(), 12);
}

struct OrderCase {
  std::uint8_t ldid;
  QStringList ascending;
};

// Without this gtest dumps the raw bytes of the case, padding included, which reads
// uninitialised memory and tells a reader nothing.
void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << "ldid 0x" << std::hex << int(c.ldid) << std::dec << ": "
      << c.ascending.join(QStringLiteral(" < ")).toStdString();
}

class CollationOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(CollationOrder, SortsAsListed) {
  const OrderCase& c = GetParam();
  // Only neighbours are compared: a list of five words gives four pairs, and a list of one checks
  // nothing.
  for (int i = 0; i + 1 < c.ascending.size(); ++i) {
    EXPECT_LT(compare(c.ldid, c.ascending[i], c.ascending[i + 1]), 0)
        << std::hex << int(c.ldid) << ": " << c.ascending[i].toStdString() << " < "
        << c.ascending[i + 1].toStdString();
    // The swapped call must change sign, which a comparison that answers "less" both ways would
    // fail.
    EXPECT_GT(compare(c.ldid, c.ascending[i + 1], c.ascending[i]), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, CollationOrder,
    ::testing::Values(
        // Spanish and Western European ANSI: Ñ beside N, accents beside their letter, lower first.
        OrderCase{0x59, {"PENA", "PEÑA", "PEREZ"}},
        OrderCase{0x59, {"alvarez", "ALONSO", "Ávila", "BAEZ"}},
        OrderCase{0x59, {"a", "A", "á", "Á", "à", "À", "â", "Â", "ä", "Ä", "b"}},
        OrderCase{0x59, {"n", "N", "ñ", "Ñ", "o", "O", "ó", "Ó", "p"}},
        OrderCase{0x59, {"e", "E", "é", "É", "f"}},
        OrderCase{0x59, {"u", "U", "ú", "Ú", "ü", "Ü", "v"}},
        OrderCase{0x59, {" ", "!", "-", "¿", "0", "9", "a"}},
        OrderCase{0x59, {"MUÑOZ", "MUÑOZA", "MURILLO"}}, OrderCase{0x58, {"PENA", "PEÑA", "PEREZ"}},
        // Plain byte order.
        OrderCase{0x57, {"ALONSO", "PENA", "PEREZ", "PEÑA", "alvarez"}},
        OrderCase{0x00, {"0test3", "ZETA", "test1", "test2"}},
        OrderCase{0x1B, {"A", "Z", "a", "Ñ"}},
        // DOS Spanish cp850: letters grouped as in ANSI, punctuation after the letters.
        OrderCase{0x14, {"PENA", "PEÑA", "PEREZ"}},
        OrderCase{0x14, {"0", "a", "A", "á", "Á", "z", "Z", "!", "-"}},
        // DOS Spanish cp437: all upper case first (with its accented upper forms), then lower.
        OrderCase{0x18, {"PENA", "PEÑA", "PEREZ"}},
        OrderCase{0x18, {"0", "A", "N", "Ñ", "O", "Z", "a", "á", "n", "ñ", "z", "!"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Collation, EveryTableIsAPermutationSoEqualityIsByteEquality) {
  for (std::uint8_t ldid : {0x14, 0x18, 0x57, 0x58, 0x59, 0x00, 0x42}) {
    const Collation c = Collation::forLdid(ldid);
    bool seen[256] = {};
    // With 256 bytes and 256 weights, two bytes sharing a weight would leave another weight
    // unseen. The weight is used as an index, so it must stay within 0 to 255.
    for (int b = 0; b < 256; ++b) seen[c.weight(static_cast<unsigned char>(b))] = true;
    for (int w = 0; w < 256; ++w) EXPECT_TRUE(seen[w]) << std::hex << int(ldid) << " weight " << w;
  }
  EXPECT_TRUE(Collation::forLdid(0x57).isByteOrder());
  EXPECT_TRUE(Collation::forLdid(0x42).isByteOrder());
  EXPECT_FALSE(Collation::forLdid(0x59).isByteOrder());
}

// The compiled tables must be the ones in the reviewed text files.
TEST(Collation, CompiledTablesMatchTheDataFiles) {
  for (std::uint8_t ldid : {0x14, 0x18, 0x59}) {
    // Two lowercase hex digits, zero padded: 0x59 reads ldid59.txt.
    const QString name = QStringLiteral("ldid%1.txt").arg(ldid, 2, 16, QLatin1Char('0'));
    QFile f(tavtest::sourceDir() + "/src/platform/dbf/collation/" + name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    int weight = 0;
    const Collation c = Collation::forLdid(ldid);
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QByteArray line = raw.trimmed();
      if (line.isEmpty() || line.startsWith('#')) continue;
      bool ok = false;
      // Only the first word of a line is read, as a hex byte; the rest is free text.
      const int byte = line.split(' ').first().toInt(&ok, 16);
      ASSERT_TRUE(ok);
      // A byte's weight is its position among the data lines, counted from 0; blank and # lines
      // don't advance it.
      EXPECT_EQ(c.weight(static_cast<unsigned char>(byte)), weight)
          << std::hex << int(ldid) << " byte " << byte;
      ++weight;
    }
    // A file cut short would match on every line it has, so the count is checked too.
    EXPECT_EQ(weight, 256);
  }
}

}  // namespace
