/*
 * Checks how PrepararNotScan builds and keeps the NotScan table, which has one row per level of
 * NIVELES with that level's NOTAS codes, split by kind into three fields. A test writes levels and
 * codes through the fixture, calls PrepararNotScan on the data folder and compares what claves
 * reads back. Further calls on an existing table check that rows already stored survive.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "Instalacion.h"
#include "core/Paths.h"
#include "data/Rows.h"
#include "reader/NotScan.h"

using namespace tav::reader;

namespace {

class NotScanTest : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    create(QStringLiteral("NIVELES"));
    create(QStringLiteral("NOTAS"));
  }
  void nivel(const QString& codigo) { row(QStringLiteral("NIVELES"), {{"NIVELES", codigo}}); }
  // The codes of `codigos`, one NOTAS row each, of level `nivel` and grade kind `tipo`.
  void notas(const QString& nivel, QChar tipo, const QString& codigos) {
    // Rows are written in the order of the string, which is therefore the order expected back. For
    // ESO, kind 1, the codes "12" give the full keys ESO11 and ESO12.
    for (const QChar c : codigos)
      row(QStringLiteral("NOTAS"), {{"NIVEL", nivel},
                                    {"TIPO", QString(tipo)},
                                    {"CLAVE", QString(c)},
                                    {"NIVTIP", nivel + tipo},
                                    {"NIVTIPCLAV", nivel + tipo + c}});
  }
  QString rutaNotScan() const { return tav::core::findFileNoCase(path(QStringLiteral("NotScan"))); }
  // Level -> "NOTA1|NOTA2|NOTA3", read through the NIVEL index.
  QMap<QString, QString> claves() const {
    QMap<QString, QString> out;
    // Declared before the table so that it is destroyed after it.
    tav::data::Databases bases;
    auto t = tav::data::openTable(bases, p.PathDatos, QStringLiteral("NotScan"),
                                  QStringLiteral("NIVEL"));
    // The map is keyed by level, so two rows of one level would show as a single entry holding the
    // later row.
    for (bool hay = t->first(); hay; hay = t->next())
      out[tav::data::text(*t, "NIVEL")] = tav::data::text(*t, "NOTA1") + "|" +
                                          tav::data::text(*t, "NOTA2") + "|" +
                                          tav::data::text(*t, "NOTA3");
    return out;
  }
};

}  // namespace

TEST_F(NotScanTest, CadaNivelRecibeSusCodigosEnElOrdenDeNotasHastaTreinta) {
  nivel(QStringLiteral("ESO"));
  nivel(QStringLiteral("BACH"));
  nivel(QStringLiteral("PRI"));  // no codes: an empty row all the same
  notas(QStringLiteral("ESO"), '1', QStringLiteral("0123456789N"));
  // Not in alphabetical order, so sorted codes would fail the comparison.
  notas(QStringLiteral("ESO"), '2', QStringLiteral("SBN"));
  // 35 codes, 26 capitals and 9 small letters; the first 30 are kept, which cuts the list after
  // "abcd".
  notas(QStringLiteral("BACH"), '1', QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghi"));
  notas(QStringLiteral("BACH"), '3', QStringLiteral("xy"));
  PrepararNotScan(p.PathDatos);
  const auto c = claves();
  EXPECT_EQ(c.value("ESO"), QStringLiteral("0123456789N|SBN|"));
  EXPECT_EQ(c.value("BACH"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcd||xy"));
  EXPECT_EQ(c.value("PRI"), QStringLiteral("||"));
  EXPECT_EQ(c.size(), 3);
}

TEST_F(NotScanTest, UnNivelNuevoSeAnadeYLosGuardadosNoCambian) {
  nivel(QStringLiteral("ESO"));
  notas(QStringLiteral("ESO"), '1', QStringLiteral("123"));
  PrepararNotScan(p.PathDatos);
  {
    // Record 1 is ESO, the one level stored so far. The block ends before the next
    // PrepararNotScan, so this handle is gone by then.
    auto t = tav::dbf::Table::open(rutaNotScan());
    auto r = t->read(1);
    t->lockRecord(1);
    r.setValue(QStringLiteral("NOTA1"), QStringLiteral("XYZ"));  // the school's own keys
    t->update(r);
    t->unlockRecord(1);
  }
  // A code added later must not reach a stored row: ESO stays XYZ, neither 1234 nor XYZ4.
  notas(QStringLiteral("ESO"), '1', QStringLiteral("4"));
  nivel(QStringLiteral("BACH"));
  notas(QStringLiteral("BACH"), '1', QStringLiteral("AB"));
  PrepararNotScan(p.PathDatos);
  const auto c = claves();
  EXPECT_EQ(c.value("ESO"), QStringLiteral("XYZ||"));
  EXPECT_EQ(c.value("BACH"), QStringLiteral("AB||"));
  EXPECT_EQ(c.size(), 2);
}

// Losing the index must not cost the school its keys: the index is made again from the rows.
TEST_F(NotScanTest, SinSuIndiceSeReconstruyeElIndiceYSeGuardanLasFilas) {
  nivel(QStringLiteral("ESO"));
  notas(QStringLiteral("ESO"), '1', QStringLiteral("123"));
  PrepararNotScan(p.PathDatos);
  {
    auto t = tav::dbf::Table::open(rutaNotScan());
    auto r = t->read(1);
    t->lockRecord(1);
    // NOTAS has no kind 2 codes here, so a table filled afresh would give "123||" and lose this
    // value.
    r.setValue(QStringLiteral("NOTA2"), QStringLiteral("PROPIAS"));
    t->update(r);
    t->unlockRecord(1);
  }
  const QString dbf = rutaNotScan();
  // The index has the table's base name: the four characters of the extension are replaced.
  const QString mdx = tav::core::findFileNoCase(dbf.left(dbf.size() - 4) + ".mdx");
  // Without an index to begin with, removing it would prove nothing.
  ASSERT_FALSE(mdx.isEmpty());
  ASSERT_TRUE(QFile::remove(mdx));
  PrepararNotScan(p.PathDatos);
  EXPECT_FALSE(tav::core::findFileNoCase(dbf.left(dbf.size() - 4) + ".mdx").isEmpty());
  EXPECT_EQ(claves().value("ESO"), QStringLiteral("123|PROPIAS|"));
}

TEST_F(NotScanTest, UnaTablaIlegibleSeHaceDeNuevoYSeRellena) {
  nivel(QStringLiteral("ESO"));
  notas(QStringLiteral("ESO"), '1', QStringLiteral("12"));
  {
    // Plain text stands where the table should be; the block closes the file, so the text is on
    // disk before the call.
    QFile f(path(QStringLiteral("NotScan")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("esto no es una tabla");
  }
  PrepararNotScan(p.PathDatos);
  EXPECT_EQ(claves().value("ESO"), QStringLiteral("12||"));
}
