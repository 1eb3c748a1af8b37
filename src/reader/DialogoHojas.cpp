#include "DialogoHojas.h"

#include "report/PreviewWindow.h"
#include "report/Renderer.h"
#include "ui/MessageBox.h"

namespace tav::reader {

void DialogoHojas::BVistaPreviaClick() {
  const auto paginas = Preparar();
  if (!paginas) return;
  report::Document doc;
  {
    ui::HourglassCursor espera;
    doc = paginas();
  }
  report::showPreview(doc, windowTitle(), this);
}

void DialogoHojas::BImprimirClick() {
  const auto paginas = Preparar();
  if (!paginas) return;
  report::PrintOptions opciones;
  opciones.showDialog = true;
  report::printDocument(paginas(), opciones, this);
}

}  // namespace tav::reader
