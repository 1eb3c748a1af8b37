#pragma once
// Which days are teaching days in a school year: the weekend switches of the year's CONFIGUR row
// (SABADOLECT, DOMINGOLEC) and the non-school periods of NOLECT, read once when the object is
// made, so that whoever examines many days opens the two tables once. Tav32's absence screens and
// the companion's absence reader decide alike through it.
//
// Without a CONFIGUR row for the year and centre, Saturdays and Sundays are not teaching days. A
// NOLECT period covers DESDENL to HASTANL, both included; an empty date reads as the earliest
// possible one, so a period without HASTANL covers nothing and one without DESDENL covers every
// day up to its HASTANL. A table that cannot be opened throws the engine's error.
#include <QDate>
#include <QString>
#include <utility>
#include <vector>

namespace tav::common {

class ContextoPrincipal;

class CalendarioLectivo {
 public:
  // The year and folders of the shared context: CONFIGUR of PathTerminal, NOLECT of PathDatos.
  explicit CalendarioLectivo(const ContextoPrincipal& p);
  // The same from folders given as host paths.
  CalendarioLectivo(const QString& carpetaTerminal, const QString& carpetaDatos, int ano,
                    const QString& idCentro);
  // The weekend switches as already read from the year's row, with NOLECT of `carpetaDatos`.
  CalendarioLectivo(bool sabadoLectivo, bool domingoLectivo, const QString& carpetaDatos);
  // The weekend switches alone: a year without non-school periods.
  CalendarioLectivo(bool sabadoLectivo, bool domingoLectivo)
      : sabado_(sabadoLectivo), domingo_(domingoLectivo) {}

  bool esDiaLectivo(const QDate& fecha) const;

  bool sabadoLectivo() const { return sabado_; }
  bool domingoLectivo() const { return domingo_; }

 private:
  void leeConfigur(const QString& carpetaTerminal, int ano, const QString& idCentro);
  void leeNoLectivos(const QString& carpetaDatos);

  bool sabado_ = false;
  bool domingo_ = false;
  std::vector<std::pair<QDate, QDate>> periodos_;  // DESDENL, HASTANL; an empty date is null
};

}  // namespace tav::common
