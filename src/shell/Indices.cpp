/*
 * Rebuilds table indexes and packs tables for the repair tool, reporting to the caller's
 * AvanceIndexado as it goes. IndexFiles works from one list, the catalogue followed by the other
 * tagged tables: it first opens each table exclusively, and only then rebuilds them one by one.
 * PackFiles2 is a separate pass over the catalogue and the tables of kSinIndices. A failed rebuild
 * stops its run, whereas a failed pack is shown and the next table follows.
 */
#include "shell/Indices.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <exception>

#include "common/RegeneraIndice.h"
#include "core/Paths.h"
#include "dbf/DbfIo.h"
#include "dbf/Errors.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::shell {

using common::FolderKind;
using common::LoadIndexes;
using common::loadTableSchemas;
using common::TableFolders;
using common::TableSchema;
using common::TIndexList;

namespace {

// Tables without tags that are packed after the catalogue (CARGOS is catalogued too and so is
// packed twice, which does no harm).
const char* const kSinIndices[] = {"CENTRO", "T_MATRIC", "BAJAS",  "CESCOLAR",
                                   "CARGOS", "BECAS",    "REM_DAT"};

struct Reindexado {
  QString tabla;
  FolderKind carpeta;
  QVector<dbf::TagDef> tags;
  // A missing file stops the run for a catalogued table; one outside the catalogue is skipped.
  bool catalogada;
};

// The catalogue, then the other tagged tables of the definitions. Program-folder tables ship
// with the program and are never re-indexed.
QVector<Reindexado> tablasAReindexar() {
  // One load of the definitions serves both halves of the list, since LoadIndexes is given the
  // same schemas.
  const QVector<TableSchema> tablas = loadTableSchemas();
  QVector<Reindexado> out;
  for (const TIndexList& e : LoadIndexes(tablas)) out.append({e.tabla, e.carpeta, e.tags, true});
  for (const TableSchema& t : tablas)
    if (t.catalogue == 0 && !t.def.tags.isEmpty() && t.folder != FolderKind::Program)
      out.append({t.name, t.folder, t.def.tags, false});
  return out;
}

// Both callbacks may be left empty, and calling an empty std::function throws, hence the test here
// and in avisarPaso.
void avisarFase(const AvanceIndexado& a, const QString& texto, int minimo, int maximo) {
  if (a.fase) a.fase(texto, minimo, maximo);
}
void avisarPaso(const AvanceIndexado& a, const QString& texto, int posicion) {
  if (a.paso) a.paso(texto, posicion);
}

void empaquetar(const QString& ruta, const QString& rotulo, int posicion,
                const AvanceIndexado& avance, QWidget* owner) {
  // The open stays outside the try: a table that cannot be taken ends the whole run, while a
  // failure of pack() itself only shows a box.
  auto tabla = dbf::Table::open(ruta, {dbf::OpenMode::Exclusive});
  avisarPaso(avance, rotulo, posicion);
  try {
    tabla->pack();
  } catch (const std::exception& e) {
    ui::error(owner, QStringLiteral("Error en compresión de ") + ui::exceptionText(e) +
                         QStringLiteral("."));
  }
}

}  // namespace

void ReconstruyeIndice(const QString& ruta, const QVector<dbf::TagDef>& tags,
                       const std::function<void(const QString& tag)>& trasTag) {
  common::RegeneraIndice(ruta, tags, trasTag);
}

bool IndiceUtilizable(const QString& ruta, const QVector<dbf::TagDef>& tags) {
  try {
    auto tabla = dbf::Table::open(ruta, {dbf::OpenMode::ReadOnly});
    const dbf::MdxFile* mdx = tabla->index();
    // A table without an index passes only when no tags are asked for.
    if (!mdx) return tags.isEmpty();
    for (const dbf::TagDef& tag : tags)
      if (mdx->tagIndex(tag.name) < 0) return false;
    return true;
  } catch (const dbf::DbfError& e) {
    if (e.kind() == dbf::ErrorKind::StaleIndex || e.kind() == dbf::ErrorKind::Corrupt) return false;
    throw;
  }
}

void IndexFiles(const TableFolders& carpetas, const AvanceIndexado& avance) {
  const QVector<Reindexado> tablas = tablasAReindexar();
  // Every table is first taken alone for a moment: one in use elsewhere (or missing) stops the
  // run before any index is touched, rather than half-way through the list.
  for (const Reindexado& t : tablas) {
    const QString ruta = carpetas.tablePath(t.carpeta, t.tabla);
    if (!t.catalogada && !dbf::Table::exists(ruta)) continue;
    // The handle is dropped at the end of the statement, so the table is free again when the
    // rebuild opens it exclusively.
    dbf::Table::open(ruta, {dbf::OpenMode::Exclusive, true});
  }
  const int maximo = int(tablas.size());
  avisarFase(avance, QStringLiteral("Reconstruyendo los ficheros de índice"), 1, maximo);
  for (int i = 0; i < tablas.size(); ++i) {
    const Reindexado& t = tablas[i];
    const QString ruta = carpetas.tablePath(t.carpeta, t.tabla);
    if (!t.catalogada && !dbf::Table::exists(ruta)) continue;
    // With three tables the gauge shows 2, 3 and 3: min() keeps the last one inside the range.
    const int posicion = std::min(i + 2, maximo);  // the entry's number + 1
    avisarPaso(avance, {}, posicion);
    // A table in use elsewhere throws here and keeps its index.
    ReconstruyeIndice(ruta, t.tags, [&](const QString& tag) {
      avisarPaso(avance, t.tabla + QStringLiteral("->") + tag + QString(20, QLatin1Char(' ')),
                 posicion);
    });
  }
}

void PackFiles2(const TableFolders& carpetas, const AvanceIndexado& avance, QWidget* owner) {
  const QVector<TIndexList> catalogo = LoadIndexes();
  const int catalogadas = int(catalogo.size());
  avisarFase(avance,
             QStringLiteral("Empaquetando las Bases de Datos") + QString(10, QLatin1Char(' ')), 1,
             catalogadas + 7);
  for (const TIndexList& e : catalogo)
    empaquetar(carpetas.tablePath(e.carpeta, e.tabla),
               e.tabla + QStringLiteral(".DBF") + QString(20, QLatin1Char(' ')), e.numero, avance,
               owner);
  int k = 0;
  for (const char* nombre : kSinIndices) {
    const QString tabla = QLatin1String(nombre);
    // k counts from 0: with 85 catalogue tables these seven report 85 to 91, in a range that ends
    // at 92.
    empaquetar(carpetas.tablePath(FolderKind::Data, tabla),
               tabla + QStringLiteral(".DBF") + QString(30, QLatin1Char(' ')), catalogadas + k++,
               avance, owner);
  }
}

}  // namespace tav::shell
