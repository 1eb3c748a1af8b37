#pragma once
// Whether a pupil has left the school. ALUMNOS keeps no leaving date: BAJA holds the reason (a
// TIPO of BAJAS, "TRASL"...) from the day the office records the leaving and is empty while the
// pupil attends. Every pupil list that a pupil who has left must not reach asks this one rule:
// listings and counts, letters to families, the absence work tables, the grades mark sheets.
namespace tav::data {
class TableDataset;
}

namespace tav::common {

// True when the pupil row the dataset (on ALUMNOS) stands on has left: its BAJA is not blank.
bool AlumnoDeBaja(const data::TableDataset& Alumnos);

}  // namespace tav::common
