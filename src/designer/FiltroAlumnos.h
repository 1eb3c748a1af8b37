#pragma once
// Which pupils a report card or a pupil label is printed for: the pupil filter of the selection,
// the check made before each pupil's band (withdrawn pupils, groups the user may not see, passed
// or failed pupils), and the database names a model may open its datasets on.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "SeleccionInforme.h"

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::report {
struct DatasetDef;
}

namespace tav::designer {

// A field of the pupil being printed, by name.
using CampoAlumno = std::function<QVariant(const QString& campo)>;

// The text of a field without its trailing blanks, as every comparison here reads it.
QString TextoCampo(const CampoAlumno& campo, const QString& nombre);

// Shift, level, course, group and record number: each criterion given equals the pupil's field.
bool CoincideGrupoYExpediente(const SeleccionInforme& s, const CampoAlumno& campo);

// The pupil filter of the pupil table: each criterion given (shift, level, course, group, first
// and second surname, name, record number) equals the pupil's field exactly.
bool TablaAlumFilterRecord(const SeleccionInforme& s, const CampoAlumno& campo);

// The database a model's dataset is opened on. The year's named databases stay; the names old
// models stored are read as the year's: "TAVAliasDB" as TavDatos, the workstation folders
// "C:\TAV" and "C:\TAV32P" as TavTerminal (the workstation folder this installation is set up
// with, wherever it lies). Anything else (another folder, a server) is refused with
// report::ReportError: a model never reads outside the year's folders.
void RedirigirBaseDatos(report::DatasetDef& d);
// The year's named databases a model may read: TavDatos, TavTerminal and TavFotos.
QStringList BasesDelCurso();

// The check made before each pupil's band prints, with the tables it reads opened once for the
// run. The band prints unless, in this order: a criterion among shift, level, course, group and
// record number differs from the pupil's; the pupil is withdrawn (BAJA); the user may not see
// the pupil's group; or, with the print choice 1 or 2 and an evaluation slot filled, the pupil's
// result in the last evaluation does not match the choice.
class ComprobacionBanda {
 public:
  ComprobacionBanda(const common::ContextoPrincipal& principal, const SeleccionInforme& s);
  ~ComprobacionBanda();
  ComprobacionBanda(const ComprobacionBanda&) = delete;
  ComprobacionBanda& operator=(const ComprobacionBanda&) = delete;

  bool BandaBeforePrint(const CampoAlumno& campo);

  // Whether every scoring subject of the pupil in the last evaluation is passed (true too
  // without grades). A subject is scoring by PUNTUA of the pupil's study plan, and one the plan
  // lacks counts as scoring; a scoring subject without a grade in NOT1 is not passed; a grade
  // the level's scale lacks counts as passed.
  bool Aprobado(const CampoAlumno& campo);

  // Pupils of the selection left out because the user may not see their group.
  int OmitidosPorGrupo() const { return omitidos_; }

 private:
  struct Tablas;
  const common::ContextoPrincipal& principal_;
  const SeleccionInforme& s_;
  std::unique_ptr<Tablas> t_;
  int omitidos_ = 0;
};

}  // namespace tav::designer
