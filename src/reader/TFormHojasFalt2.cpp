/*
 * Adds the choice of fortnight to the absence dialog it derives from. The choice is read when the
 * base class gathers the selection, just before the sheets are prepared.
 */
#include "TFormHojasFalt2.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tav::reader {

// Only 2 selects the numeric model; any other value gives the letters one.
TFormHojasFalt2::TFormHojasFalt2(TDM& dm, const data::Databases& bases,
                                 const SharedSettings& ajustes, int modelo, QWidget* owner)
    : TFormHojasFalt(dm, bases, ajustes, owner,
                     QStringLiteral("Imprimir hojas de faltas para scanner (quincenal)"),
                     modelo == 2 ? ModeloFaltas::Numerico : ModeloFaltas::Letras) {
  auto* marco = new QGroupBox(QStringLiteral("Imprimir"), this);
  marco->setObjectName(QStringLiteral("RGQuincena"));
  auto* fila = new QHBoxLayout(marco);
  RGQuincena = new QButtonGroup(this);
  const QStringList opciones{QStringLiteral("Primera quincena"), QStringLiteral("Segunda quincena"),
                             QStringLiteral("Quincena indefinida")};
  for (int i = 0; i < opciones.size(); ++i) {
    auto* b = new QRadioButton(opciones[i], marco);
    // The button id is the index in the list and is later cast to QuincenaHoja, so the order of
    // the texts must follow that enum.
    RGQuincena->addButton(b, i);
    fila->addWidget(b);
  }
  RGQuincena->button(0)->setChecked(true);
  // The base layout holds the fields at 0 and the buttons at 1, so inserting at 1 moves the
  // buttons down.
  Capa->insertWidget(1, marco);
}

bool TFormHojasFalt2::GatherAbsenceSelection() {
  // checkedId() is -1 when no button is checked; the clamp turns that into 0, the first fortnight.
  Quincena = QuincenaHoja(std::clamp(RGQuincena->checkedId(), 0, 2));
  return TFormHojasFalt::GatherAbsenceSelection();
}

}  // namespace tav::reader
