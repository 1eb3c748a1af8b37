#pragma once
// Small text routines every layer needs.
#include <QString>

namespace tav::core {

// `s` without the blanks (and NULs) a fixed-width dBASE field is padded with at its end. Leading
// blanks, tabs and line ends stay: they are part of the value.
QString trimRight(const QString& s);

// A literal of the sources as text. The sources are UTF-8, so a caption, a field name or a message
// written in them reads the same wherever it is used; one spelling for all of them keeps a Latin-1
// reading of a literal with an accent from turning it into two wrong letters.
inline QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace tav::core
