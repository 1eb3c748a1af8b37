#pragma once
// What the lookups without regard to case (core/Paths.h) cost, counted: a folder left as it is
// is listed once, however many names are looked up in it. Kept apart from Paths.h, which nearly
// every file includes, as only the tests ask.
#include <QtGlobal>

namespace tav::core {

// The folder listings the lookups have taken so far.
qint64 folderListingsTaken();

}  // namespace tav::core
