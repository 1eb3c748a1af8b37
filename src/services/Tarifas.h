#pragma once
// The rules of a fare (TARIFAS) that its form keeps: the amount billed per month from the net
// amount and the VAT, the yearly total the grid shows, the fare codes, and the month sets.
#include <QString>
#include <array>

#include "services/LineasFacturacion.h"

namespace tav::data {
class TableDataset;
}

namespace tav::services {

// FACTURACIO: the net amount plus its VAT, rounded to cents once (half away from zero).
Centimos FacturacionDeTarifa(double importe, int iva);

// The grid's yearly total: the net amount rounded to cents for each billed month, then the VAT
// applied to the sum and rounded once. It may differ by cents from twelve FACTURACIO.
Centimos TotalAnualTarifa(double importe, int iva, const std::array<bool, kMeses>& meses);

// CC: the concept in decimal followed by the code without blanks ("3" and "M1" give "3M1").
QString ClaveTarifa(int concepto, const QString& codigo);

// The check of a code typed for a fare of `concepto`: only capital letters A to Z and digits
// ("CARÁCTER NO VÁLIDO EN EL CÓDIGO   (a)"), and no other saved fare with the same CC ("YA EXISTE
// OTRA TARIFA CON IGUAL CÓDIGO"); the fare being edited does not clash with itself. Throws
// data::ValidationError with the text.
void CompruebaCodigoTarifa(const data::TableDataset& tarifas, int concepto, const QString& codigo);

// The month menu of the fares grid.
enum class MesesDeTarifa { Todos, Lectivos, Ninguno, SinVerano };
void AplicaMeses(std::array<bool, kMeses>& meses, MesesDeTarifa cambio);

}  // namespace tav::services
