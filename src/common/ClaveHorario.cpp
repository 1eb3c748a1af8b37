/*
 * Builds the day-and-period key of a timetable row and reads it back, measuring the teacher code
 * without trailing blanks both ways so that the offsets agree.
 */
#include "common/ClaveHorario.h"

#include "core/Text.h"

namespace tav::common {

namespace {

int numero(const QString& s) {
  bool ok = false;
  const int n = s.trimmed().toInt(&ok);
  return ok ? n : 0;
}

bool esNumero(const QString& s) {
  const QString t = s.trimmed();
  if (t.isEmpty()) return false;
  for (const QChar ch : t)
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

// Code "ABC  ", day 1, period 3 give "ABC 1 3"; LeeClaveDH then reads " 1" at 3 and " 3" at 5.
QString ComponeClaveDH(const QString& clave, int dia, int periodo) {
  return core::trimRight(clave) + QStringLiteral("%1%2").arg(dia, 2).arg(periodo, 2);
}

DiaPeriodo LeeClaveDH(const QString& claveDH, const QString& clave) {
  const qsizetype desde = core::trimRight(clave).size();
  return {numero(claveDH.mid(desde, 2)), numero(claveDH.mid(desde + 2, 2))};
}

bool ClaveDHLegible(const QString& claveDH, const QString& clave) {
  const qsizetype desde = core::trimRight(clave).size();
  return esNumero(claveDH.mid(desde, 2)) && esNumero(claveDH.mid(desde + 2, 2));
}

}  // namespace tav::common
