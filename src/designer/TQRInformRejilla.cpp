// The designer window's link to the report card's grade grid: kept apart from the window, so
// that the window is built and tried without the grid and AbrirInforme gives it these.
#include "TQRDesignGridBolet.h"
#include "TQRInform.h"

namespace tav::designer {

OperacionesRejilla OperacionesRejillaPrograma() {
  OperacionesRejilla o;
  o.Fabrica = FabricaElementos;
  o.Crear = [](int codigo) -> std::shared_ptr<report::ElementPlugin> {
    if (codigo != TQRDesignGridBolet::kCodigoElemento) return nullptr;
    return FabricaElementos(QString::fromLatin1(TQRDesignGridBolet::kTipo));
  };
  o.Tipo = [](const report::ElementPlugin& p) {
    return static_cast<const TQRDesignGridBolet&>(p).Tag;
  };
  o.Preparar = [](report::ElementPlugin& p, int armado) {
    auto& g = static_cast<TQRDesignGridBolet&>(p);
    if (g.Tag == 0 && armado >= kRejillaNotas && armado <= kRejillaComGenerales) {
      g.Tag = armado;
      g.FirstCellColor = QColor(0xc0, 0xc0, 0xc0);  // clSilver
      g.FirstRowColor = QColor(0xc0, 0xc0, 0xc0);
      if (armado == kRejillaObservaciones) g.PenStyle = 2;  // dotted
      if (armado == kRejillaObsGenerales || armado == kRejillaComGenerales)
        g.PenStyle = 5;  // invisible
    }
    switch (g.Tag) {
      case kRejillaNotas:
        DimensionarRejilla(g, 10, 10);
        break;
      case kRejillaObservaciones:
        DimensionarRejilla(g, 10, 2);
        break;
      case kRejillaObsGenerales:
      case kRejillaComGenerales:
        DimensionarRejilla(g, 5, 1);
        break;
      default:
        break;
    }
  };
  o.Tamano = [](const report::ElementPlugin& p) {
    return static_cast<const TQRDesignGridBolet&>(p).tamanoMm();
  };
  o.Propiedades = [](QWidget* parent, report::ElementPlugin& p) {
    return ShowGridBoletProperties(parent, static_cast<TQRDesignGridBolet&>(p));
  };
  return o;
}

}  // namespace tav::designer
