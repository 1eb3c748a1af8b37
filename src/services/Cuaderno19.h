#pragma once
// The direct-debit file the banks take (AEB cuaderno 19): records of 162 characters followed by
// CR LF, in the machine's Windows code page. The file is built whole in memory from a remittance
// and only then written, so a record that does not fit refuses the whole file before anything is
// on disk or marked paid; the office is told which payer to correct.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "services/LineasFacturacion.h"

namespace tav::services {

// The presenter and ordering party of a remittance (a REM_DAT row).
struct DatosRemesa {
  QString PNif, PSufijo, PNombre, PEntidad, POficina;
  QDate PFecha;
  QString ONif, OSufijo, ONombre, OEntidad, OOficina, OControl, OCuenta;
};

// One payer charged: the pupil's record number is the reference of the charge.
struct CargoRemesa {
  QString Exped, Nombre, Entidad, Oficina, Control, Cuenta, Direccion, Localidad, CP;
  Centimos Importe = 0;
  // Texts of the receipt: the first goes in the individual record, the next five (empty ones
  // give no record) in the optional concept records.
  QStringList Textos;
};

struct Remesa {
  DatosRemesa Datos;
  QDate Vencimiento;             // the charge date
  bool CerosImportes = false;    // amounts zero-filled instead of blank-filled
  QList<CargoRemesa> Cargos;     // in the order they go into the file
};

// The settings a file cannot be made without, checked before anything is done: "Datos de
// Cabeceras imcompletos" when a text is blank or a date missing; empty when complete.
QString FaltanDatosCabecera(const DatosRemesa& d, const QDate& vencimiento);

// The whole file. When a record would not be exactly 162 characters (a suffix of two
// characters, a name longer than its field), returns an empty array and sets *error to the
// record's message with the length found, and the payer's name for a payer's record.
QByteArray FicheroCuaderno19(const Remesa& r, QString* error);

// The receipt texts of one payer: the title "RECIBO MES " + the month in capitals, then the
// concepts grouped three to a text as the bank prints them. Entries beyond fourteen become one
// "+ Otros conceptos".
struct ConceptoRecibo {
  int Concepto = 0;
  QString Descripcion;
  Centimos Importe = 0;
};
QStringList TextosRecibo(const QString& mesMayusculas, const QList<ConceptoRecibo>& conceptos);

}  // namespace tav::services
