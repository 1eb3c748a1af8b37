/*
 * Builds a boxed column of radio buttons whose ids are the positions of their texts in the list,
 * so the choice is read and set as an index.
 */
#include "pupils/oficina/GrupoOpciones.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tav::pupils {

GrupoOpciones::GrupoOpciones(QWidget* padre, const QString& titulo, const QStringList& opciones,
                             const char* nombre)
    : Caja(new QGroupBox(titulo, padre)), Botones(new QButtonGroup(Caja)) {
  Caja->setObjectName(QLatin1String(nombre));
  auto* l = new QVBoxLayout(Caja);
  for (int i = 0; i < opciones.size(); ++i) {
    auto* b = new QRadioButton(opciones[i], Caja);
    Botones->addButton(b, i);
    l->addWidget(b);
  }
}

int GrupoOpciones::Elegida() const { return Botones->checkedId(); }

void GrupoOpciones::Elige(int indice) {
  // An index outside the list finds no button and leaves the choice as it was.
  if (QAbstractButton* b = Botones->button(indice)) b->setChecked(true);
}

}  // namespace tav::pupils
