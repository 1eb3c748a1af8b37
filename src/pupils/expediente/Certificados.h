#pragma once
// The data behind the pupil certificates: the grades of every school year of a pupil as one list
// (the rows of TempCerN), and from it the subject rows (TempCerF) and course rows with their
// averages (TempCerR) of the "Calificaciones" certificate (one year) and of the "Académico
// Oficial" certificate (every course of one level over all the years). Kept apart from the form
// so that the certificates' figures can be checked, and timed, without a window.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

#include "pupils/expediente/NotasAnoAlumno.h"

namespace tav::data {
class Databases;
}

namespace tav::pupils {

// The level codes and the religion subject the certificates read from DOC.INI.
struct AjustesCertificados {
  QString Primaria, ESO, BUP, COU, Religion;
  std::array<QString, 4> Bach;
  QString GarantiaSocial, FP1, FP2, CFSUP, CFMED;

  static AjustesCertificados DeDocIni(const QString& carpetaDatos);
  bool EsBach(const QString& nivel) const;
};

// One grade of one subject in one evaluation of one year (a row of TempCerN).
struct NotaCertificado {
  QString Anno, Nivel, Curso, CodAsig, Asignatura, Convocat, ClaveNota, AbrevNota, Calificac;
  double Valor = 0;
  bool Aprobada = false, Puntua = false;
  QString Exenta;  // "E"/"C" when the subject was exempt or validated that year

  QString NivCur() const { return Nivel + Curso; }
  QString NivCurAsig() const { return Nivel + Curso + CodAsig; }
};

// The rows of one year: two passes, ordinary then extraordinary; in each, the subjects of the
// course with a grade or an exemption, then the pending subjects graded (a COU pupil's pending
// subjects under the BUP code).
QVector<NotaCertificado> NotasParaCertificado(const NotasAno& ano, const AjustesCertificados& a);

// A subject row of a certificate (TempCerF): the grade text of each attempt in C1O..C6E (index
// 2 * (attempt - 1), + 1 for the extraordinary), the value and pass of the last one met.
struct FilaAsignatura {
  QString Anno, Nivel, Curso, NivCurAsig, NivCur, CodAsig, Asignatura;
  double Valor = 0;
  bool Aprobada = false, Puntua = false;
  QString Exenta;
  std::array<QString, 12> Columnas;
};

// A course row (TempCerR): the school year of each attempt in C1O..C6E and the averages.
struct FilaCurso {
  QString Anno, Nivel, Curso, NC;
  double MediaSin = 0, MediaCon = 0;
  std::array<QString, 12> Columnas;
};

struct Certificado {
  QVector<FilaAsignatura> Asignaturas;  // in the order first met
  QVector<FilaCurso> Cursos;
};

// "Calificaciones": the rows of year `anno` and course `nivCur`; `ordinaria` is that year's
// ordinary evaluation code (a row of another code goes to the extraordinary column).
Certificado SeleccionarInformacionAnno(const QVector<NotaCertificado>& notas, const QString& anno,
                                       const QString& nivCur, const QString& ordinaria,
                                       const AjustesCertificados& a);
// "Académico Oficial" of level `nivel`: every course of the level the pupil took, each attempt in
// its own column; `ordinarias` gives each year's ordinary code.
Certificado SeleccionarInformacion(const QVector<NotaCertificado>& notas, const QString& nivel,
                                   const QHash<QString, QString>& ordinarias,
                                   const AjustesCertificados& a);

// The averages of each course row from the subject rows of that course (CalcularMedias).
void CalcularMediasCertificado(Certificado& c, const QString& religion);

// "NIVELACAD" of the "Académico Oficial" for a level, and its template; empty for a level that
// matches no code.
QString NivelAcademico(const QString& nivel, const AjustesCertificados& a);
QString PlantillaAcademico(const QString& nivel, const AjustesCertificados& a);

// The scratch tables in the folder of database `terminal` (deleted and created anew).
void CrearTablaDatosPersonales(const data::Databases& bases, const QString& terminal);
void CrearTablaNotas(const data::Databases& bases, const QString& terminal);
void CrearTablaNotasFinales(const data::Databases& bases, const QString& terminal);
void CrearTablaColumnasFinales(const data::Databases& bases, const QString& terminal);
// Appends the rows to TempCerN, or writes TempCerF and TempCerR anew.
void EscribirNotas(const data::Databases& bases, const QString& terminal,
                   const QVector<NotaCertificado>& notas);
void EscribirCertificado(const data::Databases& bases, const QString& terminal,
                         const Certificado& c);
// The rows of TempCerN as written.
QVector<NotaCertificado> LeerNotas(const data::Databases& bases, const QString& terminal);

}  // namespace tav::pupils
