#pragma once
// The count behind "Resultados Académicos por Niveles" (TEstEva8Form): the final results of one
// level per course (outside ESO per course and option) and per sex. The kind of the level
// decides what a pupil adds to:
//   ESO: promoting pupils by their failed subjects in June, the others by the promotion decision
//        recorded on their card;
//   Bachillerato: passes in June or September and subjects failed in September;
//   any other level: the same with a blank or unknown grade taken as failed and three or more
//        failures in one column; in the COU level one or two failures do not promote.
// Every pupil counted adds to the row of his or her sex and to the row "ambos" of the course.
#include <QString>
#include <QStringList>

#include "common/TWaitForm.h"
#include "statistics/ResultadosFinales.h"

namespace tav::data {
class Databases;
}

namespace tav::statistics {

enum class TipoNivel { ESO, Bachillerato, Resto };

// Failed and passed subjects among a pupil's grades of one evaluation.
struct Balance {
  int suspensas = 0, aprobadas = 0;
};

// The counters a pupil with final grades in June adds to besides MATRICUL: by the kind of his
// level, his June balance, his September balance (only read when he failed in June), the PROMO of
// his June card (ESO only) and whether the level is COU.
QStringList ColumnasAlumno(TipoNivel tipo, const Balance& junio, const Balance& septiembre,
                           const QString& promo, bool esCOU);

// The count of level `nivel` of kind `tipo` over its final evaluations `eval`: one row per
// course (and option outside ESO) and sex, in the order first reached, with the fixed fields of
// the kind's work table. A pupil without June grades is not counted.
TablaContadores CuentaResultadosNivel(const data::Databases& bases, const QString& nivel,
                                      TipoNivel tipo, bool esCOU, const EvaluacionesFinales& eval,
                                      const common::Avance& avance = {});

}  // namespace tav::statistics
