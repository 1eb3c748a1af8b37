#include "common/ClaveHorario.h"

namespace tav::common {

namespace {

QString sinBlancosFinales(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  return s.left(n);
}

int numero(const QString& s) {
  bool ok = false;
  const int n = s.trimmed().toInt(&ok);
  return ok ? n : 0;
}

}  // namespace

QString ComponeClaveDH(const QString& clave, int dia, int periodo) {
  return sinBlancosFinales(clave) + QStringLiteral("%1%2").arg(dia, 2).arg(periodo, 2);
}

DiaPeriodo LeeClaveDH(const QString& claveDH, const QString& clave) {
  const qsizetype desde = sinBlancosFinales(clave).size();
  return {numero(claveDH.mid(desde, 2)), numero(claveDH.mid(desde + 2, 2))};
}

}  // namespace tav::common
