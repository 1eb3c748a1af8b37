#pragma once
// Replacing a table of a folder by a new one without ever putting its rows at risk.
//
// The new table is built under the same file names, checked, and copied into a staging folder
// beside the old one ("<TABLE>.NUEVO"), and only then marked complete (a file "LISTO" in the
// staging folder naming the old and the new files). The staging folders are opened once and used
// through what was opened (core::HeldFolder): whatever is put at their names meanwhile has no
// file moved or removed where it points. The swap then moves the old files into
// "<TABLE>.ANTIGUO", moves the new ones in, deletes the old ones, then the marker and the
// staging folder. Every move is a rename inside one file system, so a kill at any moment
// leaves either the whole old table in place (the staging folder is discarded) or a complete
// new table on its way in (marker, old .DBF set aside: the swap is finished).
// CompletaReconstrucciones does that on the next run. The old table stays open exclusively from
// the copy until the new files are in place, and the new one is kept closed to every open
// until then, so no other workstation's write can fall between the two.
#include <QString>
#include <QVector>
#include <functional>

#include "dbf/Table.h"

namespace tav::common {

// Called after each step of a swap with its number (1 = new table built, checked and marked
// complete; then one per file moved or deleted). Lets a test stop a run at any step.
using PasoReconstruccion = std::function<void(int Paso)>;

// Builds the new table: creates it at the given .DBF path and fills it. The path lies in a
// temporary folder of this workstation's own, which nobody else can reach (the engine makes a
// table by its path); every file made there is then copied into the staging folder.
using ConstruyeTabla = std::function<void(const QString& RutaNueva)>;

// Replaces table Nombre of Carpeta (its .DBF, .MDX and .DBT, matched without regard to case;
// a missing table is simply created) by what Construye builds. Construye must throw when the
// new table is not what it should be: the old table then stays as it was. The new table is kept
// closed to every open until all its files are in place; Colocada runs then, before the old
// files are deleted: a caller holding the old table open closes it there, so that nobody can
// write to the old table until it is no longer the one at its name.
void SustituyeTabla(const QString& Carpeta, const QString& Nombre, const ConstruyeTabla& Construye,
                    const PasoReconstruccion& TrasPaso = {},
                    const std::function<void()>& Colocada = {});

// Sets the fields of a new row that do not come from the old one (the values of the fields of
// the same name are already copied when it runs).
using AjusteFila = std::function<void(const tav::dbf::Record& Antigua, tav::dbf::Record& Nueva)>;

// Rebuilds the table at path Tabla with the fields Campos, keeping its level, language driver
// and every index tag with its expression and options. Every live row is copied (the values of
// the fields of the same name, then Ajuste); deleted rows are left behind. Before the swap the
// new table is read back and compared with the old one: the row count, every value, the tags,
// and the index check. Throws dbf::DbfError when the table cannot be read or the check fails.
void ReconstruyeTabla(const QString& Tabla, const QVector<tav::dbf::FieldDef>& Campos,
                      const AjusteFila& Ajuste = {}, const PasoReconstruccion& TrasPaso = {});

// Finishes every swap of Carpeta that was marked complete and had begun moving files, and
// discards every staging folder that was not, or whose old table is still in place (the run
// that copied it is gone, so the table may have changed since). Safe to run at any time nobody
// else rebuilds.
void CompletaReconstrucciones(const QString& Carpeta);

}  // namespace tav::common
