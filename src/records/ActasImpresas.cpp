#include "records/ActasImpresas.h"

#include "records/ActaBachillerato.h"
#include "records/ActaCF.h"
#include "records/ActaCou.h"
#include "records/ActaEso.h"
#include "records/ActaEsoJS.h"

namespace tav::records {

namespace {

enum class Forma { Ninguna, Eso, Bachillerato, EsoJunioSeptiembre, Cou, Ciclos };

Forma FormaDe(int tipo) {
  if ((tipo >= 2 && tipo <= 5) || (tipo >= 14 && tipo <= 17)) return Forma::Eso;
  if (tipo == 6 || tipo == 7 || tipo == 18 || tipo == 19) return Forma::Bachillerato;
  if (tipo >= 25 && tipo <= 28) return Forma::EsoJunioSeptiembre;
  if (tipo == 8) return Forma::Cou;
  if (tipo >= 10 && tipo <= 13) return Forma::Ciclos;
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
    case Forma::Cou: {
      TActaCou acta(bases, datos, ano, avisos);
      acta.ConstruirActa();
      return acta.Soltar();
    }
    case Forma::Ciclos: {
      TActaCF acta(bases, datos, ano, avisos);
      const QString rechazo = acta.ConstruirActa();
      if (rechazo.isEmpty()) return acta.Soltar();
      if (mensaje) mensaje(rechazo);
      return nullptr;
    }
    case Forma::Ninguna:
      break;
  }
  return nullptr;
}

}  // namespace tav::records
