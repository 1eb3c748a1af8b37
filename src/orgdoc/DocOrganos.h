#pragma once
// The builds of the pages of governing and coordination bodies (1, 1B, 1C, 1D) and of teaching
// staff and departments (19, 21, 21B, 22, 23), and what they share: the titular teachers, a
// teacher's number, the day and period of a timetable entry.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "orgdoc/ContextoDoc.h"

namespace tav::data {
class TableDataset;
}  // namespace tav::data

namespace tav::orgdoc {

// Page 1: the director's dates, the school council and its commissions (TempCent).
void CrearDatosAuxDoc1(ContextoDoc& c);
// Page 1B: heads of department (Temp_JD).
void CrearDatosDoc1B(ContextoDoc& c);
// Page 1C: tutors (Temp_Tut).
void CrearDatosDoc1C(ContextoDoc& c);
// Page 1D: other coordination posts (Temp_Car).
void CrearDatosDoc1D(ContextoDoc& c);
// Page 19: hours of every titular teacher per department (TEMPP19, TEMPP19a); fills
// c.Departamentos.
void CalculaPag19(ContextoDoc& c);
// Pages 21, 22 and 23 (c.Pagina chooses the departments): TEMPP21, TEMPP21A, TEMPP21B.
void CalculaPag21(ContextoDoc& c);
// Page 21B: the subjects each teacher gives (TMPP21B, TMPP21BA).
void CalculaPag21B(ContextoDoc& c);

// ---- shared by the builds above ----

// PROFESOR of the year, read-only, in CLAVE order, showing only the titular teachers
// (TITULAR_SUST "T"): substitutes reach none of these pages.
std::unique_ptr<data::TableDataset> AbrirTitulares(const ContextoDoc& c);

// The teacher's number on the pages: the record number of the current row of PROFESOR.
int NumeroRegistro(const data::TableDataset& profesores);

// Day and period of a timetable entry: the two two-character parts of CLAVEDH after the
// teacher's code (CLAVE as stored, trailing blanks aside). Nothing when either part is not a
// number (blank, letters): such an entry cannot be placed in the week.
struct DiaHora {
  QString Dia, Hora;  // the parts as stored ("%2d")
  QString Hueco() const { return Dia + Hora; }
};
std::optional<DiaHora> LeeDiaHora(const QString& claveDH, const QString& clave);

// Lists the timetable entries a build had to leave out for their key, in one warning.
void AvisaClavesIlegibles(const QString& pagina, const QStringList& entradas);

// Half to even, as the pages round hours.
double Redondea(double horas);

}  // namespace tav::orgdoc
