/*
 * Shows a two-list dialog and turns the entries moved to the right-hand list back into subject
 * codes. ListaDual fills and moves the entries and owns the button logic, while this class
 * arranges the widgets and keeps the result. Elegir wraps the whole life of the dialog.
 */
#include "pupils/ficha/TEligeComunesDualList.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "pupils/ficha/ListaDual.h"
#include "common/ContextoPrincipal.h"
#include "ui/Forms.h"

namespace tav::pupils {

TEligeComunesDualList::TEligeComunesDualList(common::ContextoPrincipal& principal,
                                             const QStringList& codigos, QWidget* parent)
    : QDialog(parent), Principal(principal), codigos_(codigos) {
  setObjectName(QStringLiteral("EligeComunesDualList"));
  setWindowTitle(QStringLiteral("Selección de Asignaturas Comunes"));
  ListaOrigen = NuevaListaDual(this, QStringLiteral("ListaOrigen"));
  ListaDestino = NuevaListaDual(this, QStringLiteral("ListaDestino"));
  ListaOrigen->addItems(ListaDual::Entradas(principal, codigos));
  dual_ = new ListaDual(ListaOrigen, ListaDestino, QString(), this);
  // The public members are aliases of the buttons made by ListaDual, not further buttons.
  BotonIncluir = dual_->Incluir;
  BotonIncluirTodas = dual_->IncluirTodas;
  BotonExcluir = dual_->Excluir;
  BotonExcluirTodas = dual_->ExcluirTodas;
  // The result is taken only when this callback runs. codigos_ must stay the same list, in the
  // same order, that Entradas received, because the entries carry positions in it.
  QHBoxLayout* pie = PieListaDual(this, principal, AceptarBoton, CancelarBoton, HelpBoton,
                                  [this] { elegidas_ = dual_->Codigos(codigos_); });

  auto* rejilla = new QGridLayout;
  rejilla->addWidget(new QLabel(QStringLiteral("posibles"), this), 0, 0);
  rejilla->addWidget(new QLabel(QStringLiteral("seleccionadas"), this), 0, 2);
  rejilla->addWidget(ListaOrigen, 1, 0);
  rejilla->addLayout(dual_->Columna(), 1, 1);
  rejilla->addWidget(ListaDestino, 1, 2);
  auto* todo = new QVBoxLayout(this);
  todo->addLayout(rejilla);
  todo->addLayout(pie);
  resize(520, 320);
}

TEligeComunesDualList::~TEligeComunesDualList() = default;

QStringList TEligeComunesDualList::Elegir(common::ContextoPrincipal& principal, QWidget* owner,
                                          const QStringList& codigos) {
  QStringList elegidas;
  // The codes are copied out inside the callback, while the dialog still exists; without a choice
  // the list stays empty.
  ui::execAndDelete(new TEligeComunesDualList(principal, codigos, owner),
                    [&](TEligeComunesDualList& d) { elegidas = d.Elegidas(); });
  return elegidas;
}

}  // namespace tav::pupils
