/*
 * Lets the user pick subjects by moving entries from a source list to a chosen list, and returns
 * the codes picked. Elegir creates the dialog, runs it and copies the result out. The constructor
 * fills the source list from the codes given and leaves the moving to ListaDual, which works on
 * the two lists and the four arrow buttons. The result is taken from ListaDual only when Aceptar
 * is handled, so the moves alone do not alter elegidas_.
 */
#include "TEligeComunesDualList.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ListaDual.h"
#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::pupils {

namespace {

// Auto-default is off so that an arrow button with the focus does not become the default in place
// of Aceptar.
QPushButton* boton(QWidget* padre, const QString& texto, const char* nombre) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(QString::fromLatin1(nombre));
  b->setAutoDefault(false);
  b->setFixedWidth(32);
  return b;
}

QListWidget* lista(QWidget* padre, const char* nombre) {
  auto* l = new QListWidget(padre);
  l->setObjectName(QString::fromLatin1(nombre));
  return l;
}

}  // namespace

TEligeComunesDualList::TEligeComunesDualList(common::ContextoPrincipal& principal,
                                             const QStringList& codigos, QWidget* parent)
    : QDialog(parent), Principal(principal), codigos_(codigos) {
  setObjectName(QStringLiteral("EligeComunesDualList"));
  setWindowTitle(QStringLiteral("Selección de Asignaturas Comunes"));
  ListaOrigen = lista(this, "ListaOrigen");
  ListaDestino = lista(this, "ListaDestino");
  // The codes are turned into display entries here; codigos_ keeps the codes themselves for the
  // Aceptar handler.
  ListaOrigen->addItems(ListaDual::Entradas(principal, codigos));
  BotonIncluir = boton(this, QStringLiteral(">"), "BotonIncluir");
  BotonIncluirTodas = boton(this, QStringLiteral(">>"), "BotonIncluirTodas");
  BotonExcluir = boton(this, QStringLiteral("<"), "BotonExcluir");
  BotonExcluirTodas = boton(this, QStringLiteral("<<"), "BotonExcluirTodas");
  // The lists and arrow buttons must be assigned before this point, as ListaDual is given the
  // member pointers.
  dual_ = new ListaDual(ListaOrigen, ListaDestino, BotonIncluir, BotonIncluirTodas, BotonExcluir,
                        BotonExcluirTodas, this);

  AceptarBoton = new QPushButton(QStringLiteral("Aceptar"), this);
  AceptarBoton->setObjectName(QStringLiteral("AceptarBoton"));
  AceptarBoton->setDefault(true);
  CancelarBoton = new QPushButton(QStringLiteral("Cancelar"), this);
  CancelarBoton->setObjectName(QStringLiteral("CancelarBoton"));
  HelpBoton = new QPushButton(QStringLiteral("Ayuda"), this);
  HelpBoton->setObjectName(QStringLiteral("HelpBoton"));
  HelpBoton->setAutoDefault(false);
  // Reads the choice at the moment of accepting, passing the same codes that filled the source
  // list.
  ui::makeOkButton(this, AceptarBoton, [this] { elegidas_ = dual_->Codigos(codigos_); });
  ui::makeCancelButton(this, CancelarBoton);
  ui::connectGuarded(HelpBoton, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, 0); });

  auto* rejilla = new QGridLayout;
  rejilla->addWidget(new QLabel(QStringLiteral("posibles"), this), 0, 0);
  rejilla->addWidget(new QLabel(QStringLiteral("seleccionadas"), this), 0, 2);
  rejilla->addWidget(ListaOrigen, 1, 0);
  auto* botones = new QVBoxLayout;
  botones->addStretch();
  for (QPushButton* b : {BotonIncluir, BotonIncluirTodas, BotonExcluir, BotonExcluirTodas})
    botones->addWidget(b);
  botones->addStretch();
  rejilla->addLayout(botones, 1, 1);
  rejilla->addWidget(ListaDestino, 1, 2);
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  for (QPushButton* b : {AceptarBoton, CancelarBoton, HelpBoton}) pie->addWidget(b);
  auto* todo = new QVBoxLayout(this);
  todo->addLayout(rejilla);
  todo->addLayout(pie);
  resize(520, 320);
}

TEligeComunesDualList::~TEligeComunesDualList() = default;

// The list returned is empty unless the callback fills it. No pointer to the dialog is kept here,
// so the choice has to be copied out while the callback has the dialog at hand.
QStringList TEligeComunesDualList::Elegir(common::ContextoPrincipal& principal, QWidget* owner,
                                          const QStringList& codigos) {
  QStringList elegidas;
  ui::execAndDelete(new TEligeComunesDualList(principal, codigos, owner),
                    [&](TEligeComunesDualList& d) { elegidas = d.Elegidas(); });
  return elegidas;
}

}  // namespace tav::pupils
