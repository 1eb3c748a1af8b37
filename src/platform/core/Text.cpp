/*
 * Strips trailing blanks and NULs by scanning back from the end.
 */
#include "core/Text.h"

namespace tav::core {

QString trimRight(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && (s.at(n - 1) == u' ' || s.at(n - 1) == QChar(0))) --n;
  return s.left(n);
}

}  // namespace tav::core
