/*
 * Holds what the page builds share: the titular teachers opened from PROFESOR, the reading of a
 * day and period out of a timetable key, the warning for entries left out, and the rounding of
 * hours.
 */
#include <QChar>
#include <cmath>

#include "common/ClaveHorario.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/Condition.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "orgdoc/DocOrganos.h"
#include "ui/MessageBox.h"

namespace tav::orgdoc {

std::unique_ptr<data::TableDataset> AbrirTitulares(const ContextoDoc& c) {
  auto t = data::openTable(c.Principal.Bases, data::kTavDatos, QStringLiteral("PROFESOR"),
                           QStringLiteral("CLAVE"));
  t->setFilter(data::Condition::equal(QStringLiteral("TITULAR_SUST"), QStringLiteral("T")));
  t->first();
  return t;
}

int NumeroRegistro(const data::TableDataset& profesores) { return int(profesores.recno()); }

std::optional<DiaHora> LeeDiaHora(const QString& claveDH, const QString& clave) {
  const qsizetype desde = common::Clipper::RTrim(clave).size();
  // With CLAVE "AB  " the code ends at 2, so CLAVEDH "AB 1 3" gives Dia " 1" and Hora " 3". A
  // CLAVEDH that is too short gives shorter parts, which the size test below turns away.
  DiaHora dh{claveDH.mid(desde, 2), claveDH.mid(desde + 2, 2)};
  if (dh.Dia.size() != 2 || dh.Hora.size() != 2 || !common::ClaveDHLegible(claveDH, clave))
    return std::nullopt;
  return dh;
}

void AvisaClavesIlegibles(const QString& pagina, const QStringList& entradas) {
  if (entradas.isEmpty()) return;
  ui::warning(nullptr,
              QStringLiteral("Página %1 del DOC: estas clases del horario no indican bien el día "
                             "y la hora y no se han contado:\n%2")
                  .arg(pagina, entradas.join(QLatin1Char('\n'))));
}

// In the default rounding mode, which nearbyint follows, 2.5 gives 2 and 3.5 gives 4.
double Redondea(double horas) { return std::nearbyint(horas); }

}  // namespace tav::orgdoc
