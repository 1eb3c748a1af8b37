#pragma once
// Moving pupils' rows between groups, years and centres: what the group change, the mass
// enrolment of last year's groups, the manual group assignment and the transfer between centres
// do to the tables, apart from their forms.
//
// Each piece of work opens every table it needs first (exclusively where it writes) and reads
// and checks everything before its first write; then it records itself as pending work
// (common/TrabajoPendiente.h) with everything needed to finish it, and writes. A kill in the
// middle is finished at the next start-up by the routine registered under the work's kind, which
// writes the same target again: replaying a piece of work, partly or wholly done, gives the same
// tables.
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class QComboBox;
class QLineEdit;
class QObject;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
class RegistroFormularios;
}  // namespace tav::common

namespace tav::dbf {
struct TableDef;
struct TagDef;
}
namespace tav::data {
class TableDataset;
}

namespace tav::pupils {

// Shift, level, course, group and option of an enrolment.
struct Matricula {
  QString Turno, Nivel, Curso, Grupo, Opcion;
  // Shift + level + course + group, joined as typed.
  QString Texto() const { return Turno + Nivel + Curso + Grupo; }
};

// The display name of a pupil row: APELLIDO1 + " " + APELLIDO2 + ", " + NOMBRE (blanks dropped).
QString NombreCompleto(const QString& Apellido1, const QString& Apellido2, const QString& Nombre);

// Whether the pupil has any absence (FALTASA) or grade (ALUMNOT) row in the data folder.
bool TieneNotasOFaltas(const QString& Carpeta, const QString& Exped);

// What the level, course and group boxes of these forms offer, read from a data folder:
// the levels of NIVELES in their order; the courses of a level in NIVCUR, sorted; the distinct
// groups of the pupils of ALUMNOS with that shift, level and course, sorted.
QStringList NivelesDe(const QString& Carpeta);
QStringList CursosDe(const QString& Carpeta, const QString& Nivel);
QStringList GruposDe(const QString& Carpeta, const QString& Turno, const QString& Nivel,
                     const QString& Curso);

// The subjects of the study plan (ASIGCUR) of level+course NivCur for option Opcion ("A" when
// empty), in plan order: compulsory ones ("C" or "c" in the option's column) then optional ones
// ("O").
QStringList AsignaturasOfrecidas(const QString& Carpeta, const QString& NivCur,
                                 const QString& Opcion);
// The name of a subject in ASIGNOM; empty when it is not there.
QString NombreAsignatura(const QString& Carpeta, const QString& Codigo);

// Makes a scratch table anew in a folder (the old files of that name, in any case, go first);
// returns its path.
QString CreaTablaTrabajo(const QString& Carpeta, const QString& Nombre, const dbf::TableDef& Def);

// Sets the logical field Campo of every row of a scratch table the form shows (the "mark all" and
// "unmark all" buttons) and goes back to its first row. Nothing happens without a table.
void MarcaTodas(data::TableDataset* Tabla, const QString& Campo, bool Valor);

// What the enrolment forms' selection boxes share: a drop-down list named Nombre, and the refill
// of such a list with an empty first item, keeping its choice only when it is still offered.
QComboBox* ListaSeleccion(QWidget* Padre, const char* Nombre, int Ancho = 70);
void RellenaLista(QComboBox* Caja, const QStringList& Valores);
// The shift box of the enrolment forms: one letter, upper-cased as it is typed.
QLineEdit* EdicionTurno(QWidget* Padre, const char* Nombre);

// An index tag of a scratch table on one field, named after it.
dbf::TagDef TagDeCampo(const QString& Campo);
// The form's scratch table Nombre made anew in the workstation folder (CreaTablaTrabajo) and
// opened in the order of Orden, owned by Form, in place of the one Tabla held (deleted; the
// views that showed it must have let it go).
void ReabreTablaTrabajo(common::ContextoPrincipal& p, QObject* Form, data::TableDataset*& Tabla,
                        const QString& Nombre, const dbf::TableDef& Def, const QString& Orden);

// ---- group change

// One row of the pairing: a current subject and the new one it becomes (either may be empty).
struct ParAsignaturas {
  QString Actual{}, Nueva{};
  QString Div{}, Exenta{};  // of the new subject
  bool Anulada = false;
};

// What a group change will do, worked out from the tables without writing anything.
struct PlanCambioGrupo {
  QString Exped;
  QString Actual;       // the current enrolment text
  QStringList Efectos;  // one line per subject deleted, replaced, carried over or added
};

// Reads the pupil's rows of p.PathDatos and tells what CambiaDeGrupo would do. Throws
// core::UserError when the pupil does not exist, or the engine's error.
PlanCambioGrupo PlaneaCambioDeGrupo(const common::ContextoPrincipal& p, const QString& Exped,
                                    const Matricula& Nueva, const QVector<ParAsignaturas>& Pares);

// Moves the pupil: the row of ALUMNOS gets the new shift, level, course and group when their
// text differs from the current one, the option when one is given, and its keys through the
// one key routine; each pair is applied in order (a current subject without partner is deleted
// with its grades and absences; a new one without partner is added unless the pupil has it; a
// pair of different subjects carries the subject, its grades (replacing the new subject's of
// the same evaluation) and its absences (merged day by day, counts added) over). All or nothing.
// Returns the plan it carried out.
PlanCambioGrupo CambiaDeGrupo(common::ContextoPrincipal& p, const QString& Exped,
                              const Matricula& Nueva, const QVector<ParAsignaturas>& Pares);

// ---- mass enrolment

struct AlumnoAMatricular {
  QString Exped;
  QString Nombre;  // as listed, for the messages
};

struct AsignaturaAMatricular {
  QString Codigo;
  QString Tipo;  // "C" (division "#"), "O", "E", "M" or empty
};

struct ResultadoMatriculaGrupal {
  int Matriculados = 0;         // enrolled by this run
  int YaMatriculados = 0;       // of those, already enrolled this year before
  int AsignaturasAnadidas = 0;  // subject rows appended
  QStringList ConNotasOFaltas;  // the names of the pupils refused
  int NoEncontrados = 0;        // listed pupils missing from this year's ALUMNOS
};

// Whether a pupil row counts as enrolled in year Ano: ANO is that year and NIVEL, CURSO, GRUPO
// and OPCION are all given.
bool EstaMatriculado(int AnoFila, const QString& Nivel, const QString& Curso, const QString& Grupo,
                     const QString& Opcion, int Ano);

// Enrols the pupils into Nueva in the year p.Ano: every pupil found in this year's ALUMNOS
// without grades or absences gets the new shift, level, course, group and option, ANO = p.Ano
// and its keys, and each subject it does not have yet. Pupils with grades or absences are left
// as they were and named in the result. One piece of work: all the pupils or none.
ResultadoMatriculaGrupal MatriculaGrupal(common::ContextoPrincipal& p,
                                         const QVector<AlumnoAMatricular>& Alumnos,
                                         const Matricula& Nueva,
                                         const QVector<AsignaturaAMatricular>& Asignaturas);

// ---- transfer between centres

enum class EstadoTraspaso {
  Copiado,       // the pupil row was copied (with payers and photograph as they were missing)
  YaExistia,     // the same pupil (DNI and name) is already there; payers and photograph copied
                 // only when the destination has none
  Choque,        // another pupil holds the number there: nothing copied
  NoEncontrado,  // not in the origin's ALUMNOS
};

struct AlumnoTraspasado {
  QString Exped;
  EstadoTraspaso Estado = EstadoTraspaso::Copiado;
  bool Pagadores = false;  // payer rows copied
  bool Foto = false;       // photograph copied
};

// Copies the pupils of the current year (p.PathDatos, p.PathFotos) into the data folder
// Destino (a host path; its "Fotos" subfolder holds the photographs): the pupil row without
// its enrolment, its payers and its photograph, each only when the destination has none of that
// number. A number held in the destination by another pupil (DNI or name differ) is a clash:
// nothing of that pupil is copied. The origin is only read. All or nothing in the destination.
// Throws core::UserError naming a destination file that is missing.
QVector<AlumnoTraspasado> TraspasaAlumnos(common::ContextoPrincipal& p, const QString& Destino,
                                          const QStringList& Expedientes);

// The pending-work kinds of this module, for start-up to finish.
void registrarTrabajosMatricula(common::RegistroFormularios& registro);

}  // namespace tav::pupils
