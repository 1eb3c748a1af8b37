#pragma once
// Giving a pupil another record number in every school year of the centre: every table that
// carries the number (pupils::TablasDeAlumno) in every year folder of the centre (CONFIGUR), the
// keys that embed it, and the store of record numbers.
//
// All or nothing. Everything is checked first: the new number is free in every year, and every
// table of every year opens exclusively (nobody else may have one open; a table held elsewhere
// stops the change before anything is written). Then the change is recorded as pending work and
// the rows are rewritten; a kill from there on is finished at the next start-up, which renumbers
// what still holds the old number. So every year ends either wholly under the old number or
// wholly under the new one.
#include <QString>
#include <functional>

namespace tav::common {
class ContextoPrincipal;
class RegistroFormularios;
}  // namespace tav::common

namespace tav::pupils {

// Called after each write of a change (a row, the store), counted from 1. Lets a test stop a run
// at any write.
using PasoCambioExpediente = std::function<void(int Paso)>;

// What a change did: the rows rewritten, over every table and year.
struct ResultadoCambioExpediente {
  int Filas = 0;
  int Anos = 0;
};

// Renumbers pupil Anterior as Nuevo (both trimmed) in every year of the centre p.IdCentro, the
// current one (p.PathDatos) last. Refusals, nothing written (core::UserError with the text):
// "Indique el nuevo nº de Expediente" (empty or not a number of up to six digits), "El nuevo nº
// de Expediente ya está asignado a otro alumno" (a pupil of the current year holds it, the pupil
// himself included), "El nuevo nº de Expediente ya existe en otros Cursos\r\nImposible seguir"
// (a pupil of another year holds it), "La Tabla <name> está en Uso. Imposible seguir" and, for a
// year's pupils, "La Tabla <folder>\ALUMNOS está en Uso.\r\nProceso ABORTADO. Imposible seguir".
// Afterwards New is taken out of the store and Anterior given back to it (DevuelveExpediente).
ResultadoCambioExpediente CambiaExpediente(common::ContextoPrincipal& p, const QString& Anterior,
                                           const QString& Nuevo,
                                           const PasoCambioExpediente& TrasPaso = {});

// The pending-work kind of the change, for start-up to finish a change cut short.
void registrarTrabajoCambioExpediente(common::RegistroFormularios& registro);

}  // namespace tav::pupils
