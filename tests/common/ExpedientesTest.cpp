// The record-number store: its rebuild from the pupils of this year and of the previous year of
// the same centre, and the record numbers it reads.
#include <gtest/gtest.h>

#include <QDir>
#include <tuple>

#include "Instalacion.h"
#include "common/Clipper.h"
#include "common/Expedientes.h"
#include "core/UserError.h"
#include "dbf/Mdx.h"

using namespace tav::common;

using tav::dbf::OpenMode;
using tav::dbf::Record;
using tav::dbf::Table;

namespace {

// Checks how the store of record numbers is calculated and rebuilt. The pupils of the current year
// and of the same centre's previous year give a next number and the free numbers below it; the
// rebuild writes both to EXPED, which the tests read back row by row. The fixture starts from the
// year 2026 of centre A in a temporary installation. Further cases cover a store that does not
// exist yet, a next number too long for its field and record numbers that are not whole.
const tav::dbf::TableDef& definicionExped() {
  // Loaded on the first call and kept for the whole run, so the reference returned into the list
  // stays valid.
  static const auto* tablas = new QVector<TableSchema>(loadTableSchemas());
  return findTable(*tablas, QStringLiteral("EXPED"), FolderKind::Data)->def;
}

struct Fila {
  QString exped;
  bool ultimo;
  bool operator==(const Fila&) const = default;
};
// GoogleTest finds this by the argument's namespace and shows a row such as {"6", true} as 6* when
// a comparison fails.
void PrintTo(const Fila& f, std::ostream* os) {
  *os << f.exped.toStdString() << (f.ultimo ? "*" : "");
}

// The store of the context's data folder in stored order, its index checked.
QVector<Fila> almacen(const ContextoPrincipal& p) {
  auto t = Table::open(QDir(p.PathDatos).filePath("EXPED"), {OpenMode::ReadOnly});
  EXPECT_EQ(t->index()->check(t->recordCount(), [&](std::uint32_t n) { return t->read(n).raw(); }),
            QString());
  QVector<Fila> out;
  // Record numbers start at 1. Deleted rows are passed over, so replaced rows do not count even if
  // they are still in the file.
  for (std::uint32_t n = 1; n <= t->recordCount(); ++n)
    if (!t->isDeleted(n))
      out << Fila{t->read(n).value("EXPED").toString(), t->read(n).value("ULTIMO").toBool()};
  return out;
}

// The current year 2026 of centre A, without pupils yet.
class Expedientes : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    p.Ano = 2026;
    // Tests that call cursoConAlumnos again for 2026 drop the folder it returns: they count on its
    // being this same one.
    p.PathDatos = cursoConAlumnos(2026, "A", {});
  }
};

// In the first case last year ends at 120 and this year holds 121, 122, 124 and 127: 123, 125 and
// 126 are free and 128 comes next.
TEST_F(Expedientes, RebuildsTheFreeNumbersBetweenLastYearsHighestAndThisYearsHighest) {
  const struct {
    const char* caso;
    QVector<std::tuple<int, const char*, QStringList>> otros;  // year, centre, pupils
    QStringList actuales;
    QVector<qint64> libres;
    qint64 siguiente;
  } casos[] = {
      {"previous year's highest 120",
       {{2025, "A", {"100", "120", "7"}}},
       {"121", "122", "124", "127"},
       {123, 125, 126},
       128},
      {"no previous year: from this year's lowest", {}, {"5", "7", "8"}, {6}, 9},
      {"another centre's previous year is ignored",
       {{2025, "B", {"1000"}}},
       {"5", "7", "8"},
       {6},
       9},
      {"an older year is not the previous one", {{2024, "A", {"50"}}}, {"5", "7", "8"}, {6}, 9},
      {"numbers compared as numbers",
       {{2025, "A", {"99", "200"}}},
       {"9", "150", "203", "10"},
       {201, 202},
       204},
      {"highest of this year as a number", {}, {"9", "10", "12"}, {11}, 13},
      {"at most 100 free numbers", {}, {"1", "500"}, {}, 501},
      {"no pupils this year", {{2025, "A", {"120"}}}, {}, {}, 121},
      {"no pupils at all", {}, {}, {}, 1},
      {"a previous year without pupils", {{2025, "A", {}}}, {"5", "8"}, {6, 7}, 9},
      {"last year's numbers are not offered again", {{2025, "A", {"200"}}}, {"150"}, {}, 201},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    tavtest::InstalacionTemporal otra;  // an installation of its own for each case
    // Hides the fixture's p, so the rest of the loop body works on this case's own installation.
    ContextoPrincipal& p = otra.p;
    p.Ano = 2026;
    for (const auto& [a, centro, alumnos] : c.otros) otra.cursoConAlumnos(a, centro, alumnos);
    p.PathDatos = otra.cursoConAlumnos(2026, "A", c.actuales);
    // A store with rows of an earlier state, replaced by the rebuild.
    Table::create(QDir(p.PathDatos).filePath("EXPED.DBF"), definicionExped());
    {
      auto t = Table::open(QDir(p.PathDatos).filePath("EXPED"), {OpenMode::Exclusive});
      for (const char* e : {"3", "4"}) {
        Record r = t->blank();
        r.setValue("EXPED", QLatin1String(e));
        r.setValue("ULTIMO", QLatin1String(e) == QLatin1String("4"));
        t->append(r);
      }
    }

    QVector<qint64> libres = c.libres;
    // Between 1 and 500 there are 498 free numbers, 2 to 499. The list stops after the first
    // hundred, 2 to 101, while the next number is still 501.
    if (QLatin1String(c.caso) == QLatin1String("at most 100 free numbers"))
      for (int n = 2; n <= 101; ++n) libres << n;
    const ExpedientesLibres e = CalculaExpedientesLibres(p);
    EXPECT_EQ(e.Libres, libres);
    EXPECT_EQ(e.Siguiente, c.siguiente);

    RehaceAlmacenExpedientes(p);
    // The next number is stored first, marked ULTIMO, and the free ones follow in ascending order.
    QVector<Fila> esperado{{QString::number(c.siguiente), true}};
    for (qint64 n : libres) esperado << Fila{QString::number(n), false};
    EXPECT_EQ(almacen(p), esperado);
  }
}

