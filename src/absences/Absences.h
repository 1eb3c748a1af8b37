#pragma once
// The folder's one public header: what the program and the other folders may ask of it. Its
// forms are reached by name through the form registry, never by their headers.
#include <QDate>
#include <QString>
#include <utility>
#include <vector>

namespace tav::common {
class ContextoPrincipal;
class RegistroFormularios;
}  // namespace tav::common

namespace tav::absences {

// Puts every form of the folder that the menu or another folder opens into the registry, each
// under its class's own name.
void registrarFormularios(common::RegistroFormularios& registro);

// ---- the school-day test ----

// Which days are teaching days in the current school year: the weekend switches of the year's
// CONFIGUR row (SABADOLECT, DOMINGOLEC) and the non-school periods of NOLECT, read once when the
// object is made, so that a form that examines many days opens the two tables once.
//
// Without a CONFIGUR row for the year and centre, Saturdays and Sundays are not teaching days. A
// NOLECT period covers DESDENL to HASTANL, both included; an empty date reads as the earliest
// possible one, so a period without HASTANL covers nothing and one without DESDENL covers every
// day up to its HASTANL. A table that cannot be opened throws the engine's error.
class CalendarioLectivo {
 public:
  // The year and folders of the shared context: CONFIGUR of PathTerminal, NOLECT of PathDatos.
  explicit CalendarioLectivo(const common::ContextoPrincipal& p);
  // The same from folders given as host paths.
  CalendarioLectivo(const QString& carpetaTerminal, const QString& carpetaDatos, int ano,
                    const QString& idCentro);

  bool esDiaLectivo(const QDate& fecha) const;

  bool sabadoLectivo() const { return sabado_; }
  bool domingoLectivo() const { return domingo_; }

 private:
  void lee(const QString& carpetaTerminal, const QString& carpetaDatos, int ano,
           const QString& idCentro);

  bool sabado_ = false;
  bool domingo_ = false;
  std::vector<std::pair<QDate, QDate>> periodos_;  // DESDENL, HASTANL; an empty date is null
};

// One day examined with the tables read for it: for callers that ask about a single day.
bool EsDiaLectivo(const common::ContextoPrincipal& p, const QDate& fecha);

}  // namespace tav::absences
