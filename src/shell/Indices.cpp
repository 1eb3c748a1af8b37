#include "shell/Indices.h"

#include <algorithm>
#include <exception>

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
  bool catalogada;
};

// The catalogue, then the other tagged tables of the definitions. Program-folder tables ship
// with the program and are never re-indexed.
QVector<Reindexado> tablasAReindexar() {
  const QVector<TableSchema> tablas = loadTableSchemas();
  QVector<Reindexado> out;
  for (const TIndexList& e : LoadIndexes(tablas)) out.append({e.tabla, e.carpeta, e.tags, true});
  for (const TableSchema& t : tablas)
    if (t.catalogue == 0 && !t.def.tags.isEmpty() && t.folder != FolderKind::Program)
      out.append({t.name, t.folder, t.def.tags, false});
  return out;
}

void avisarFase(const AvanceIndexado& a, const QString& texto, int minimo, int maximo) {
  if (a.fase) a.fase(texto, minimo, maximo);
}
void avisarPaso(const AvanceIndexado& a, const QString& texto, int posicion) {
  if (a.paso) a.paso(texto, posicion);
}

void empaquetar(const QString& ruta, const QString& rotulo, int posicion,
                const AvanceIndexado& avance, QWidget* owner) {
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

void IndexFiles(const TableFolders& carpetas, const AvanceIndexado& avance) {
  const QVector<Reindexado> tablas = tablasAReindexar();
  const int maximo = int(tablas.size());
  avisarFase(avance, QStringLiteral("Reconstruyendo los ficheros de índice"), 1, maximo);
  for (int i = 0; i < tablas.size(); ++i) {
    const Reindexado& t = tablas[i];
    const QString ruta = carpetas.tablePath(t.carpeta, t.tabla);
    if (!t.catalogada && !dbf::Table::exists(ruta)) continue;
    const int posicion = std::min(i + 2, maximo);  // the entry's number + 1
    avisarPaso(avance, {}, posicion);
    // Opened exclusively before anything is removed: a table in use throws here and keeps its
    // index. Without its index, so that a damaged or missing .MDX does not stop the open.
    auto tabla = dbf::Table::open(ruta, {dbf::OpenMode::Exclusive, true});
    tabla->dropIndex();  // deletes the .MDX and clears the production-index flag (byte 28)
    for (const dbf::TagDef& tag : t.tags) {
      tabla->addTag(tag);  // the first one creates the new .MDX and sets the flag again
      avisarPaso(avance, t.tabla + QStringLiteral("->") + tag.name + QString(20, QLatin1Char(' ')),
                 posicion);
    }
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
    empaquetar(carpetas.tablePath(FolderKind::Data, tabla),
               tabla + QStringLiteral(".DBF") + QString(30, QLatin1Char(' ')), catalogadas + k++,
               avance, owner);
  }
}

}  // namespace tav::shell
