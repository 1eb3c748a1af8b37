#pragma once
// The billing report of a month: what each pupil of a selection is billed, paid or not, by bank
// or at the cash desk, in summary or line by line, and the totals of each fare. It reads only; it
// fills four scratch tables of the workstation folder (TmpInFac1 the parameters, TmpInFac2 the
// pupils, TmpInFac3 the lines, TmpInFac4 the fares) that the templates "Inf_Fact_Res.TLA" or
// "Inf_Fact_Det.TLA", then "Inf_Fact_Est.TLA", print.
#include <QString>

#include "services/LineasFacturacion.h"

namespace tav::services {

enum class FormaPago { Remesa, Caja, Todos };
enum class Cobro { Todos, Pagados, Impagados };

struct PeticionInformeFacturacion {
  QString CarpetaDatos, CarpetaPuesto;
  int Mes = 1;  // 1..12
  QString Turno, Nivel, Curso, Grupo;  // an empty text is any
  FormaPago Forma = FormaPago::Remesa;
  bool Detalle = false;
  // Detail only: a concept (0: any) and a fare key (empty: any), with the texts shown for them.
  int Servicio = 0;
  QString CC, TextoServicio, TextoConcepto;
  Cobro Cobrados = Cobro::Todos;
};

struct ResultadoInformeFacturacion {
  int Alumnos = 0, Lineas = 0, Tarifas = 0;
  Centimos Total = 0;
};

// The names of the seven billing concepts, by code 1..7.
QString NombreConcepto(int concepto);

// The VAT base of an amount with VAT at `iva` percent, to the cent (half away from zero).
Centimos BaseImponible(Centimos importe, int iva);

ResultadoInformeFacturacion PreparaInformeFacturacion(const PeticionInformeFacturacion& p);

}  // namespace tav::services
