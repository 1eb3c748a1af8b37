// The runner's entry: the one place that puts the designed-report pieces together for one call —
// the data side (EjecucionInforme), the report card's own content (ContenidoBoletin) and the
// designer window (TQRInform) that previews, prints and edits the model.
#include <QVariant>
#include <memory>

#include "designer/ContenidoBoletin.h"
#include "designer/Designer.h"
#include "designer/EjecucionInforme.h"
#include "designer/TQRInform.h"

namespace tav::designer {

namespace {

// The content of one run: made when the run starts, so that it reads the selection of that run,
// and asked for each pupil's band.
RellenoBoletin RellenoDeContenido(const common::ContextoPrincipal& principal,
                                  const SeleccionInforme& seleccion) {
  auto contenido = std::make_shared<ContenidoBoletin>(principal, seleccion);
  return RellenoBoletin{
      [contenido](std::vector<report::Element>& elementos,
                  const std::function<QVariant(const QString&)>& campo) {
        contenido->Rellenar(elementos, campo);
      },
      [contenido] { return contenido->Avisos(); }};
}

}  // namespace

ResultadoInforme AbrirInforme(common::ContextoPrincipal& principal, const QString& Fichero,
                              int Tipo, const QString& Accion, QWidget* parent) {
  const int tipo = Tipo >= kBoletin && Tipo <= kEtiquetaProfesores ? Tipo : kBoletin;
  // Made first whatever the action: it re-creates the absence work tables empty.
  EjecucionInforme ejecucion(principal, tipo);
  ejecucion.CrearRellenoBoletin = [&principal](const SeleccionInforme& seleccion) {
    return RellenoDeContenido(principal, seleccion);
  };
  TQRInform forma(principal, tipo, ejecucion, parent);
  forma.PonerRejilla(OperacionesRejillaPrograma());

  ResultadoInforme resultado;
  resultado.Salida = Fichero;
  if (Accion == QLatin1String("vista") || Accion == QLatin1String("imprimir")) {
    forma.CargarFichero(Fichero);
    if (Accion == QLatin1String("vista"))
      forma.PreviewSpeedButtonClick();
    else
      forma.PrintSpeedButtonClick();
  } else if (Accion == QLatin1String("editar")) {
    resultado = forma.Editar(Fichero);
  } else if (Accion == QLatin1String("crear")) {
    resultado = forma.Crear(Fichero);
  }
  return resultado;
}

}  // namespace tav::designer
