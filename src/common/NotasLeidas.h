#pragma once
// The grades of one mark sheet read by the companion, written into ALUMNOT and ALUMOBS as one
// piece of recorded work (TrabajoPendiente.h): a kill in the middle would leave some pupils of the
// sheet with the new grades and some with the old, and a pupil with half of each.
//
// The rows the sheet writes, with every value they receive, are worked out first and recorded
// before the first write; the rows to change are locked beforehand (all, or an error and nothing
// written). Writing a recorded row again gives the same row, so a sheet cut short is finished
// from its record: at the next start of the companion, or at the opening of the year in Tav32,
// whichever comes first, each saying which sheet it finished. Nothing is undone: the user had
// agreed to write the sheet when it was cut short.
//
// Here, and not in the companion's folder, because both programs finish it.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace tav::core {
class InstallRoot;
}
namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data

namespace tav::common {

class RegistroFormularios;

// One row a sheet writes: the pupil's ALUMOBS row of the evaluation, or his ALUMNOT row of one
// subject; made when missing (with its keys, and an empty PROMO in ALUMOBS).
struct FilaNotasLeidas {
  bool Observaciones = false;  // ALUMOBS; else ALUMNOT
  QString Exped, ExpedEval, Asig;
  // The fields the row receives and their values; FECHA as yyyymmdd.
  QList<QPair<QString, QString>> Campos;
};

struct HojaNotasGrabada {
  QString Descripcion;  // the sheet as the user finds it: "Turno D, Nivel ESO, ..., Hoja 1 de 2"
  QString Evaluacion;
  QList<FilaNotasLeidas> Filas;
  int alumnos() const;
};

// The kind of the recorded work, and the record of a sheet and back. HojaDeArgumentos throws
// TrabajoRechazado for a record that names anything a sheet does not write (another table or
// field, a key that is not the pupil's and evaluation's).
const QString& TipoTrabajoNotasLeidas();
QStringList ArgumentosNotasLeidas(const HojaNotasGrabada& hoja);
HojaNotasGrabada HojaDeArgumentos(const QStringList& argumentos);

// Writes the sheet into `notas` (ALUMNOT) and `obs` (ALUMOBS), both open for writing on their
// tag EXPEDEVAL, as one recorded piece of work of their data folder. Throws the engine's error,
// with nothing written, when a row is held by another workstation. `trasFila(n)` is told after
// the n-th row is stored (tests stop a run there as a kill would). `raiz`, the installation's
// root, names the data folder's files in a refusal as the school knows them.
void GrabaNotasLeidas(data::TableDataset& notas, data::TableDataset& obs,
                      const HojaNotasGrabada& hoja, const std::function<void(int)>& trasFila = {},
                      const core::InstallRoot* raiz = nullptr);

// Finishes every sheet of the data folder that a kill cut short, oldest first. One Spanish line
// for each: which sheet was finished, or why it could not be (tried again next time; a record that
// is not a sheet's, or names a pupil who is not there, is set aside and said).
QStringList TerminaNotasLeidas(const data::Databases& bases, const QString& carpetaDatos);

// For Tav32: the routine that finishes a sheet cut short, among the pending work the opening of
// a year finishes; it tells the user which sheet it finished.
void registrarNotasLeidas(RegistroFormularios& registro);

}  // namespace tav::common
