#pragma once
// Every permanent table of the system, defined once as data: one JSON file per table under
// resources/schema (compiled into the program as the resource folder ":/schema"), and the index
// catalogue (catalogue.json), the fixed list of 85 tables and their tags that the index rebuild
// walks and that forms open tables by.
//
// From the same definitions come the empty template tables of a new school year (the folder
// `dbrefer`), written at build time by tools/gendbrefer with writeTemplateFolder().
#include <QString>
#include <QStringList>
#include <QVector>
#include <stdexcept>

#include "core/UserError.h"
#include "dbf/Types.h"

namespace tav::common {

// The folder a table lives in.
enum class FolderKind {
  Data,         // the school year's data folder (PathDatos)
  Workstation,  // the workstation folder (PathTerminal)
  Program,      // the program folder
  Photos,       // the photographs folder below the data folder (PathFotos)
  Register,     // the document-register folder (PathRegistro)
};

// "data", "workstation", "program", "photos", "register": the names the definitions use.
QString folderKindName(FolderKind kind);

// A definition that cannot be read or does not hold together. what() is UTF-8.
class SchemaError : public core::UserError {
 public:
  using UserError::UserError;
};

// One table as defined.
struct TableSchema {
  QString name;  // without extension, as the files are named
  FolderKind folder = FolderKind::Data;
  int catalogue = 0;  // number in the index catalogue, 1 to 85; 0 for a table outside it
  dbf::TableDef def;  // fields, tags, level; language driver 0x59 (Spanish Windows ANSI)

  bool hasMemo() const;  // a memo or binary field: the table has a .DBT
};

// The schema folder compiled into the program.
QString builtInSchemaFolder();

// Every definition of `folder` (laid out as resources/schema: <kind>/<TABLE>.json), ordered by
// folder kind, then by name. Throws SchemaError naming the file at the first fault.
QVector<TableSchema> loadTableSchemas(const QString& folder = builtInSchemaFolder());

// The definition of the table `name` of `kind` read alone, without the others (the start-up
// reads only the few the login needs). Throws SchemaError when it is not defined or is faulty.
TableSchema loadTableSchema(const QString& name, FolderKind kind,
                            const QString& folder = builtInSchemaFolder());

// The layout `layout` of a work table (resources/schema/worktables/<LAYOUT>.json): fields and
// tags that a builder deletes and re-creates in the workstation folder under a table name of its
// own, one table name having several layouts. Layouts are no templates: loadTableSchemas leaves
// them out. Throws SchemaError when the layout is missing or faulty.
TableSchema loadWorkTableLayout(const QString& layout, const QString& folder = builtInSchemaFolder());

// The definition of `name` in `kind` (case-insensitive), or nullptr.
const TableSchema* findTable(const QVector<TableSchema>& tables, const QString& name,
                             FolderKind kind);

// A tag as the engine builds it. An expression with "(" or "+" makes an expression index, which
// takes neither the unique nor the descending flag.
dbf::TagDef makeTag(const QString& name, const QString& expression, bool unique, bool descending);

// One entry of the index catalogue.
struct TIndexList {
  int numero = 0;  // 1 to 85, the order of the rebuild
  QString tabla;   // table name without extension
  FolderKind carpeta = FolderKind::Data;
  QVector<dbf::TagDef> tags;  // in catalogue order
};

// The folder of catalogue entry `numero`: 27, 74 and 80 the register folder, 81 to 83 the
// photographs folder, 85 the workstation folder, every other one the data folder.
FolderKind catalogueFolder(int numero);

// The catalogue in order, built from catalogue.json and the table definitions. Throws
// SchemaError when the two disagree (a tag list, a folder, a number).
QVector<TIndexList> LoadIndexes(const QString& folder = builtInSchemaFolder());
QVector<TIndexList> LoadIndexes(const QVector<TableSchema>& tables,
                                const QString& folder = builtInSchemaFolder());

// Host paths of the five folders tables live in.
struct TableFolders {
  QString data, workstation, program, photos, registro;
  QString path(FolderKind kind) const;
  // The .DBF of `table` in the folder of `kind`.
  QString tablePath(FolderKind kind, const QString& table) const;
};

// The template folder `dbrefer`:
//  - data and workstation tables in the folder itself (a new year copies every file of it);
//  - photograph tables in "fotos" (copied into the new year's "fotos");
//  - program-folder tables in "programa" and register tables in "registro": an installation's
//    program folder and its Registro folder are seeded from there; being subfolders, they are
//    not copied into a year's folder.
QString templateSubfolder(FolderKind kind);

// Writes the template folder into `outFolder` (made when missing; tables of the same name are
// replaced): every table of `tables`, empty, with its .MDX and .DBT, then the rows of each seed
// file of `seedFolder` (<kind>/<TABLE>.csv, UTF-8, first line the field names) appended to its
// table. Throws SchemaError for a seed that names an unknown table or field or holds a value
// the field cannot take, and the engine's error for a failing write.
void writeTemplateFolder(const QVector<TableSchema>& tables, const QString& seedFolder,
                         const QString& outFolder);

// Splits CSV text into rows of fields: commas separate, double quotes enclose fields that hold
// commas, quotes or line breaks ("" inside is one quote); CRLF or LF ends a row; empty lines
// are skipped. Throws SchemaError for an unclosed quote.
QVector<QStringList> parseCsv(const QString& text);

}  // namespace tav::common
