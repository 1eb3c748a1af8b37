#pragma once
// What the sheet dialogs share: "Vista previa" shows the pages the dialog makes of its selection,
// "Imprimir" sends them to the print dialog, whose page range picks pages of the whole run,
// numbered as they are in it. A dialog that cannot make its pages has told the user why.
#include <QDialog>
#include <functional>

#include "report/Page.h"

class QHBoxLayout;
class QPushButton;

namespace tav::reader {

class DialogoHojas : public QDialog {
 public:
  using QDialog::QDialog;

  void BVistaPreviaClick();
  void BImprimirClick();

 protected:
  // "Imprimir", "Vista previa" and "Cancelar", made in that order, and the row that holds them
  // at its right end, for the dialog to lay out. The first two close the dialog after their
  // work, whatever it did.
  QHBoxLayout* CrearBotones(QPushButton*& imprimir, QPushButton*& vistaPrevia,
                            QPushButton*& cancelar);

  // Gathers the selection and plans its sheets, giving what makes their pages; nothing (the user
  // was told why) when there is nothing to print.
  virtual std::function<report::Document()> Preparar() = 0;
};

}  // namespace tav::reader
