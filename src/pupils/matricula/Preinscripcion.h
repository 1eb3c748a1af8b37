#pragma once
// Pre-enrolment: the applications for a place (PETICION) and the places offered in each
// shift-level-course (VACANTES) of the year's data folder, their stored keys, the allocation of
// places by total score, the transfer of admitted applicants into ALUMNOS, and the scratch tables
// of the pre-enrolment counts and listings in the workstation folder.
//
// The transfer writes several tables (the record-number store, ALUMNOS, FOTOS, PETICION): it takes
// its record numbers from the store under the store's lock, checks everything before its first
// write and records itself as pending work, so that a kill in the middle is finished at the next
// start-up.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace tav::common {
class ContextoPrincipal;
class RegistroFormularios;
}  // namespace tav::common
namespace tav::data {
class Condition;
class TableDataset;
}  // namespace tav::data

namespace tav::pupils {

// ---- stored keys of an application ----

struct ClavesPeticion {
  QString TNC;     // Turno+Nivel+Curso, cut at 9
  QString AAN;     // Apellido1+Apellido2+Nombre with no separator, cut at 50
  QString TNCAAN;  // both run together, cut at 59
};
// Each part as read, trailing blanks dropped.
ClavesPeticion ClavesDePeticion(const QString& Turno, const QString& Nivel, const QString& Curso,
                                const QString& Apellido1, const QString& Apellido2,
                                const QString& Nombre);
// The document number of an application saved without one: shift, level, course and the
// application number, cut at the 10 characters of DNI ("D", "ESO", "1", 15 give "DESO115").
QString DniDeSolicitud(const QString& Turno, const QString& Nivel, const QString& Curso,
                       qint64 Numero);

// The shift-level-course key of a places row: the three values joined as read.
QString ClaveTNC(const QString& Turno, const QString& Nivel, const QString& Curso);

// The six admission scores: field, caption, the mask of the application form and the maximum.
struct Apartado {
  const char* Campo;
  const char* Titulo;
  const char* Mascara;
  double Maximo;
};
extern const Apartado kApartados[6];
// TOTAL: the sum of APTDO1 .. APTDO6 of the dataset's current row.
double SumaApartados(const data::TableDataset& Peticiones);

// ---- places and their applications ----

// One places row of VACANTES.
struct Plaza {
  QString Turno, Nivel, Curso;
  int Plazas = 0;
  QString TNC() const { return ClaveTNC(Turno, Nivel, Curso); }
};
// The places row of key Tnc (as the list of shift-level-courses shows it); none when missing.
std::optional<Plaza> BuscaPlaza(const common::ContextoPrincipal& p, const QString& Tnc);

// Applications of a places row and how many of them are admitted (ADMITIDO = "A").
struct CuentaSolicitudes {
  int Solicitudes = 0;
  int Adjudicadas = 0;
  int SinTransferir = 0;
};
CuentaSolicitudes CuentaDe(const common::ContextoPrincipal& p, const Plaza& Plaza);

// "Adjudicar": with more places than applications each application of the shift-level-course, in
// descending total, gets ADMITIDO "A" and its order number from 1. Returns the message to show
// instead when nothing was allocated (no places, or more applications than places: the draw),
// else empty.
QString Adjudica(const common::ContextoPrincipal& p, const Plaza& Plaza);
// "Anular Adj.": every application of the shift-level-course loses its admission and order
// number; nothing with no places.
void AnulaAdjudicacion(const common::ContextoPrincipal& p, const Plaza& Plaza);

// ---- transfer to enrolment ----

struct Transferencia {
  int Transferidas = 0;
  QStringList DniRepetidos;  // applicants skipped: a pupil already holds their DNI
  QStringList Expedientes;   // the numbers given, in the order of the walk
};
// F_INGRESO of a pupil made from an application of year Anno on day Hoy: 1 September of Anno from
// September to December, 1 July of Anno otherwise. Throws core::UserError "Argumento inválido para
// codificar la fecha" for a year no date has.
QDate FechaIngreso(int Anno, const QDate& Hoy);
// Every admitted, untransferred application of the places row, in descending total, becomes a
// pupil of ALUMNOS with the next record numbers of the store (taken under its lock) and its keys
// written (common::EscribeClavesAlumno), gets its empty FOTOS row, and is marked TRANSFER. An
// applicant whose DNI is already a pupil's is skipped. Everything is read and checked before the
// first write (a record number of ALUMNOS that is no whole number, an application whose year is
// no year, a table missing or a row being edited elsewhere: the error, nothing written); the work
// is then recorded as pending, so a kill is finished at the next start-up.
Transferencia TransfiereSolicitudes(common::ContextoPrincipal& p, const Plaza& Plaza,
                                    const QDate& Hoy = QDate::currentDate());

// The pending-work kind of the transfer, for start-up to finish.
void registrarTrabajosPreinscripcion(common::RegistroFormularios& registro);

// ---- counts and listings ----

// "RecPrein.DBF" of the workstation folder made anew: one row per school of origin ("???" for
// none), a column N<k> per distinct shift-level-course of PETICION (in order of first appearance),
// and TOTAL. Returns the shift-level-course of each column, in column order, with its field name.
struct ColumnaRecuento {
  QString Campo;
  QString TNC;
};
QVector<ColumnaRecuento> CreaRecuentoPreinscripcion(const common::ContextoPrincipal& p);
// Removes RecPrein.DBF with its index.
void BorraRecuentoPreinscripcion(const common::ContextoPrincipal& p);
extern const QString kTablaRecuento;  // "RecPrein"

// The seven documents of the listings form: caption and template.
struct ListadoInscripcion {
  const char* Titulo;
  const char* Plantilla;
};
extern const ListadoInscripcion kListadosInscripcion[7];

struct SeleccionListado {
  int Tipo = 0;  // 0 .. 6, the row of kListadosInscripcion
  QString Turno, Nivel, Curso, Colegio;
};
// The applications the listing of that kind takes, as a condition on PETICION built from the values
// chosen (never from filter text).
data::Condition CondicionListado(const SeleccionListado& s);
// "TempPrei.DBF" (the applications that pass, in AAN order) and "TempPre0.DBF" (one row with the
// choices) of the workstation folder made anew. Returns how many applications were copied.
int ElaboraListadoInscripcion(const common::ContextoPrincipal& p, const SeleccionListado& s);

// ---- lists the forms choose from ----

// Every level of NIVELES in its index order.
QStringList ListaNivelesPreins(const common::ContextoPrincipal& p);
// The courses of a level in NIVCUR, sorted.
QStringList ListaCursosPreins(const common::ContextoPrincipal& p, const QString& Nivel);
// Every school of origin of COLEGIOS in name order.
QStringList ListaColegiosPreins(const common::ContextoPrincipal& p);
// The shift-level-courses of VACANTES in TNC order.
QStringList ListaTNCVacantes(const common::ContextoPrincipal& p);

}  // namespace tav::pupils
