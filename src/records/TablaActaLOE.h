#pragma once
// The work tables of the designed newer-law records, which report templates read: TEMPACTA in
// layout D (one row per pupil, cells for record columns 1 to 15), the one-row header TEMPACTAB
// (the school, the group, the subject names of columns 1 to 25, the signatures) and the one-row
// count table TEMPACTAC (worktables/TEMPACTA_D, TEMPACTAB_D or _C, TEMPACTAC).
//
// Two dialogs ask for them. The record dialog places the subjects by fixed columns per record
// kind, from its five subject lists; the newer-law dialog by community places them by the rows of
// AsignaturasActas (a group of subjects, the codes it lists, the columns it takes). Both become
// one column plan (PlanActaLOE), and one filling runs over it: the plan also carries the few rules
// in which the two families of records differ.
//
// Nothing is left out silently: a grade in a subject the record has no cell for, or with no cell
// left, is listed in the result's warnings; group rows naming columns the record does not have are
// refused before anything is written.
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include "records/DatosActa.h"
#include "records/TablaActa.h"

namespace tav::data {
class Databases;
}

namespace tav::records {

inline const QString kCabeceraActa = QStringLiteral("TEMPACTAB");
inline const QString kEstadisticaActa = QStringLiteral("TEMPACTAC");

inline constexpr int kColumnasConCeldas = 15;  // OA1..EC15 of layout D
inline constexpr int kColumnasConNombre = 25;  // ASIG1..ASIG25 of the header
inline constexpr int kColumnasMapa = 50;       // the columns a subject can be numbered into
inline constexpr int kPlazasContadas = 20;     // PROF, ASIGFE and the counters of TEMPACTAC
inline constexpr int kPlazasFirma = 25;        // FIRMA1..FIRMA25

// The parameters of the newer-law dialog by community (TActaLOE), filled by its preparation.
struct DatosActaLOE {
  QString Turno, Nivel, Curso, Grupo, CursoPend;
  QString EvalJunio;  // CLAVE of the ordinary evaluation, padded to 3
  QString EvalSeptiembre, DescEvalSeptiembre;
  QString Opcion;   // no control of its own: stays empty, every pupil of the class
  QDate FechaEval;  // null when the evaluation has no date for the level and course
  bool Cancelado = false;
  QStringList AsigActa;  // the record's subjects: subject n is AsigActa[n - 1]
  int TipoActa = 0;      // NumActa of the act type
  int NumComunidad = 0;
  QString TextoActa, TextoComunidad;
  QString FicheroActa;  // AbrevActa + AbrevComunidad + ".ACT"
  int Pendientes = 0;   // 1 for an act type of pending subjects
  int CualifProf = 0;   // 1 for an act type of vocational qualification
  QString ListaCualifProf;
};

// The group names of AsignaturasActas.
inline const QString kGrupoOpcionales = QStringLiteral("Opcionales");
inline const QString kGrupoMatematicasAB = QStringLiteral("MatemáticasAB");
inline const QString kGrupoIdiomas = QStringLiteral("Idiomas");
inline const QString kGrupoOptativas = QStringLiteral("Optativas");
inline const QString kGrupoReligiones = QStringLiteral("Religiones");
inline const QString kGrupoCualifProf = QStringLiteral("CualifProf");

// One row of AsignaturasActas: a group of subjects, its codes and the record columns it takes
// (PosDesde 0: none; PosHasta not above PosDesde: PosDesde alone).
struct GrupoAsignaturasActa {
  QString TipoAsig;
  QString AbrevAsigs;  // subject codes separated by commas
  int PosDesde = 0, PosHasta = 0;
  bool PonAbrev = false;

