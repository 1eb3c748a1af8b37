/*
 * Prepares the NotScan table in a data folder and fills in the rows it lacks. PrepararNotScan
 * first has asegurarTabla leave a readable, indexed table on disk, because the later opening by
 * the NIVEL tag depends on it. It then goes through NIVELES, skips the levels already present, and
 * for the others collects codes from NOTAS into three strings that become one new row. Errors from
 * the table engine are caught only in the readability test and otherwise reach the caller.
 */
#include "reader/NotScan.h"

#include <QDir>

#include "common/RegeneraIndice.h"
#include "common/TableSchema.h"
#include "core/Paths.h"
#include "data/Databases.h"
#include "data/Rows.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"

namespace tav::reader {

namespace {

constexpr int kCodigosPorColumna = 30;

const common::TableSchema& definicion() {
  // Loaded on the first call and kept for the rest of the run, so index rebuild and creation share
  // one definition.
  static const common::TableSchema schema =
      common::loadTableSchema(QStringLiteral("NOTSCAN"), common::FolderKind::Data);
  return schema;
}

// Swaps the last four characters, so "NotScan.dbf" is looked up as "NotScan.mdx"; the path must
// therefore end in a dot and three letters.
bool sinIndice(const QString& rutaDbf) {
  return core::findFileNoCase(rutaDbf.left(rutaDbf.size() - 4) + QStringLiteral(".mdx")).isEmpty();
}

// A table that cannot be opened, even without its index, is no table of the school's keys.
bool legible(const QString& rutaDbf) {
  try {
    dbf::Table::open(rutaDbf, {dbf::OpenMode::ReadOnly, true});
    return true;
  } catch (const dbf::DbfError&) {
    return false;
  }
}

void asegurarTabla(const QString& carpetaDatos) {
  const QString encontrada =
      core::findFileNoCase(QDir(carpetaDatos).filePath(kNotScan + QStringLiteral(".dbf")));
  if (!encontrada.isEmpty() && legible(encontrada)) {
    if (sinIndice(encontrada)) common::RegeneraIndice(encontrada, definicion().def.tags);
    return;
  }
  if (!encontrada.isEmpty()) dbf::Table::remove(encontrada);
  dbf::Table::create(QDir(carpetaDatos).filePath(kNotScan + QStringLiteral(".dbf")),
                     definicion().def);
}

}  // namespace

void PrepararNotScan(const QString& carpetaDatos) {
  asegurarTabla(carpetaDatos);

  const data::Databases bases;  // the folder is given as the database
  auto notScan = data::openTable(bases, carpetaDatos, kNotScan, QStringLiteral("NIVEL"),
                                 data::Access::Writable);
  auto niveles =
      data::openTable(bases, carpetaDatos, QStringLiteral("NIVELES"), QStringLiteral("NIVELES"));
  auto notas =
      data::openTable(bases, carpetaDatos, QStringLiteral("NOTAS"), QStringLiteral("NIVTIP"));
  for (bool hay = niveles->first(); hay; hay = niveles->next()) {
    const QString nivel = data::text(*niveles, QStringLiteral("NIVELES"));
    // The lookup runs afresh for each level, so one listed twice in NIVELES finds the row posted
    // the first time and gets no second one.
    if (nivel.trimmed().isEmpty() || !data::walk(*notScan, QStringLiteral("NIVEL"), nivel).empty())
      continue;
    QStringList columnas;
    for (const QChar tipo : {QLatin1Char('1'), QLatin1Char('2'), QLatin1Char('3')}) {
      QString codigos;
      for (data::TableDataset& nota : data::walk(*notas, QStringLiteral("NIVTIP"), nivel + tipo)) {
        // A blank code keeps its place, so that the codes after it stay in their cells.
        const QString clave = nota.field(QStringLiteral("CLAVE"))->asString();
        codigos += clave.isEmpty() ? QChar(QLatin1Char(' ')) : clave.at(0);
        // The size is tested after adding, so the thirtieth code is kept and the walk stops there.
        if (codigos.size() >= kCodigosPorColumna) break;
      }
      columnas << codigos;
    }
    notScan->append();
    notScan->field(QStringLiteral("NIVEL"))->setValue(nivel);
    // Each type added a string, even an empty one, so indexes 0 to 2 exist; type '1' goes to
    // NOTA1.
    for (int n = 0; n < 3; ++n)
      notScan->field(QStringLiteral("NOTA%1").arg(n + 1))->setValue(columnas[n]);
    notScan->post();
  }
}

}  // namespace tav::reader
