#pragma once
// Rebuilding the production index of one table from its rows: the repair of an index left stale
// by a writer that died inside an index write, by the index repair tool of the main window and by
// work that finishes at start-up what a kill cut short.
#include <QString>
#include <QVector>
#include <functional>

#include "dbf/Types.h"

namespace tav::common {

// Rebuilds the production index of the table at `ruta` with `tags`, in that order, holding the
// table exclusively (a table in use elsewhere throws the engine's error and keeps its index).
// The new .MDX is written whole under a temporary name and renamed over the old one, so the
// table never opens with a half-built index or fewer tags. `trasTag` is told after each tag.
void RegeneraIndice(const QString& ruta, const QVector<dbf::TagDef>& tags,
                    const std::function<void(const QString& tag)>& trasTag = {});

}  // namespace tav::common
