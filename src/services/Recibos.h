#pragma once
// Receipts on paper: the cash-desk notices of a month for every payer who does not pay by bank
// (TmpReme3 and its heading TmpReme4, template "Inf_Avis.TLA") and the receipts of one pupil,
// one per payer (TmpFact3, template "Inf_Fact.TLA"). Both only read the billing lines.
//
// A receipt has a fixed number of slots. Its items are grouped by concept, in description order;
// when there are more items than slots the textbooks go into one "Libros" item, and whatever
// still does not fit goes into one last "Otros conceptos" item with the sum of the rest, so that
// the printed items always add up to the receipt's total.
#include <QDate>
#include <QList>
#include <QString>

#include "services/Cuaderno19.h"

class QWidget;
namespace tav::common {
class ContextoPrincipal;
}

namespace tav::services {

// The items of a receipt as they fill `casillas` slots.
QList<ConceptoRecibo> CasillasRecibo(QList<ConceptoRecibo> items, int casillas);

// A pupil's name as billing papers write it: "[form of address] surname1 surname2, name",
// without the blanks an empty part would leave.
QString NombreAlumno(const QString& tto, const QString& apellido1, const QString& apellido2,
                     const QString& nombre);
// A payer's account as "ENTIDAD-OFICINA-CONTROL-CUENTA"; empty without one.
QString CuentaConGuiones(const QString& entidad, const QString& oficina, const QString& control,
                         const QString& cuenta);

// The payer's period as a word ("M" "MENSUAL" ... "A" "ANUAL"); empty for anything else.
QString PeriodoEnPalabras(const QString& periodo);

struct PeticionRecibosCaja {
  QString CarpetaDatos, CarpetaPuesto;
  int Mes = 1;       // 1..12
  int Concepto = 0;  // 0: every concept
  // Pupils of this shift, level, course and group only; an empty text is any.
  QString Turno, Nivel, Curso, Grupo;
  QDate Fecha;            // P_Fecha of the remittance settings
  QString Observaciones;  // OBSERVACIO of the remittance settings
};

// Writes TmpReme3 and TmpReme4 in the workstation folder; returns how many receipts. With none,
// TmpReme4 is not written and nothing is to be printed ("No hay alumnos a los que emitir
// Recibos").
int PreparaRecibosCaja(const PeticionRecibosCaja& p);

// Writes TmpFact3 with the receipts of month `mes` of the pupil `exped`, one per payer whose
// lines of the month do not add up to 0; returns how many.
int PreparaRecibosAlumno(const QString& carpetaDatos, const QString& carpetaPuesto,
                         const QString& exped, int mes);

// The button "Factura" of the billing of one pupil: the receipts of month `mes` printed through
// "Inf_Fact.TLA", or "No hay alumno al que emitir el/los Recibos" when there is none.
void ImprimeRecibosAlumno(common::ContextoPrincipal& principal, QWidget* form, const QString& exped,
                          int mes);

}  // namespace tav::services
