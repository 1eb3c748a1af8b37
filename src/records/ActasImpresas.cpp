/*
 * Chooses the form class for a record kind, has it build the record and hands the result to the
 * caller. TieneActaImpresa and ConstruirActaImpresa both ask FormaDe, so that a kind reported as
 * printable is also one the switch handles. The form objects are local to their case: Soltar moves
 * the MarcoActa out before the form is destroyed, and the caller becomes its owner.
 */
#include "records/ActasImpresas.h"

#include "records/ActaBachillerato.h"
#include "records/ActaBachilleratoAndalucia.h"
#include "records/ActaBup.h"
#include "records/ActaCF.h"
#include "records/ActaCou.h"
#include "records/ActaEso.h"
#include "records/ActaEsoJS.h"
#include "records/ActaEsoJSMadrid.h"
#include "records/ActaPend.h"
#include "records/ActaPrimaria.h"

namespace tav::records {

namespace {

// Several kinds share a form. A new form needs its value here, its kinds in FormaDe and a case in
// ConstruirActaImpresa.
enum class Forma {
  Ninguna,
  Eso,
  Bachillerato,
  EsoJunioSeptiembre,
  Cou,
  Ciclos,
  EsoMadrid123,
  EsoMadrid4,
  Bup,
  Pendientes,
  BachilleratoAndalucia,
  Primaria,
};

// The ranges do not overlap, so the order of the tests does not matter. Together they cover 1 to
// 32; 0 and the kinds from 100 up give Ninguna.
Forma FormaDe(int tipo) {
  if ((tipo >= 2 && tipo <= 5) || (tipo >= 14 && tipo <= 17)) return Forma::Eso;
  if (tipo == 6 || tipo == 7 || tipo == 18 || tipo == 19) return Forma::Bachillerato;
  if (tipo >= 25 && tipo <= 28) return Forma::EsoJunioSeptiembre;
  if (tipo == 8) return Forma::Cou;
  if (tipo >= 10 && tipo <= 13) return Forma::Ciclos;
  if (tipo >= 29 && tipo <= 31) return Forma::EsoMadrid123;
  if (tipo == 32) return Forma::EsoMadrid4;
  if (tipo == 1) return Forma::Bup;
  if (tipo == 9) return Forma::Pendientes;
  if (tipo == 20 || tipo == 21) return Forma::BachilleratoAndalucia;
  if (tipo >= 22 && tipo <= 24) return Forma::Primaria;
  return Forma::Ninguna;
}

}  // namespace

bool TieneActaImpresa(int tipo) { return FormaDe(tipo) != Forma::Ninguna; }

// areas and mensaje go only to the forms whose ConstruirActa takes them; for the other kinds they
// have no effect. An empty mensaje is passed on as it is.
std::unique_ptr<MarcoActa> ConstruirActaImpresa(
    const data::Databases& bases, const DatosActa& datos, int ano, const QStringList& avisos,
    int areas, const std::function<void(const QString&)>& mensaje) {
  switch (FormaDe(datos.TipoActa)) {
    case Forma::Eso: {
      TActaEso acta(bases, datos, ano, avisos);
      acta.ConstruirActa(areas);
      return acta.Soltar();
    }
    case Forma::Bachillerato: {
      TActaBachillerato acta(bases, datos, ano, avisos);
      acta.ConstruirActa(mensaje);
      return acta.Soltar();
    }
    case Forma::EsoJunioSeptiembre: {
      TActaEsoJS acta(bases, datos, ano, avisos);
      acta.ConstruirActa(areas);
      return acta.Soltar();
    }
    case Forma::Cou: {
      TActaCou acta(bases, datos, ano, avisos);
      acta.ConstruirActa();
      return acta.Soltar();
    }
    case Forma::Ciclos: {
      TActaCF acta(bases, datos, ano, avisos);
      // This form's ConstruirActa returns a result, which is passed to its own MarcoActa; the
      // record is handed over whatever that result is.
      acta.Marco().Rechazar(acta.ConstruirActa());
      return acta.Soltar();
    }
    case Forma::EsoMadrid123: {
      TActa123EsoJSMadrid acta(bases, datos, ano, avisos);
      acta.ConstruirActa(areas, mensaje);
      return acta.Soltar();
    }
    case Forma::EsoMadrid4: {
      TActa4EsoJSMadrid acta(bases, datos, ano, avisos);
      acta.ConstruirActa(areas, mensaje);
      return acta.Soltar();
    }
    case Forma::Bup: {
      TActaBup acta(bases, datos, ano, avisos);
      acta.ConstruirActa();
      return acta.Soltar();
    }
    case Forma::Pendientes: {
      TActaPend acta(bases, datos, ano, avisos);
      acta.ConstruirActa();
      return acta.Soltar();
    }
    case Forma::BachilleratoAndalucia: {
      TActaBachilleratoAndalucia acta(bases, datos, ano, avisos);
      acta.ConstruirActa(mensaje);
      return acta.Soltar();
    }
    case Forma::Primaria: {
      TActaPrimaria acta(bases, datos, ano, avisos);
      acta.ConstruirActa();
      return acta.Soltar();
    }
    // Listed by name and without a default label, so that a compiler can warn when a new Forma has
    // no case.
    case Forma::Ninguna:
      break;
  }
  return nullptr;
}

}  // namespace tav::records
