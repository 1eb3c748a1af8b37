#include "data/EngineTable.h"

#include "core/PlainFolder.h"

namespace tav::data {

std::unique_ptr<dbf::Table> openEngineTable(const Databases& databases, const QString& database,
                                            const QString& table, dbf::OpenOptions options) {
  const Databases::TableLocation where = databases.locate(database, table);
  options.base = where.base;
  try {
    return dbf::Table::open(where.path, options);
  } catch (const core::NotAPlainFolderError&) {
    // Something took a folder's place on the way since the database's check looked at it: the
    // check, run again, says so in its own words (the photographs cannot be used).
    (void)databases.folderFor(database);
    throw;
  }
}

}  // namespace tav::data