  // Whether the group lists `codigo` (codes compared without the blanks around them).
  bool contiene(const QString& codigo) const;
};

// The rows of the data folder's AsignaturasActas of one community and act type, in the order of
// its tag TipoAsig (the order the builders search them in).
QVector<GrupoAsignaturasActa> GruposAsignaturasActa(const data::Databases& bases,
                                                    int numComunidad, int numActa);
// Why a group row cannot be used: its positions name columns the record has no cells for (above
// 15, or below 0). Empty when it can. The grid of the dialog refuses such a row with this text;
// the builders refuse the whole record.
QString ComprobarGrupoActa(const GrupoAsignaturasActa& grupo);

// Where a record's subjects go, and the rules of its family of records.
struct PlanActaLOE {
  // Per subject of the list (entry n - 1 for subject n): its record column, 0 for none (1 to 15
  // have cells, 1 to 25 a name in the header), and its signature place among the subjects some
  // pupil of the group takes, 0 for none (1 to 20 counted, 1 to 25 flagged).
  QVector<int> PosicionAsig, PosicionFirma;
  // The groups of subjects sharing columns, in the order they are searched, and columns no
  // subject outside a group is numbered into.
  QVector<GrupoAsignaturasActa> grupos;
  QSet<int> reservadas;

  // The rules in which the two families differ. The records of the dialog by community mark a
  // subject not taken in all six cells of its column; print no "Exe" or "Cnv"; open a group's
  // columns to an annulled enrolment too; let a grade whose column is taken move on to the next
  // columns no subject holds (the record dialog's only within the option subjects' columns);
  // record the subject codes from the enrolment, codes outside the record too; and, with an
  // extraordinary evaluation, take only the pupils with grade rows in it.
  bool comunidad = false;
  bool soloPromocionSI = false;  // Madrid kinds 200 to 207: a promotion other than "SI" prints empty
  bool notaEntera = false;       // primary education: the whole grade text in the A cell
  bool borrarSinSuspensos = false;  // extraordinary records of Madrid: pupils with no failed
                                    // ordinary grade have no row (they are counted)
  bool conFecha = false;            // the header carries FECHAEVAL

  // The column a grade of subject n goes to; 0 for none.
  int columna(int n) const { return PosicionAsig.value(n - 1); }
  // Whether some subject is placed in column `c`.
  bool esColumnaDeAsignatura(int c) const { return c > 0 && PosicionAsig.contains(c); }
};

// The plan of a record of the record dialog (kinds 100 to 118, 200 to 218): each list in the
// fixed column of the kind, the other subjects numbered from 1 around them; the signature places
// among the subjects that some pupil of the group takes.
PlanActaLOE AsignarColumnasActaLOE(const data::Databases& bases, const DatosActa& datos,
                                   const ListasActaLOE& listas);
// The plan of a record of the dialog by community, from its group rows.
PlanActaLOE AsignarColumnasActaLOEComunidad(const data::Databases& bases,
                                            const DatosActaLOE& datos,
                                            const QVector<GrupoAsignaturasActa>& grupos);

// Deletes and creates TEMPACTA (layout D), TEMPACTAB and TEMPACTAC in the workstation folder and
// writes the header row (school year `ano`/`ano`+1) and the count row (MATRIC 0).
void CrearTablasActaLOE(const data::Databases& bases, const DatosActa& datos,
                        const PlanActaLOE& plan, int ano);

// The records of a group, kinds 100 to 109, 116 to 118, 200 to 209, 216 to 218; `ano` is the
// school year (ContextoPrincipal::Ano) the header prints.
ResultadoTabla GenerarActaLOE(const data::Databases& bases, const DatosActa& datos,
                              const ListasActaLOE& listas, int ano);
// The records of pending subjects, kinds 110 to 115, 210 to 215.
ResultadoTabla GenerarActaLOEPendientes(const data::Databases& bases, const DatosActa& datos,
                                        const ListasActaLOE& listas, int ano);

// The records of the dialog by community, with the group rows of its community and act type
// (read from the data folder's AsignaturasActas). A group row naming columns the record does not
// have refuses the record: ResultadoTabla::error says which, and no table is touched.
ResultadoTabla GenerarActaLOEComunidad(const data::Databases& bases, const DatosActaLOE& datos,
                                       int ano);
ResultadoTabla GenerarActaLOEComunidadPendientes(const data::Databases& bases,
                                                 const DatosActaLOE& datos, int ano);

}  // namespace tav::records
