#pragma once
// The school's activities: the fares of concept 6 in TARIFAS, with their period (school hours
// or extracurricular), dates and hours, teachers, billed months and three free texts. What the
// activity forms share: the rules of an activity row, the month shortcuts, and the listing of
// the activities of a period.
#include <QDate>
#include <functional>

#include "data/Condition.h"

namespace tav::data {
class TableDataset;
}

namespace tav::services {

inline constexpr int kConceptoActividades = 6;

// The activities of one period: school-hours ones (PLECTIVO true) or the others.
data::Condition CondicionActividades(bool lectivo);

// Puts the rules of an activity row on a TARIFAS dataset: a new row takes its period from
// `lectivo()`, is not billable and has no month; a code must be capital letters and digits and
// name no other activity; a description must be no other fare's; before a row is saved its
// period, concept, key and billed amount (amount plus VAT, to the cent) are set.
void ReglasActividades(data::TableDataset& tarifas, std::function<bool()> lectivo);

enum class Meses { Todos, Lectivos, Ninguno, SinVerano };
// The month shortcuts on the current activity, saved at once.
void MarcaMeses(data::TableDataset& tarifas, Meses meses);

// The activities listed for a period: school-hours ones that start on or after `desde` and end
// on or before `hasta`, or every extracurricular one.
data::Condition CondicionProgramadas(bool lectivo, const QDate& desde, const QDate& hasta);

// TempAcP0 (the period) and TempAcP1 (the activities of the period, by start date) in the
// workstation folder, for "InfAcPrL.TLA" or "InfAcPrN.TLA"; returns how many activities.
int PreparaActividadesProgramadas(const QString& carpetaDatos, const QString& carpetaPuesto,
                                  bool lectivo, const QDate& desde, const QDate& hasta);

}  // namespace tav::services
