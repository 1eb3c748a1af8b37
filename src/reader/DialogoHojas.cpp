/*
 * Runs the preview and print buttons over pages that a derived dialog supplies. Each handler calls
 * Preparar, which gives a function rather than finished pages: without one the handler stops,
 * otherwise calling it makes the document to preview or print. The dialog is accepted afterwards,
 * so it does not stay open for a second choice.
 */
#include "DialogoHojas.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "report/PreviewWindow.h"
#include "report/Renderer.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::reader {

QHBoxLayout* DialogoHojas::CrearBotones(QPushButton*& imprimir, QPushButton*& vistaPrevia,
                                        QPushButton*& cancelar) {
  imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
  vistaPrevia = new QPushButton(QStringLiteral("Vista previa"), this);
  cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  imprimir->setObjectName(QStringLiteral("BImprimir"));
  vistaPrevia->setObjectName(QStringLiteral("BVistaPrevia"));
  cancelar->setObjectName(QStringLiteral("BCancelar"));
  connect(vistaPrevia, &QPushButton::clicked, this, [this] {
    ui::guarded(this, [this] { BVistaPreviaClick(); });
    accept();
  });
  connect(imprimir, &QPushButton::clicked, this, [this] {
    ui::guarded(this, [this] { BImprimirClick(); });
    accept();
  });
  ui::makeCancelButton(this, cancelar);
  // Made without a parent: the caller must add it to a layout, which then takes ownership.
  auto* fila = new QHBoxLayout();
  fila->addStretch();
  for (QPushButton* b : {imprimir, vistaPrevia, cancelar}) fila->addWidget(b);
  return fila;
}

void DialogoHojas::BVistaPreviaClick() {
  const auto paginas = Preparar();
  if (!paginas) return;
  report::Document doc;
  {
    // The block ends before the preview opens, so the wait cursor covers only the making of the
    // pages.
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
