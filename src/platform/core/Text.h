#pragma once
// Small text routines every layer needs.
#include <QString>

namespace tav::core {

// `s` without the blanks (and NULs) a fixed-width dBASE field is padded with at its end. Leading
// blanks, tabs and line ends stay: they are part of the value.
QString trimRight(const QString& s);

}  // namespace tav::core
