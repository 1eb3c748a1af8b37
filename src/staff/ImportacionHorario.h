#pragma once
// The import of the timetables made with the outside timetable program Horvanta: reading the
// tables its "Exportar" leaves (two editions, two sets of file names), and replacing every
// timetable (CLASPROF), the teaching load (PROFASIG) and the hour totals of PROFESOR, with the
// teachers it lists that PROFESOR lacks added. The two import forms are thin shells over this.
//
// The three tables are replaced as one piece of work: the new ones are written aside while the
// old ones are held exclusively, and only then swapped in one after the other; a failure before
// the swap leaves all three as they were, and a kill during it is finished at the next start.
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>

#include "common/TWaitForm.h"
#include "staff/LecturaHorvanta.h"

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::staff {

// The five break hours: hour numbers of the school's numbering the outside program does not
// count, ascending; 0 for none.
using Recreos = std::array<int, 5>;

// The school's hour of an outside hour: every break at or before it pushes it one later.
int HoraConRecreos(int horaHorvanta, const Recreos& recreos);

// What an import did.
struct ResumenImportacion {
  int ProfesoresAnadidos = 0;
  int HorasColocadas = 0;   // timetable cells filled (a second group in a cell not counted)
  int HorasOmitidas = 0;    // class hours left out, each with its line in Avisos
  QStringList Avisos;       // one line per hour left out, with its reason
  int Dias = 0, Horas = 0;  // the size of the new timetables
};

// Test hook: called with 0 once the new tables are written aside (before anything is replaced)
// and with 1, 2, 3 after each table is swapped in.
using PasoImportacion = std::function<void(int paso)>;

// Replaces CLASPROF, PROFASIG and PROFESOR of the year's data folder (p.PathDatos) from `datos`.
// Throws before any change when a table is in use elsewhere or cannot be written; messages name
// folders as the school knows them.
ResumenImportacion ImportaHorario(const common::ContextoPrincipal& p, const DatosHorvanta& datos,
                                  const Recreos& recreos, const common::Avance& avance = {},
                                  const PasoImportacion& trasPaso = {});

// The kind of the recorded work, and its finishing routine after a kill (registered in the
// folder's registration).
const QString& TipoImportacionHorario();
void TerminaImportacionHorario(const common::ContextoPrincipal& p, const QStringList& argumentos);

// The message that reports an import.
QString TextoResumen(const ResumenImportacion& r);

}  // namespace tav::staff
