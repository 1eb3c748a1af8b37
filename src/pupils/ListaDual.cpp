/*
 * Lets the user move rows between two list widgets, either the selected rows or the whole list, in
 * both directions. A move ends in Movido, which refreshes the buttons and then calls alMover if it
 * is set. The rows are plain text of the form index-name: Entradas builds them from a list of
 * codes, and Codigos turns the rows in the destination back into codes. Both need the same list,
 * in the same order, because the number is a position in it.
 */
#include "ListaDual.h"

#include <QListWidget>
#include <QPushButton>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include <algorithm>

namespace tav::pupils {

ListaDual::ListaDual(QListWidget* origen, QListWidget* destino, QPushButton* incluir,
                     QPushButton* incluirTodas, QPushButton* excluir, QPushButton* excluirTodas,
                     QObject* parent)
    : QObject(parent),
      origen_(origen),
      destino_(destino),
      incluir_(incluir),
      incluirTodas_(incluirTodas),
      excluir_(excluir),
      excluirTodas_(excluirTodas) {
  for (QListWidget* l : {origen_, destino_})
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(incluir_, &QPushButton::clicked, this, [this] { MoverSeleccion(origen_, destino_); });
  connect(incluirTodas_, &QPushButton::clicked, this, [this] { MoverTodas(origen_, destino_); });
  connect(excluir_, &QPushButton::clicked, this, [this] { MoverSeleccion(destino_, origen_); });
  connect(excluirTodas_, &QPushButton::clicked, this, [this] { MoverTodas(destino_, origen_); });
  // Nothing here listens to the lists themselves, so filling them later does not refresh the
  // buttons on its own.
  ActualizarBotones();
}

void ListaDual::ActualizarBotones() {
  incluir_->setEnabled(origen_->count() > 0);
  incluirTodas_->setEnabled(origen_->count() > 0);
  excluir_->setEnabled(destino_->count() > 0);
  excluirTodas_->setEnabled(destino_->count() > 0);
}

void ListaDual::Movido() {
  ActualizarBotones();
  if (alMover) alMover();
}

void ListaDual::MoverSeleccion(QListWidget* de, QListWidget* a) {
  int primera = -1;
  // Backwards, because taking a row shifts those below it; primera therefore ends as the topmost
  // row moved.
  for (int i = de->count() - 1; i >= 0; --i) {
    if (!de->item(i)->isSelected()) continue;
    primera = i;
    a->addItem(de->item(i)->text());
    delete de->takeItem(i);
  }
  de->setFocus();
  de->clearSelection();
  if (de->count() > 0) {
    // With rows 2 and 4 of five moved, primera is 2 and the last of the remaining three gets
    // selected.
    const int fila = primera < 0 ? 0 : std::min(primera, de->count() - 1);
    de->setCurrentRow(fila);
    de->item(fila)->setSelected(true);
  }
  Movido();
}

void ListaDual::MoverTodas(QListWidget* de, QListWidget* a) {
  for (int i = 0; i < de->count(); ++i) a->addItem(de->item(i)->text());
  de->clear();
  de->setCurrentRow(0);
  Movido();
}

QStringList ListaDual::Codigos(const QStringList& entrada) const {
  QStringList out;
  for (int i = 0; i < destino_->count(); ++i) {
    bool ok = false;
    const int n = destino_->item(i)->text().section(QLatin1Char('-'), 0, 0).toInt(&ok);
    if (ok && n >= 0 && n < entrada.size()) out << entrada[n];
  }
  return out;
}

QStringList ListaDual::Entradas(common::ContextoPrincipal& principal, const QStringList& codigos) {
  std::unique_ptr<data::TableDataset> nombres(data::TableDataset::openOn(
      &principal.Bases, nullptr, data::kTavDatos, QStringLiteral("ASIGNOM"), QStringLiteral("COD"),
      {.readOnly = true}));
  QStringList out;
  for (int i = 0; i < codigos.size(); ++i) {
    // A skipped code still uses up its number, which keeps the later numbers valid as positions in
    // codigos.
    if (codigos[i].isEmpty() || !nombres->findKey(codigos[i])) continue;
    out << QStringLiteral("%1-%2").arg(i).arg(
               nombres->field(QStringLiteral("ASIGNATURA"))->asString().trimmed());
  }
  return out;
}

}  // namespace tav::pupils