TEST_F(Expedientes, AMissingStoreIsCreatedByTheRebuild) {
  cursoConAlumnos(2026, "A", {"3", "5"});
  RehaceAlmacenExpedientes(p);
  EXPECT_EQ(almacen(p), (QVector<Fila>{{"6", true}, {"4", false}}));
}

// A pupil holding 999999 leaves no next number that fits: the rebuild says so and leaves the
// store as it was, rather than empty it or keep 1000000 cut to six digits.
TEST_F(Expedientes, ARebuildWhoseNextNumberWouldNotFitLeavesTheStoreAsItWas) {
  cursoConAlumnos(2026, "A", {"3"});
  RehaceAlmacenExpedientes(p);
  ASSERT_EQ(almacen(p), (QVector<Fila>{{"4", true}}));
  cursoConAlumnos(2026, "A", {"3", "999999"});
  EXPECT_THROW(RehaceAlmacenExpedientes(p), tav::core::UserError);
  EXPECT_EQ(almacen(p), (QVector<Fila>{{"4", true}}));
}

TEST_F(Expedientes, ARecordNumberThatIsNotAWholeNumberIsSkippedAndListed) {
  cursoConAlumnos(2025, "A", {"4", "X9"});  // last year's highest is 4
  cursoConAlumnos(2026, "A", {"3", "5", "7B", "8", " 12A"});
  const ExpedientesLibres e = RehaceAlmacenExpedientes(p);
  // This year's numbers are listed before last year's, and without the blank in front of 12A.
  EXPECT_EQ(e.Omitidos, (QStringList{"7B", "12A", "X9"}));
  EXPECT_EQ(AvisoExpedientesOmitidos(e.Omitidos),
            "Se omiten estos nº de expediente, que no son números enteros: 7B, 12A, X9");
  EXPECT_EQ(AvisoExpedientesOmitidos({}), "");
  // Above last year's 4, only 5 and 8 are taken, so 6 and 7 are free and 9 comes next. The skipped
  // 7B does not use up the 7.
  EXPECT_EQ(almacen(p), (QVector<Fila>{{"9", true}, {"6", false}, {"7", false}}));
  QStringList omitidos;
  EXPECT_EQ(ExpedientesDeAlumnos(QDir(p.PathDatos).filePath("ALUMNOS"), &omitidos),
            (std::set<qint64>{3, 5, 8}));
  EXPECT_EQ(omitidos, (QStringList{"7B", "12A"}));
}

// Three outcomes are kept apart: a number, once blanks and leading zeros are dropped; no value for
// a blank text; and an exception for anything else, a sign or an inner blank included.
TEST(NumeroExpediente, ReadsWholeNumbersOnly) {
  EXPECT_EQ(NumeroExpediente("10"), 10);
  EXPECT_EQ(NumeroExpediente(" 0042 "), 42);
  EXPECT_EQ(NumeroExpediente("   "), std::nullopt);
  for (const char* malo : {"1.5", "-3", "12A", "1 2"})
    EXPECT_THROW(NumeroExpediente(malo), Clipper::ConvertError) << malo;
}

}  // namespace
