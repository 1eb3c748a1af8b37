#pragma once
// The previous school year's results pages of the organisation document: how the pupils of that
// year ended it, by level and course (14A ESO, 14B Bachillerato, 14C vocational cycles, 15 BUP and
// COU) and by subject (16 BUP, 16B COU). Each build reads the previous year's tables from its
// folder (ContextoDoc::PathAnterior) and writes its page table anew in the workstation folder.
#include <QString>
#include <QStringList>
#include <array>

#include "orgdoc/ContextoDoc.h"

namespace tav::data {
class Databases;
}

namespace tav::orgdoc {


// The page tables, created empty in the workstation folder (any table of that name replaced).
void CrearTablaDoc14A(const data::Databases& bases);
void CrearTablaDoc14B(const data::Databases& bases);
void CrearTablaDoc14C(const data::Databases& bases);
void CrearTablaDoc15(const data::Databases& bases);
// DOC16 (BUP, three courses) or DOC16B (COU, one course).
void CrearTablaDoc16(const data::Databases& bases, bool bup);

// How a pupil ended the year, from his final grades: everything passed in June, everything passed
// in September, still failing n subjects after September, or nothing to tell (no usable grade, or
// failed in June with no September grade: enrolled, but neither passed nor failed).
struct ResultadoAlumno {
  enum Tipo { AprobadoJunio, AprobadoSeptiembre, Suspenso, SinResultado };
  Tipo tipo = SinResultado;
  int suspensas = 0;  // subjects failed in September, for Suspenso
};
// The one rule of every results page: June counts when nothing failed and something passed;
// otherwise September decides, and a September with nothing passed nor failed decides nothing.
ResultadoAlumno Resultado(int aprobadasJunio, int suspensasJunio, int aprobadasSept,
                          int suspensasSept);

// Page 14A: the ESO pupils of level `nivelEso`, by subjects failed in June and by promotion.
void CalculaPag14A(const ContextoDoc& c, const QString& nivelEso);

// Page 14B: the four Bachillerato modalities in the order Ciencias de la Naturaleza,
// Humanidades y Ciencias Sociales, Artes, Tecnología: their level codes and their first- and
// second-course option lists (comma lists).
void CalculaPag14B(const ContextoDoc& c, const std::array<QString, 4>& niveles,
                   const std::array<QString, 4>& opciones1,
                   const std::array<QString, 4>& opciones2);

// Page 14C: the cycle levels with their grade letters ("M" middle, "S" higher), same positions.
void CalculaPag14C(const ContextoDoc& c, const QStringList& niveles, const QStringList& grados);

// Page 15: the BUP and COU pupils by level, course and shift.
void CalculaPag15(const ContextoDoc& c, const QString& nivelBup, const QString& nivelCou);

// Pages 16 and 16B: the subjects of level `nivel`; DOC16B when the page being built is "16B",
// DOC16 otherwise.
void CalculaPag16(const ContextoDoc& c, const QString& nivel);

// The message of a previous-year page when no previous year is recorded.
inline const QString kSinCursoAnterior = QStringLiteral("No está definido el curso anterior");
inline const QString kSinCiclos = QStringLiteral("No se han definido Ciclos Formativos");

}  // namespace tav::orgdoc
