#pragma once
// A pupil's grades of one school year, read from that year's own data folder, and the school
// years of the centre in which the pupil was enrolled. The record book's "Notas" tab and the
// certificates both read grades through here, so that every printed document of a pupil agrees:
// the same subjects, the same grade texts and values, the same exemptions and the same averages.
//
// Everything of a year comes from that year's tables (ALUMNOS, ALUMASG, ALUMASGP, ALUMNOT,
// ALUMNOTP, ALUMOBS, NOTAS, ASIGCUR, ASIGNOM, NIVCUR, NIVELES, CENTRO, EVALUACI, EVALDATE), opened
// read-only by path: an exemption or an annulled pending subject of 2023 is the one recorded in
// 2023, never today's. Nothing of any year is written.
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::pupils {

// One school year of the centre in which the pupil's EXPED is found in ALUMNOS.
struct AnoDelAlumno {
  int Ano = 0;        // first calendar year (CONFIGUR.ANO)
  QString Carpeta;    // the year's data folder, host path
  QString Nivel, Curso, Grupo;  // the pupil's row of that year, trailing blanks removed
  QString Baja;                 // BAJA of that row: not empty when the pupil left that year
};

struct AnosDelAlumno {
  QVector<AnoDelAlumno> Anos;  // oldest first
  // One line per year folder that could not be read ("2023-24: <the engine's error>"); that year
  // is left out and the others are still listed.
  QStringList Notas;
};

// Every year of the current centre (p.IdCentro) whose ALUMNOS holds Exped, oldest first.
AnosDelAlumno AnosDelAlumnoEnCentro(const common::ContextoPrincipal& p, const QString& Exped);

// An evaluation of a level and course: its code (at most two characters, trimmed) and the date of
// its EVALDATE row as "dd/mm/yyyy" (empty when the row has no date). Both empty when the level has
// no evaluation of that type with a date row for the course.
struct EvaluacionCurso {
  QString Clave;
  QString Fecha;
};

// The first evaluation of level Nivel, in the order of EVALUACI's tag NIVEL, whose TIPO is Tipo
// ("O" final ordinary, "E" final extraordinary) and which has an EVALDATE row for Curso. Throws
// the engine's error when the tables cannot be opened.
EvaluacionCurso EvalKeyAndDateForCourse(const QString& Carpeta, const QString& Nivel,
                                        const QString& Curso, const QString& Tipo);

// A grade of one subject in one evaluation, as NOTAS of that year describes its code.
struct Calificacion {
  bool Fila = false;    // the pupil has a grade row of the subject in that evaluation
  QString Codigo;       // NOT1 as stored, trimmed; empty when there is no grade row or no code
  QString Abreviatura;  // ABREVNOTA; the code itself when NOTAS does not know it
  QString Descripcion;  // DESCRIPCIO ("Notable-7"); empty when NOTAS does not know the code
  QString Texto;        // DESCRIPCIO, or the code itself when NOTAS does not know it
  double Valor = 0;     // VALOR; 0 for an unknown code
  bool Aprobada = false;  // APROBADA; false for an unknown code
  bool Conocida = false;  // the code is in NOTAS
  QString Medida;       // Cantabria's measure: ABREVNOTA of NOT5 looked up as type 5; empty if none

  bool Vacia() const { return Codigo.isEmpty(); }
  // The description split at its first "-": the grade in words and the number (both empty for
  // a code NOTAS does not know).
  QString EnLetra() const;
  QString EnNumero() const;
};

enum class ClaseAsignatura { Curso, Optativa, Pendiente };

struct AsignaturaAno {
  QString Asig;        // subject code, trimmed
  QString Nombre;      // ASIGNOM.ASIGNATURA, empty when the code is not there
  ClaseAsignatura Clase = ClaseAsignatura::Curso;
  QString Curso;       // pending subjects: the course the subject belongs to; else the pupil's
  int Orden = 0;       // study-plan ORDEN (0 when the subject is not in the plan of the course)
  QString Exenta;      // "E" exempt, "C" validated, empty otherwise (that year's ALUMASG/ALUMASGP)
  bool Matriculada = false;  // has a non-annulled ALUMASG/ALUMASGP row that year
  bool EnPlan = false;       // found in ASIGCUR for the level and course (pending: the pupil's own)
  bool VerActas = false;     // ASIGCUR.VER_ACTAS
  bool Puntua = false;       // ASIGCUR.PUNTUA of the pupil's own level and course that year
  Calificacion Ordinaria, Extraordinaria;

  // The grade that stands at the end of the year: the extraordinary one when there is one.
  const Calificacion& Final() const { return Extraordinaria.Vacia() ? Ordinaria : Extraordinaria; }
};

// Everything of one pupil in one year.
struct NotasAno {
  int Ano = 0;
  QString Carpeta;
  bool Encontrado = false;  // the pupil is in that year's ALUMNOS; nothing else is filled if not

  // The pupil's row of that year (trailing blanks removed).
  QString Exped, Apellido1, Apellido2, Nombre, Tto, Nivel, Curso, Grupo, Regimen;
  bool Repite = false;   // REPITE
  int NumCurso = 0;      // NIVCUR.NUMCUR of level + course; 0 when absent
  QString DescripcionNivel;  // NIVELES.DESCRIPCIO, empty when the level is not there

  EvaluacionCurso Ordinaria, Extraordinaria;
  bool PromocionOrdinaria = false, PromocionExtraordinaria = false;  // ALUMOBS.PROMO "1","2","S"

  // Course and optional subjects in the order of ALUMASG, then subjects graded that year without
  // an ALUMASG row, then the pending subjects of ALUMASGP, then pending subjects graded without
  // a row. Annulled rows are left out.
  QVector<AsignaturaAno> Asignaturas;

  // The school (CENTRO of that year).
  QString Lugar, Director, Secretario;

  // One line per grade whose code that year's NOTAS does not know: counted as not passed, 0.
  QStringList Avisos;

  // "2023/2024".
  QString AnoAcademico() const;
};

// What a reader other than the record book asks of LeerNotasAno.
struct OpcionesNotasAno {
  // A pending subject takes ORDEN, VER_ACTAS and PUNTUA from the study plan of the course it
  // belongs to (its ALUMASGP CURSO) instead of the pupil's course of that year: an average of
  // the earlier course counts a pending subject as that course's plan says.
  bool PlanDelCursoPendiente = false;
};

// The grades of pupil Exped in the year whose data folder is Carpeta. Throws the engine's error
// when a table of the year cannot be opened, and a UserError "No existe índice NivTipClav en
// NOTAS.MDX en <folder>..." when the year's grade scale lacks that index (a year carried over
// from the old program without its indexes rebuilt).
NotasAno LeerNotasAno(const QString& Carpeta, int Ano, const QString& Exped,
                      const OpcionesNotasAno& Opciones = {});

// One year's folder read for many pupils: its tables are opened once, the grade scale, the
// subject names, the study plans and the evaluations are read once and kept, and each pupil is
// found by seeking on the EXPED tags. Reading a pupil through it gives exactly what LeerNotasAno
// gives, which is a reader used for a single pupil.
class LectorAno {
 public:
  // Opens ALUMNOS; the other tables are opened when the first found pupil's grades are read.
  // Throws the engine's error when a table cannot be opened.
  LectorAno(const QString& Carpeta, int Ano);
  ~LectorAno();
  LectorAno(const LectorAno&) = delete;
  LectorAno& operator=(const LectorAno&) = delete;

  int Ano() const;
  const QString& Carpeta() const;
  // The pupil's row of that year, as AnosDelAlumnoEnCentro lists it; false when Exped (trimmed)
  // is not in the year's ALUMNOS.
  bool Busca(const QString& Exped, AnoDelAlumno& fila);
  // The grades of pupil Exped in that year; throws as LeerNotasAno.
  NotasAno Leer(const QString& Exped, const OpcionesNotasAno& Opciones = {});

 private:
  struct Datos;
  std::unique_ptr<Datos> d_;
};

// The type-1 grade scale of a level and the study plan of one of its courses in one year's
// folder, for grades that belong to no pupil row of that year (a course taken at another school).
class EscalaYPlan {
 public:
  // Throws as LeerNotasAno when the tables cannot be read.
  EscalaYPlan(const QString& Carpeta, const QString& Nivel, const QString& Curso);
  ~EscalaYPlan();
  // The grade of code Codigo (trimmed) in the level's type-1 scale; Conocida false when the
  // scale lacks it, and an empty Calificacion for an empty code.
  Calificacion Califica(const QString& Codigo) const;
  // ASIGCUR.PUNTUA of the subject in the course's plan; false when the plan lacks it.
  bool Puntua(const QString& Asig) const;

 private:
  struct Datos;
  std::unique_ptr<Datos> d_;
};

// One subject as it enters an average.
struct NotaParaMedia {
  QString Asig;
  double Valor = 0;
  bool Aprobada = false;
  bool Puntua = false;
  QString Exenta;  // "E"/"C": out of every average, religion included
};

struct Medias {
  double SinReligion = 0;  // 0 when no subject counts
  double ConReligion = 0;  // 0 when religion was not graded (or was exempt)
  bool HayReligion = false;
  bool Suspenso = false;   // some subject not passed: both averages are 0
};

// The averages of one course: subjects that count (PUNTUA) and are neither exempt nor validated
// add their value; religion (code Religion, compared trimmed) adds only to the average with
// religion whatever its PUNTUA; any subject not passed makes both averages 0. Rounded to two
// decimals, halves away from zero.
Medias CalcularMedias(const QVector<NotaParaMedia>& notas, const QString& Religion);

}  // namespace tav::pupils
