#include "records/ActasImpresas.h"

#include "records/ActaBachillerato.h"
#include "records/ActaBachilleratoAndalucia.h"
#include "records/ActaEso.h"
#include "records/ActaEsoJS.h"
#include "records/ActaPrimaria.h"

namespace tav::records {

namespace {

enum class Forma {
  Ninguna,
  Eso,
  Bachillerato,
  EsoJunioSeptiembre,
  BachilleratoAndalucia,
  Primaria,
};

Forma FormaDe(int tipo) {
  if ((tipo >= 2 && tipo <= 5) || (tipo >= 14 && tipo <= 17)) return Forma::Eso;
  if (tipo == 6 || tipo == 7 || tipo == 18 || tipo == 19) return Forma::Bachillerato;
  if (tipo >= 25 && tipo <= 28) return Forma::EsoJunioSeptiembre;
  if (tipo == 20 || tipo == 21) return Forma::BachilleratoAndalucia;
  if (tipo >= 22 && tipo <= 24) return Forma::Primaria;
  return Forma::Ninguna;
}

}  // namespace

bool TieneActaImpresa(int tipo) { return FormaDe(tipo) != Forma::Ninguna; }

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
    case Forma::Ninguna:
      break;
  }
  return nullptr;
}

}  // namespace tav::records
