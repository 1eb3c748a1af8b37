#include "DerechosLectura.h"

#include <memory>

#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "dbf/Errors.h"

namespace tav::reader {

DerechosNotas DerechosDeUsuario(const core::InstallRoot& raiz, const data::Databases& bases,
                                const QString& usuario) {
  std::unique_ptr<data::TableDataset> accesos;
  try {
    accesos = data::openTable(bases, data::kTavDatos, QStringLiteral("ACCESOS"));
  } catch (const dbf::DbfError&) {
    return {};
  }
  if (accesos->isEmpty()) return {};
  std::optional<std::pair<QString, QString>> fila;  // GRUPOS, PROFES
  for (bool hay = accesos->first(); hay; hay = accesos->next())
    if (data::text(*accesos, QStringLiteral("NOMBRE"))
            .trimmed()
            .compare(usuario.trimmed(), Qt::CaseInsensitive) == 0) {
      fila = {data::text(*accesos, QStringLiteral("GRUPOS")),
              data::text(*accesos, QStringLiteral("PROFES"))};
      break;
    }
  DerechosNotas d;
  if (!fila) {
    d.grupo = [](const QString&, const QString&, const QString&, const QString&) { return false; };
    return d;
  }
  // The group rule is Tav32's own, on a context that holds the user's list.
  auto contexto = std::make_shared<common::ContextoPrincipal>(raiz);
  contexto->Grupos = fila->first;
  d.grupo = [contexto](const QString& t, const QString& n, const QString& c, const QString& g) {
    return common::GrupoPermitido(*contexto, t, n, c, g);
  };
  QString profes = fila->second.trimmed();
  if (!profes.endsWith(QLatin1Char(','))) profes += QLatin1Char(',');
  const QStringList asignaciones = common::AsignacionesDeProfesores(bases, data::kTavDatos, profes);
  // A teacher list restricts the grades to the subjects it assigns in each group, as the grade
  // screens of Tav32 do; without one every subject may be graded.
  if (!asignaciones.isEmpty())
    d.asignatura = [asignaciones](const QString& t, const QString& n, const QString& c,
                                  const QString& g, const QString& a) {
      return common::AsignacionPermitida(asignaciones, t, n, c, g, a);
    };
  return d;
}

}  // namespace tav::reader
