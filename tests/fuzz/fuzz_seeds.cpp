// Writes the generated seed files of the three fuzz targets:
//   dbf_fuzz_seeds OUT   ->  OUT/dbf/*.dbf, OUT/dbt/*.dbt, OUT/mdx/*.mdx
#include <QCoreApplication>
#include <cstdio>

#include "FuzzTarget.h"
#include "dbf/Mdx.h"

using namespace tav;

namespace {

// A table of every level-IV type, blank and filled values, one record deleted.
void makeAllTypes(const QString& path) {
  dbf::TableDef def;
  def.fields = {dbf::FieldDef::C("TEXTO", 20),
                dbf::FieldDef::N("IMPORTE", 9, 2),
                {"RATIO", dbf::FieldType::Float, 10, 4},
                dbf::FieldDef::L("ACTIVO"),
                dbf::FieldDef::D("ALTA"),
                dbf::FieldDef::M("OBS")};
  dbf::Table::create(path, def);
  auto t = dbf::Table::open(path, {dbf::OpenMode::Exclusive});
  dbf::Record blank = t->blank();
  t->append(blank);
  dbf::Record r = t->blank();
  r.setValue(0, QStringLiteral("Año académico"));
  r.setValue(1, -1234.5);
  r.setValue(2, 0.125);
  r.setValue(3, true);
  r.setValue(4, QDate(2024, 2, 29));
  r.setValue(5, QStringLiteral("Observación"));
  t->append(r);
  t->setDeleted(1, true);
}

// A level-7 table: a long field name and a long integer.
void makeLevel7(const QString& path) {
  dbf::TableDef def;
  def.fields = {dbf::FieldDef::C("NOMBRE_COMPLETO", 24), {"NUMERO", dbf::FieldType::Long, 4, 0}};
  dbf::Table::create(path, def);
  auto t = dbf::Table::open(path, {dbf::OpenMode::Exclusive});
  dbf::Record r = t->blank();
  r.setValue(0, QStringLiteral("Peña"));
  r.setValue(1, -7);
  t->append(r);
}

// A dBASE III memo file for the memo table's pointers (blocks 1, 2, 3 and 6), text ended by
// 1A 1A; one byte longer than its blocks so the target reads it as dBASE III.
QByteArray dbase3Memo() {
  QByteArray dbt(7 * 512 + 1, '\0');
  dbt[0] = 7;
  dbt[16] = 3;
  const char* texts[] = {"", "primera\x1A\x1A", "segunda\r\nlinea\x1A\x1A", "tercera\x1A\x1A", "",
                         "", "sexta\x1A\x1A"};
  for (int b = 1; b < 7; ++b) dbt.replace(b * 512, int(qstrlen(texts[b])), texts[b]);
  return dbt;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: dbf_fuzz_seeds OUTDIR\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  for (const char* sub : {"dbf", "dbt", "mdx"}) out.mkpath(sub);
  auto& w = fuzz::workspace();
  fuzz::writeFile(out.filePath("dbf/memo.dbf"), w.memoDbf);
  fuzz::writeFile(out.filePath("dbf/indexed.dbf"), w.indexedDbf);
  fuzz::writeFile(out.filePath("dbt/memo4.dbt"), w.memoDbt);
  fuzz::writeFile(out.filePath("dbt/memo3.dbt"), dbase3Memo());

  const QString indexed = w.path("SEEDIX.DBF");
  fuzz::makeIndexedTable(indexed);
  fuzz::writeFile(out.filePath("mdx/indexed.mdx"), fuzz::readFile(w.path("SEEDIX.MDX")));
  {
    // The same tags in the level-7 layout, which is read beside a table of any level.
    auto t = dbf::Table::open(indexed, {dbf::OpenMode::Exclusive});
    auto seven = dbf::MdxFile::create(w.path("SEED7.MDX"), QStringLiteral("SEEDIX"), t->ldid(),
                                      t->fields(), nullptr, 7);
    for (int i = 0; i < t->index()->tagCount(); ++i)
      seven->addTag(t->index()->tag(i).def, t->recordCount(),
                    [&](std::uint32_t r) { return t->read(r).raw(); });
  }
  fuzz::writeFile(out.filePath("mdx/indexed7.mdx"), fuzz::readFile(w.path("SEED7.MDX")));

  struct Maker {
    const char* name;
    void (*make)(const QString&);
  };
  for (const Maker& m : {Maker{"alltypes", makeAllTypes}, Maker{"level7", makeLevel7}}) {
    const QString path = w.path("SEED.DBF");
    try {
      m.make(path);
      fuzz::writeFile(out.filePath(QStringLiteral("dbf/%1.dbf").arg(QLatin1String(m.name))),
                      fuzz::readFile(path));
    } catch (const dbf::DbfError& e) {
      std::fprintf(stderr, "dbf_fuzz_seeds: %s skipped: %s\n", m.name, qPrintable(e.message()));
    }
    dbf::Table::remove(path);
  }
  return 0;
}
