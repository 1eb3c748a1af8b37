#pragma once
// The mark-sheet companion's one public header: what the companion program asks of its code.

namespace tav::reader {}  // namespace tav::reader
