#include "common/Accesos.h"

#include <QObject>

#include "common/ContextoPrincipal.h"
#include "ui/Forms.h"

namespace tav::common {

int NivelAcceso(const ContextoPrincipal& p, const QString& Codigo) {
  const QString enLista = QLatin1Char(',') + Codigo + QLatin1Char(',');
  const QString alPrincipio = Codigo + QLatin1Char(',');
  if (p.Accesos.contains(enLista)) return SinAcceso;
  if (p.AccesLect.contains(enLista)) return AccesoLectura;
  if (p.Accesos.startsWith(alPrincipio)) return SinAcceso;
  if (p.AccesLect.startsWith(alPrincipio)) return AccesoLectura;
  // A list of a single one-letter code may lack its comma.
  if (p.Accesos.size() == 1 && p.Accesos.startsWith(Codigo) && !Codigo.isEmpty()) return SinAcceso;
  if (p.AccesLect.size() == 1 && p.AccesLect.startsWith(Codigo) && !Codigo.isEmpty())
    return AccesoLectura;
  return AccesoTotal;
}

void SoloLectura(int Nivel, QObject* Form) {
  if (Nivel != AccesoLectura || !Form) return;
  tav::ui::makeReadOnly(Form);
}

bool GrupoPermitido(const ContextoPrincipal& p, const QString& Turno, const QString& Nivel,
                    const QString& Curso, const QString& Grupo) {
  if (!p.Grupos.contains(QLatin1String("G("))) return true;
  // The group is written whole between "G(" and ")", so one group never matches inside another.
  const QString grupo = QStringLiteral("G(%1,%2,%3,%4)").arg(Turno, Nivel, Curso, Grupo);
  return p.Grupos.contains(grupo);
}

bool DepartamentoPermitido(const ContextoPrincipal& p, const QString& Codigo) {
  if (p.Departs.isEmpty()) return true;
  // Whole codes of the comma list: department "IN" must not pass because "ING" is allowed.
  const auto codigos = p.Departs.split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (const QString& c : codigos)
    if (c.trimmed() == Codigo.trimmed()) return true;
  return false;
}

}  // namespace tav::common
