#pragma once
// School years and their data folders, apart from the forms that show them: the school-years
// table CONFIGUR of the workstation folder, the making of a new year's folder (empty from the
// templates of `dbrefer`, or copied from an origin year) and what selecting a year does to its
// folder. The start-up, the school-years form and the demo installation share these routines.
#include <QDate>
#include <QString>
#include <optional>

#include "common/TWaitForm.h"
#include "core/Paths.h"

namespace tav::common {
class ContextoPrincipal;
}
class QWidget;

namespace tav::shell {

// One row of CONFIGUR as the program uses it. PathDatos is the stored (Windows) path.
struct CursoEscolar {
  int Ano = 0;
  QString IdCentro;
  QString PathDatos;
  QString Distrito;
  bool SabadoLectivo = false;
  bool DomingoLectivo = false;
  bool Actual = false;
  QDate DiaInicio;  // null when unset
};

// CONFIGUR.PATHDATOS holds 100 characters: a longer data folder would be cut and name another
// folder, so it is refused.
inline constexpr int kMaxRutaDatos = 100;
// Throws tav::data::ValidationError with a Spanish text when `rutaGuardada` does not fit.
void ComprobarRutaDatos(const QString& rutaGuardada);

// The .DBF of CONFIGUR in the workstation folder of the context (it need not exist).
QString RutaConfigur(const common::ContextoPrincipal& Principal);

// The current school year: the first row of CONFIGUR in stored order whose ACTUAL is true.
// Nothing when the table is missing or has no such row.
std::optional<CursoEscolar> CursoActual(const QString& rutaConfigur);
std::optional<CursoEscolar> CursoActual(const common::ContextoPrincipal& Principal);

// "2026A": the year in decimal followed by the centre letter, the key of CONFIGUR.
QString AnoCentro(int ano, const QString& idCentro);

// The stored Windows path of a host folder below the installation root ("<root>/c/TAV/C2026"
// gives "C:\TAV\C2026"); empty when the folder is not below a drive of the root.
QString RutaGuardada(const tav::core::InstallRoot& raiz, const QString& carpetaHost);

// The template folder `dbrefer` of the program folder (host path).
QString CarpetaDbrefer(const common::ContextoPrincipal& Principal);

// Makes the data folder `destino` (a host path that must not exist yet, parents made as needed) of
// an empty school year: every file of `dbrefer` but the scratch templates TEMP*, and the
// photograph tables in Fotos. The folder is filled under a temporary name and renamed into place,
// so a failure leaves neither a half folder nor the parents it made; the error is thrown on.
// `usuariosDe`, when given, is the data folder of the current year: the new year takes its users
// and their rights (ACCESOS) and its teaching assignments (PROFASIG) instead of the templates', so
// that nobody gains rights in a year made empty.
// `avance` is told of each file copied.
void CrearCursoVacio(const QString& dbrefer, const QString& destino,
                     const QString& usuariosDe = {}, const common::Avance& avance = {});

// Makes `destino` (as above) from the folder of an origin year: every file of the origin and its
// photograph tables, then the tables that start empty each year taken from `dbrefer`; every pupil
// loses group, option, NUM6, NUM7 and the repeat and exhausted-sittings marks (his TNCG keys
// follow); the record-number store ends with exactly one next number, the highest record + 1.
// `avance` is told of each file copied, then of each pupil.
void CrearCursoDesdeOrigen(const QString& dbrefer, const QString& origen, const QString& destino,
                           const common::Avance& avance = {});

// Highest EXPED of the pupils of a data folder, as a number; 0 when there are none.
int MayorExpediente(const QString& carpeta);

// Makes sure the record-number store of a data folder holds its next number: when EXPED.DBF or
// its index is missing the store is made afresh; when it has no rows the number is appended.
// Either way the row is the highest record + 1, flagged ULTIMO.
void SembrarExpedientes(const QString& carpeta);

// What selecting a year does to its folder: CENTRO.CURSOACAD becomes "2026-2027" (a row is added
// to an empty table) and the record-number store is seeded.
void PrepararCarpetaCurso(const QString& carpeta, int ano);

// Whether a data folder can be worked on: it exists and holds CENTRO.DBF and ALUMNOS.DBF.
bool CarpetaCursoUtilizable(const QString& carpeta);

}  // namespace tav::shell
