/*
 * Moves text entries between two list widgets and translates them to and from subject codes.
 * Entradas turns a list of codes into entries that carry their position, the dialog fills the
 * source list with them, the buttons move them, and Codigos reads the positions back to recover
 * the codes from the destination. The link between entry and code is only that number, so both
 * calls must be given the same list in the same order. Every move ends in Movido, which refreshes
 * the buttons and then notifies the dialog.
 */
#include "pupils/ficha/ListaDual.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::pupils {

namespace {

QPushButton* botonMover(QWidget* dialogo, const char* texto, const QString& nombre) {
  auto* b = new QPushButton(QString::fromLatin1(texto), dialogo);
  b->setObjectName(nombre);
  // In a QDialog a push button is auto-default, so Enter would press a focused move button instead
  // of the dialog's default one.
  b->setAutoDefault(false);
  b->setFixedWidth(32);
  return b;
}

}  // namespace

// Fill `origen` before constructing this: the width is measured and the buttons are enabled here,
// once. If entries are added later, call ActualizarBotones. The object and its buttons are
// children of `dialogo`, which deletes them.
ListaDual::ListaDual(QListWidget* origen, QListWidget* destino, const QString& sufijo,
                     QWidget* dialogo)
    : QObject(dialogo),
      Incluir(botonMover(dialogo, ">", QStringLiteral("BotonIncluir") + sufijo)),
      IncluirTodas(botonMover(dialogo, ">>", QStringLiteral("BotonIncluirTodas") + sufijo)),
      Excluir(botonMover(dialogo, "<", QStringLiteral("BotonExcluir") + sufijo)),
      ExcluirTodas(botonMover(dialogo, "<<", QStringLiteral("BotonExcluirTodas") + sufijo)),
      origen_(origen),
      destino_(destino) {
  for (QListWidget* l : {origen_, destino_})
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
  AnchoParaNombres();
  connect(Incluir, &QPushButton::clicked, this, [this] { MoverSeleccion(origen_, destino_); });
  connect(IncluirTodas, &QPushButton::clicked, this, [this] { MoverTodas(origen_, destino_); });
  connect(Excluir, &QPushButton::clicked, this, [this] { MoverSeleccion(destino_, origen_); });
  connect(ExcluirTodas, &QPushButton::clicked, this, [this] { MoverTodas(destino_, origen_); });
  ActualizarBotones();
}

QVBoxLayout* ListaDual::Columna() const {
  auto* c = new QVBoxLayout;
  c->addStretch();
  for (QPushButton* b : {Incluir, IncluirTodas, Excluir, ExcluirTodas}) c->addWidget(b);
  c->addStretch();
  return c;
}

void ListaDual::AnchoParaNombres() {
  if (origen_->count() == 0) return;
  // Room for the list's frame, its vertical scroll bar and the item's own margins.
  const int ancho = origen_->sizeHintForColumn(0) + 2 * origen_->frameWidth() +
                    origen_->verticalScrollBar()->sizeHint().width() + 8;
  // Two lists side by side, and the buttons between them, still on the screen.
  const QScreen* pantalla = origen_->screen();
  // On a screen 1920 wide the limit is (1920 - 160) / 2 = 880, so a list wanting 1000 gets 880.
  // The 160 is left for the buttons and margins.
  const int tope = pantalla ? (pantalla->availableGeometry().width() - 160) / 2 : ancho;
  for (QListWidget* l : {origen_, destino_})
    l->setMinimumWidth(std::max(l->minimumWidth(), std::min(ancho, tope)));
}

// What counts is whether a list has entries, not whether any is selected, so ">" and "<" can be
// pressed with nothing selected.
void ListaDual::ActualizarBotones() {
  Incluir->setEnabled(origen_->count() > 0);
  IncluirTodas->setEnabled(origen_->count() > 0);
  Excluir->setEnabled(destino_->count() > 0);
  ExcluirTodas->setEnabled(destino_->count() > 0);
}

