/*
 * Tells whether a date is a teaching day. Construction loads all it needs: the Saturday and Sunday
 * rules, from CONFIGUR or from the caller, and the closed periods of NOLECT. esDiaLectivo then
 * answers from memory, so changes to the tables are seen only by a calendar built after them.
 */
#include "common/CalendarioLectivo.h"

#include <memory>

#include "common/ContextoPrincipal.h"
#include "data/Condition.h"
#include "data/TableDataset.h"

namespace tav::common {

namespace {

// An empty date of NOLECT stands for the earliest date there is.
QDate fechaOMinima(const QDate& d) { return d.isValid() ? d : QDate(1, 1, 1); }

}  // namespace

CalendarioLectivo::CalendarioLectivo(const ContextoPrincipal& p)
    : CalendarioLectivo(p.PathTerminal, p.PathDatos, p.Ano, p.IdCentro) {}

CalendarioLectivo::CalendarioLectivo(const QString& carpetaTerminal, const QString& carpetaDatos,
                                     int ano, const QString& idCentro) {
  leeConfigur(carpetaTerminal, ano, idCentro);
  leeNoLectivos(carpetaDatos);
}

CalendarioLectivo::CalendarioLectivo(bool sabadoLectivo, bool domingoLectivo,
                                     const QString& carpetaDatos)
    : sabado_(sabadoLectivo), domingo_(domingoLectivo) {
  leeNoLectivos(carpetaDatos);
}

void CalendarioLectivo::leeConfigur(const QString& carpetaTerminal, int ano,
                                    const QString& idCentro) {
  std::unique_ptr<data::TableDataset> configur(
      data::TableDataset::openOn(nullptr, nullptr, carpetaTerminal, QStringLiteral("CONFIGUR"),
                                 QStringLiteral("ANO"), {.readOnly = true}));
  const data::Condition delCurso = data::Condition::equal(QStringLiteral("ID_CENTRO"), idCentro) &&
                                   data::Condition::equal(QStringLiteral("ANO"), ano);
  // Returning true goes on to the next row and false stops, so the first row of this centre and
  // year decides. If there is none, both flags keep their initial values.
  configur->forEachRow([&] {
    if (!configur->test(delCurso)) return true;
    sabado_ = configur->field(QStringLiteral("SABADOLECT"))->asBoolean();
    domingo_ = configur->field(QStringLiteral("DOMINGOLEC"))->asBoolean();
    return false;
  });
}

void CalendarioLectivo::leeNoLectivos(const QString& carpetaDatos) {
  std::unique_ptr<data::TableDataset> nolect(
      data::TableDataset::openOn(nullptr, nullptr, carpetaDatos, QStringLiteral("NOLECT"),
                                 QStringLiteral("DESDENL"), {.readOnly = true}));
  nolect->forEachRow([&] {
    // Dates are kept as read, empty ones included; fechaOMinima replaces those only when
    // comparing.
    periodos_.emplace_back(nolect->field(QStringLiteral("DESDENL"))->asDate(),
                           nolect->field(QStringLiteral("HASTANL"))->asDate());
    return true;
  });
}

bool CalendarioLectivo::esDiaLectivo(const QDate& fecha) const {
  const int semana = fecha.dayOfWeek();  // Monday 1 .. Sunday 7
  // The weekend rules can only close a day: a Saturday that counts as teaching must still pass the
  // periods below.
  if (semana == 6 && !sabado_) return false;
  if (semana == 7 && !domingo_) return false;
  // Both ends belong to the period: from 23 December to 7 January, those two days are closed too.
  // With an empty start, every day up to the end date is closed.
  for (const auto& [desde, hasta] : periodos_)
    if (fechaOMinima(desde) <= fecha && fecha <= fechaOMinima(hasta)) return false;
  return true;
}

}  // namespace tav::common
