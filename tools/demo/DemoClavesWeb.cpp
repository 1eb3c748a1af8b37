#include "DemoClavesWeb.h"

#include "ContextoDemo.h"
#include "data/Rows.h"
#include "exchange/ClavesWeb.h"

namespace tav::demo {

int DarClavesWebDemo(const core::InstallRoot& raiz, const QString& terminal, const QString& carpeta,
                     int ano, const QString& idCentro) {
  const auto contexto = ContextoDemo(raiz, terminal, carpeta, ano, idCentro);
  // Drawn from the random source like any school's, not from the demonstration's seed: a code
  // that the seed gives again would be one that anybody with the program could work out.
  QSet<QString> usados = exchange::CodigosWebEnUso(contexto->Bases);
  auto alumnos = data::openTable(contexto->Bases, data::kTavDatos, QStringLiteral("ALUMNOS"), {},
                                 data::Access::Writable);
  return exchange::AsignarCodigosWebATodos(*alumnos, {}, usados);
}

}  // namespace tav::demo
