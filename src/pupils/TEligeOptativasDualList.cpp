/*
 * Splits one list of subjects into two choices, optional and specific, and returns both sets of
 * codes. Two ListaDual helpers work on the same source list, each with its own destination and
 * four arrow buttons, and each has a hook that brings the other's buttons up to date. Aceptar
 * reads both helpers into optativas_ and especificas_; Elegir runs the dialog and copies the pair
 * into one OptativasElegidas.
 */
#include "TEligeOptativasDualList.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "AsignaturasAlumno.h"
#include "ListaDual.h"
#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::pupils {

namespace {

// Takes the name as a QString because it is put together from a prefix and the suffix of the
// destination. Auto-default is off so that a focused arrow button does not become the default in
// place of Aceptar.
QPushButton* boton(QWidget* padre, const QString& texto, const QString& nombre) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(nombre);
  b->setAutoDefault(false);
  b->setFixedWidth(32);
  return b;
}

QListWidget* lista(QWidget* padre, const char* nombre) {
  auto* l = new QListWidget(padre);
  l->setObjectName(QString::fromLatin1(nombre));
  return l;
}

// The four buttons of one destination, in a column.
QVBoxLayout* columna(std::initializer_list<QPushButton*> botones) {
  // The stretches at both ends keep the buttons together at mid-height.
  auto* c = new QVBoxLayout;
  c->addStretch();
  for (QPushButton* b : botones) c->addWidget(b);
  c->addStretch();
  return c;
}

}  // namespace

TEligeOptativasDualList::TEligeOptativasDualList(common::ContextoPrincipal& principal,
                                                 const QStringList& codigos, QWidget* parent)
    : QDialog(parent), Principal(principal), codigos_(codigos) {
  setObjectName(QStringLiteral("EligeOptativasDualList"));
  setWindowTitle(QStringLiteral("Selección de Asignaturas Optativas y Específicas"));
  ListaOrigen = lista(this, "ListaOrigen");
  ListaDestinoOpt = lista(this, "ListaDestinoOpt");
  ListaDestinoEsp = lista(this, "ListaDestinoEsp");
  ListaOrigen->addItems(ListaDual::Entradas(principal, codigos));
  // Creates the four arrow buttons of one destination. The pointers are taken by reference, so the
  // members themselves are set; with the suffix Opt the first button is named BotonIncluirOpt and
  // the last BotonExcluirTodasOpt.
  const auto cuatro = [this](const QString& s, QPushButton*& i, QPushButton*& it, QPushButton*& e,
                             QPushButton*& et) {
    i = boton(this, QStringLiteral(">"), QStringLiteral("BotonIncluir") + s);
    it = boton(this, QStringLiteral(">>"), QStringLiteral("BotonIncluirTodas") + s);
    e = boton(this, QStringLiteral("<"), QStringLiteral("BotonExcluir") + s);
    et = boton(this, QStringLiteral("<<"), QStringLiteral("BotonExcluirTodas") + s);
  };
  cuatro(QStringLiteral("Opt"), BotonIncluirOpt, BotonIncluirTodasOpt, BotonExcluirOpt,
         BotonExcluirTodasOpt);
  cuatro(QStringLiteral("Esp"), BotonIncluirEsp, BotonIncluirTodasEsp, BotonExcluirEsp,
         BotonExcluirTodasEsp);
  // The button members passed here and below must already have been set by the two calls to
  // cuatro.
  opt_ = new ListaDual(ListaOrigen, ListaDestinoOpt, BotonIncluirOpt, BotonIncluirTodasOpt,
                       BotonExcluirOpt, BotonExcluirTodasOpt, this);
  esp_ = new ListaDual(ListaOrigen, ListaDestinoEsp, BotonIncluirEsp, BotonIncluirTodasEsp,
                       BotonExcluirEsp, BotonExcluirTodasEsp, this);
  // Both destinations share the source: a move to one changes what the other may take.
  opt_->alMover = [this] { esp_->ActualizarBotones(); };
  // Each hook reads the other helper's pointer when it runs, so both helpers have to exist for as
  // long as entries can be moved.
  esp_->alMover = [this] { opt_->ActualizarBotones(); };

  AceptarBoton = new QPushButton(QStringLiteral("Aceptar"), this);
  AceptarBoton->setObjectName(QStringLiteral("AceptarBoton"));
  AceptarBoton->setDefault(true);
  CancelarBoton = new QPushButton(QStringLiteral("Cancelar"), this);
  CancelarBoton->setObjectName(QStringLiteral("CancelarBoton"));
  HelpBoton = new QPushButton(QStringLiteral("Ayuda"), this);
  HelpBoton->setObjectName(QStringLiteral("HelpBoton"));
  HelpBoton->setAutoDefault(false);
  ui::makeOkButton(this, AceptarBoton, [this] {
    // Both results are taken in the same handler and against the codes that filled the source
    // list, so the pair reflects one state of the three lists.
    optativas_ = opt_->Codigos(codigos_);
    especificas_ = esp_->Codigos(codigos_);
  });
  ui::makeCancelButton(this, CancelarBoton);
  ui::connectGuarded(HelpBoton, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, 0); });

  auto* rejilla = new QGridLayout;
  rejilla->addWidget(new QLabel(QStringLiteral("Asignaturas posibles"), this), 0, 0);
  // The source list spans rows 1 to 3, beside the optional subjects in row 1 and the specific ones
  // in row 3; row 2 stays empty between them.
  rejilla->addWidget(ListaOrigen, 1, 0, 3, 1);
  rejilla->addLayout(columna({BotonIncluirOpt, BotonIncluirTodasOpt, BotonExcluirOpt,
                              BotonExcluirTodasOpt}),
                     1, 1);
  auto* opt = new QVBoxLayout;
  opt->addWidget(new QLabel(QStringLiteral("Optativas seleccionadas"), this));
  opt->addWidget(ListaDestinoOpt);
  rejilla->addLayout(opt, 1, 2);
  rejilla->addLayout(columna({BotonIncluirEsp, BotonIncluirTodasEsp, BotonExcluirEsp,
                              BotonExcluirTodasEsp}),
                     3, 1);
  auto* esp = new QVBoxLayout;
  esp->addWidget(new QLabel(QStringLiteral("Específicas seleccionadas"), this));
  esp->addWidget(ListaDestinoEsp);
  rejilla->addLayout(esp, 3, 2);
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  for (QPushButton* b : {AceptarBoton, CancelarBoton, HelpBoton}) pie->addWidget(b);
  auto* todo = new QVBoxLayout(this);
  todo->addLayout(rejilla);
  todo->addLayout(pie);
  resize(560, 420);
}

TEligeOptativasDualList::~TEligeOptativasDualList() = default;

// Both lists start empty and are filled only in the callback, so the caller gets two empty lists
// if it does not run.
OptativasElegidas TEligeOptativasDualList::Elegir(common::ContextoPrincipal& principal,
                                                  QWidget* owner, const QStringList& codigos) {
  OptativasElegidas out;
  ui::execAndDelete(new TEligeOptativasDualList(principal, codigos, owner),
                    [&](TEligeOptativasDualList& d) {
                      out.optativas = d.Optativas();
                      out.especificas = d.Especificas();
                    });
  return out;
}

}  // namespace tav::pupils