void ListaDual::Movido() {
  ActualizarBotones();
  if (alMover) alMover();
}

// Going from the end keeps the indexes still to be visited valid as items are taken out, and
// leaves `primera` at the lowest one taken. With rows 1 and 3 of five selected, 3 moves first and
// then 1, and row 1, formerly row 2, ends up selected. With nothing selected no entry moves and
// row 0 is selected.
void ListaDual::MoverSeleccion(QListWidget* de, QListWidget* a) {
  int primera = -1;
  for (int i = de->count() - 1; i >= 0; --i) {
    if (!de->item(i)->isSelected()) continue;
    primera = i;
    a->addItem(de->item(i)->text());
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete de->takeItem(i);
  }
  de->setFocus();
  de->clearSelection();
  if (de->count() > 0) {
    // Taking the last of five entries gives primera = 4 with four left, so the row is held to 3.
    const int fila = primera < 0 ? 0 : std::min(primera, de->count() - 1);
    de->setCurrentRow(fila);
    de->item(fila)->setSelected(true);
  }
  Movido();
}

// Unlike MoverSeleccion this keeps the order of the entries. The texts are copied first because
// clear() deletes the items.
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
    // Only the part before the first hyphen is read, so a hyphen in a subject name does no harm.
    // "2-..." gives entrada[2]; an entry without a number or with one out of range is skipped.
    const int n = destino_->item(i)->text().section(QLatin1Char('-'), 0, 0).toInt(&ok);
    if (ok && n >= 0 && n < entrada.size()) out << entrada[n];
  }
  return out;
}

QStringList ListaDual::Entradas(common::ContextoPrincipal& principal, const QStringList& codigos) {
  auto nombres = data::openTable(principal.Bases, data::kTavDatos, QStringLiteral("ASIGNOM"),
                                 QStringLiteral("COD"));
  QStringList out;
  for (int i = 0; i < codigos.size(); ++i) {
    // A skipped code still uses up its position: for {"A1", "", "B2"}, with both codes known, the
    // entries start with "0-" and "2-", which is what Codigos relies on.
    if (codigos[i].isEmpty() || !nombres->findKey(codigos[i])) continue;
    out << QStringLiteral("%1-%2").arg(i).arg(
               nombres->field(QStringLiteral("ASIGNATURA"))->asString().trimmed());
  }
  return out;
}

QListWidget* NuevaListaDual(QWidget* dialogo, const QString& nombre) {
  auto* l = new QListWidget(dialogo);
  l->setObjectName(nombre);
  return l;
}

// The three pointers are set before the layout is returned, so the caller can use them at once.
// The help button keeps a reference to `principal`, which must outlive the dialog.
QHBoxLayout* PieListaDual(QDialog* dialogo, common::ContextoPrincipal& principal,
                          QPushButton*& aceptar, QPushButton*& cancelar, QPushButton*& ayuda,
                          std::function<void()> alAceptar) {
  aceptar = new QPushButton(QStringLiteral("Aceptar"), dialogo);
  aceptar->setObjectName(QStringLiteral("AceptarBoton"));
  aceptar->setDefault(true);
  cancelar = new QPushButton(QStringLiteral("Cancelar"), dialogo);
  cancelar->setObjectName(QStringLiteral("CancelarBoton"));
  ayuda = new QPushButton(QStringLiteral("Ayuda"), dialogo);
  ayuda->setObjectName(QStringLiteral("HelpBoton"));
  ayuda->setAutoDefault(false);
  ui::makeOkButton(dialogo, aceptar, std::move(alAceptar));
  ui::makeCancelButton(dialogo, cancelar);
  ui::connectGuarded(ayuda, &QPushButton::clicked, dialogo,
                     [dialogo, &principal] { common::MostrarAyuda(dialogo, principal, 0); });
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  for (QPushButton* b : {aceptar, cancelar, ayuda}) pie->addWidget(b);
  return pie;
}

}  // namespace tav::pupils
