/*
 * Creates, fills and reads the subject list.
 */
#include "EleccionAsignatura.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "KitListados.h"

namespace tav::listings {

QComboBox* ListaAsignaturas(QWidget* padre) {
  auto* lista = new QComboBox(padre);
  lista->setObjectName(QStringLiteral("AsignaturaBoxEdit"));
  lista->setMaxVisibleItems(20);
  return lista;
}

void PonerEntradas(QComboBox* lista, const QStringList& entradas) {
  QSignalBlocker bloqueo(lista);
  lista->clear();
  lista->addItems(entradas);
  // Adding items to an empty combo box selects the first, so the choice is cleared afterwards.
  lista->setCurrentIndex(-1);
}

int EntradaElegida(const QComboBox* lista, const QStringList& entradas) {
  const QString texto = lista->currentText();
  const int i = lista->currentIndex();
  // The index counts only while its entry matches the text shown, since typing can leave an old
  // index behind.
  if (i >= 0 && i < entradas.size() && entradas[i] == texto) return i;
  return texto.isEmpty() ? -1 : Posicion(entradas, texto);
}

}  // namespace tav::listings
