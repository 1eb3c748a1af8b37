#pragma once
// A table of a named database opened on the engine itself, for the routines that write it row by
// row without a dataset, found and guarded as a dataset's is.
#include <QString>
#include <memory>

#include "data/Databases.h"
#include "dbf/Table.h"

namespace tav::data {

// `table` of `database` (a named database or a folder) opened with `options`: below the folder
// Databases::locate gives as its base, so that no name on the way to it is followed. A folder on
// the way found exchanged since the database's check looked at it is refused in the check's own
// words (the check run again), else as the engine refuses it.
std::unique_ptr<dbf::Table> openEngineTable(const Databases& databases, const QString& database,
                                            const QString& table, dbf::OpenOptions options = {});

}  // namespace tav::data
