#pragma once
// The dBASE exchange tables of the outside group organiser and timetable generator: eight tables
// written for them, four read back (subjects, teachers, pupils' groups and divisions, study-plan
// hours). They lie in the user's own workstation folder, under the names the tools expect.
#include <QString>
#include <QStringList>
#include <memory>

#include "exchange/LecturaIntercambio.h"

namespace tav::data {
class Databases;
}

namespace tav::exchange {

// The folder of the exchange tables: the workstation folder, made when missing and kept to its
// owner (it holds every pupil's name).
QString CarpetaIntercambio(const data::Databases& bases);

// The short names the tools know groups and courses by: the shift and the first letter of level,
// course (and group). Not unique by nature; the export warns when two meet.
QString AbreviaturaGrupo(const QString& turno, const QString& nivel, const QString& curso,
                         const QString& grupo);
QString AbreviaturaCurso(const QString& turno, const QString& nivel, const QString& curso);

// Writes the eight tables into `carpeta`, owner-only, each under a temporary name and put in
// place when whole. Returns the warnings for the user: pupils with more subjects than fit, groups
// that share an abbreviation. `tablas` receives a line per table written, with its rows.
QStringList ExportarTablasIntercambio(const data::Databases& bases, const QString& carpeta,
                                      QStringList* tablas = nullptr);

// What an import would change, counted before anything is written.
struct ResumenImportacion {
  int asignaturasCambiadas = 0, asignaturasNuevas = 0;
  int profesoresCambiados = 0, profesoresNuevos = 0;
  int alumnosCambiados = 0, alumnosSinFicha = 0;
  int planCambiado = 0, planNuevo = 0;
  bool hayCambios() const {
    return asignaturasCambiadas + asignaturasNuevas + profesoresCambiados + profesoresNuevos +
               alumnosCambiados + planCambiado + planNuevo >
           0;
  }
  QString texto() const;
};

class ImportacionIntercambio {
 public:
  // Reads every exchange table present in `carpeta` and works out the changes. Throws
  // core::UserError, before anything is written, when a table lacks a field it needs.
  ImportacionIntercambio(const data::Databases& bases, const QString& carpeta);
  ~ImportacionIntercambio();
  ImportacionIntercambio(const ImportacionIntercambio&) = delete;
  ImportacionIntercambio& operator=(const ImportacionIntercambio&) = delete;

  const ResumenImportacion& resumen() const;
  // Writes the changes: subjects, teachers, pupils' groups and divisions, plan hours. The
  // teachers are written all together or not at all. Adds a line to `hecho` as each step ends,
  // so that a caller stopped by an error can tell what was already written.
  void aplicar(QStringList& hecho);

 private:
  struct Datos;
  const data::Databases& bases_;
  std::unique_ptr<Datos> d_;
};

}  // namespace tav::exchange
