/*
 * Lists the school years in the workstation's CONFIGUR table and narrows them to one centre. The
 * table is read again on each call, and AnosDelCentro filters the sorted result, so its years stay
 * in order.
 */
#include "common/AnosEscolares.h"

#include <QDir>
#include <algorithm>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "core/Paths.h"
#include "dbf/Table.h"

namespace tav::common {

using tav::dbf::OpenMode;
using tav::dbf::Record;
using tav::dbf::Table;

QVector<AnoEscolar> AnosEscolares(const ContextoPrincipal& p) {
  std::unique_ptr<Table> configur =
      Table::open(QDir(p.PathTerminal).filePath(QStringLiteral("CONFIGUR")), {OpenMode::ReadOnly});
  const int ano = configur->fieldIndex(QStringLiteral("ANO"));
  const int centro = configur->fieldIndex(QStringLiteral("ID_CENTRO"));
  const int path = configur->fieldIndex(QStringLiteral("PATHDATOS"));
  QVector<AnoEscolar> anos;
  // Record numbers start at 1, and deleted rows keep theirs until the table is packed, so they are
  // skipped one by one.
  for (std::uint32_t n = 1; n <= configur->recordCount(); ++n) {
    if (configur->isDeleted(n)) continue;
    const Record r = configur->read(n);
    // Without this test a row with no year would be listed as year 0.
    if (r.value(ano).isNull()) continue;
    AnoEscolar a{int(qRound64(r.value(ano).toDouble())), r.value(centro).toString().trimmed(),
                 p.Raiz.hostPath(r.value(path).toString().trimmed())};
    // Checked before the sort, while rows are still in stored order, so the folder of the first
    // row is the one kept.
    const bool repetido = std::any_of(anos.begin(), anos.end(), [&](const AnoEscolar& b) {
      return b.Ano == a.Ano && b.IdCentro == a.IdCentro;
    });
    if (!repetido) anos.push_back(a);
  }
  std::stable_sort(anos.begin(), anos.end(), [](const AnoEscolar& a, const AnoEscolar& b) {
    return a.IdCentro != b.IdCentro ? a.IdCentro < b.IdCentro : a.Ano < b.Ano;
  });
  return anos;
}

QVector<AnoEscolar> AnosDelCentro(const ContextoPrincipal& p, const QString& IdCentro) {
  // Trimmed because AnosEscolares trims the centres it is compared with.
  const QString centro = (IdCentro.isEmpty() ? p.IdCentro : IdCentro).trimmed();
  QVector<AnoEscolar> anos;
  for (const AnoEscolar& a : AnosEscolares(p))
    if (a.IdCentro == centro) anos.push_back(a);
  return anos;
}

}  // namespace tav::common
