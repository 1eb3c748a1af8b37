#pragma once
// The repair tool for damaged indexes: every index of the catalogue rebuilt from scratch, then
// every table packed. The work is in two plain functions (IndexFiles, PackFiles2); the form
// TIndexarForm only asks for confirmation and shows the progress.
#include <QString>
#include <QVector>
#include <functional>

#include "common/TableSchema.h"

class QWidget;

namespace tav::shell {

// Where a run reports its progress; every member may be left empty.
struct AvanceIndexado {
  // A new stage: the first label's text and the gauge's range.
  std::function<void(const QString& texto, int minimo, int maximo)> fase;
  // One step of the stage: the second label's text and the gauge's position.
  std::function<void(const QString& texto, int posicion)> paso;
};

// Rebuilds the production index of the table at `ruta` with `tags`, in that order, holding the
// table exclusively (a table in use elsewhere throws the engine's error and keeps its index).
// The new .MDX is written whole under a temporary name and renamed over the old one, so the
// table never opens with a half-built index or fewer tags. `trasTag` is told after each tag.
void ReconstruyeIndice(const QString& ruta, const QVector<dbf::TagDef>& tags,
                       const std::function<void(const QString& tag)>& trasTag = {});

// Whether the table at `ruta` opens with a sound production index holding every tag of `tags`:
// false when its index is missing, left dirty by a writer that died, damaged, or short of a tag.
// Other errors (a missing table, one in use) reach the caller.
bool IndiceUtilizable(const QString& ruta, const QVector<dbf::TagDef>& tags);

// Rebuilds the tags of the 85 catalogue tables in catalogue order, each in its folder, then
// those of the tables outside the catalogue that the definitions give tags to (data, photos,
// register and workstation folders; a missing one is skipped).
//
// Before anything is rebuilt every table is opened exclusively for a moment: one in use
// elsewhere, or a missing catalogue table, stops the run there with the engine's error
// (dbf::DbfError) and every index as it was. Each table is then opened exclusively again and only
// then loses its index file, so a table taken meanwhile still keeps its index.
void IndexFiles(const common::TableFolders& carpetas, const AvanceIndexado& avance = {});

// Packs the 85 catalogue tables, then CENTRO, T_MATRIC, BAJAS, CESCOLAR, CARGOS, BECAS and
// REM_DAT of the data folder. A failed pack shows "Error en compresión de <why>." (owner:
// the box's parent) and the run goes on; a table that cannot be opened exclusively stops it with
// the engine's error.
void PackFiles2(const common::TableFolders& carpetas, const AvanceIndexado& avance = {},
                QWidget* owner = nullptr);

}  // namespace tav::shell
