/*
 * Lets the user sort one list of subjects into two destinations, optional and specific. Two
 * ListaDual objects work on the same source list, one for each destination, and tell each other
 * about moves so that both sets of buttons stay right. On acceptance the two destination lists are
 * turned into codes, which Elegir returns together in one structure.
 */
#include "pupils/ficha/TEligeOptativasDualList.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "pupils/ficha/AsignaturasAlumno.h"
#include "pupils/ficha/ListaDual.h"
#include "common/ContextoPrincipal.h"
#include "ui/Forms.h"

namespace tav::pupils {

TEligeOptativasDualList::TEligeOptativasDualList(common::ContextoPrincipal& principal,
                                                 const QStringList& codigos, QWidget* parent)
    : QDialog(parent), Principal(principal), codigos_(codigos) {
  setObjectName(QStringLiteral("EligeOptativasDualList"));
  setWindowTitle(QStringLiteral("Selección de Asignaturas Optativas y Específicas"));
  ListaOrigen = NuevaListaDual(this, QStringLiteral("ListaOrigen"));
  ListaDestinoOpt = NuevaListaDual(this, QStringLiteral("ListaDestinoOpt"));
  ListaDestinoEsp = NuevaListaDual(this, QStringLiteral("ListaDestinoEsp"));
  ListaOrigen->addItems(ListaDual::Entradas(principal, codigos));
  // The suffixes "Opt" and "Esp" distinguish the two sets of controls, which would otherwise be
  // alike within one dialog.
  opt_ = new ListaDual(ListaOrigen, ListaDestinoOpt, QStringLiteral("Opt"), this);
  esp_ = new ListaDual(ListaOrigen, ListaDestinoEsp, QStringLiteral("Esp"), this);
  BotonIncluirOpt = opt_->Incluir;
  BotonIncluirTodasOpt = opt_->IncluirTodas;
  BotonExcluirOpt = opt_->Excluir;
  BotonExcluirTodasOpt = opt_->ExcluirTodas;
  BotonIncluirEsp = esp_->Incluir;
  BotonIncluirTodasEsp = esp_->IncluirTodas;
  BotonExcluirEsp = esp_->Excluir;
  BotonExcluirTodasEsp = esp_->ExcluirTodas;
  // Both destinations share the source: a move to one changes what the other may take.
  opt_->alMover = [this] { esp_->ActualizarBotones(); };
  esp_->alMover = [this] { opt_->ActualizarBotones(); };
  // Both results are read in the same callback, so they describe the same moment. The positions in
  // the entries refer to codigos_, which must therefore keep the order given to Entradas.
  QHBoxLayout* pie = PieListaDual(this, principal, AceptarBoton, CancelarBoton, HelpBoton, [this] {
    optativas_ = opt_->Codigos(codigos_);
    especificas_ = esp_->Codigos(codigos_);
  });

  auto* rejilla = new QGridLayout;
  rejilla->addWidget(new QLabel(QStringLiteral("Asignaturas posibles"), this), 0, 0);
  // The source list spans rows 1 to 3, beside the optional controls in row 1 and the specific ones
  // in row 3; row 2 stays empty between them.
  rejilla->addWidget(ListaOrigen, 1, 0, 3, 1);
  rejilla->addLayout(opt_->Columna(), 1, 1);
  auto* opt = new QVBoxLayout;
  opt->addWidget(new QLabel(QStringLiteral("Optativas seleccionadas"), this));
  opt->addWidget(ListaDestinoOpt);
  rejilla->addLayout(opt, 1, 2);
  rejilla->addLayout(esp_->Columna(), 3, 1);
  auto* esp = new QVBoxLayout;
  esp->addWidget(new QLabel(QStringLiteral("Específicas seleccionadas"), this));
  esp->addWidget(ListaDestinoEsp);
  rejilla->addLayout(esp, 3, 2);
  auto* todo = new QVBoxLayout(this);
  todo->addLayout(rejilla);
  todo->addLayout(pie);
  resize(560, 420);
}

TEligeOptativasDualList::~TEligeOptativasDualList() = default;

OptativasElegidas TEligeOptativasDualList::Elegir(common::ContextoPrincipal& principal,
                                                  QWidget* owner, const QStringList& codigos) {
  OptativasElegidas out;
  // Both lists are copied while the dialog is still alive, since the helper deletes it afterwards;
  // if nothing was accepted, out keeps its two empty lists.
  ui::execAndDelete(new TEligeOptativasDualList(principal, codigos, owner),
                    [&](TEligeOptativasDualList& d) {
                      out.optativas = d.Optativas();
                      out.especificas = d.Especificas();
                    });
  return out;
}

}  // namespace tav::pupils
