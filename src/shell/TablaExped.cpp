/*
 * Shows the rows of the EXPED table as number and situation, and lets the user step through them
 * or have the table worked out again. Construction lays out the widgets, connects the buttons and
 * ends with a first Carga. Carga opens the table, copies its rows into the grid as text and closes
 * it on return, so nothing keeps the table open while the dialog waits. RehacerClick changes the
 * table and then relies on Carga to show the result, while Mueve moves the selection without
 * touching the table.
 */
#include "shell/TablaExped.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "dbf/Cursor.h"
#include "dbf/Table.h"
#include "common/ContextoPrincipal.h"
#include "common/Expedientes.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::shell {

using common::ContextoPrincipal;
using common::RehaceAlmacenExpedientes;

namespace {

// Character counts from which the constructor derives the column widths; Situacion also uses the
// second as its maximum text length.
constexpr int kAnchoExped = 6, kAnchoSituacion = 25;

// Gives the navigation buttons one look; parent owns the result, so the caller need not delete it.
QToolButton* botonNavegador(QWidget* parent, const char* nombre, const QString& texto, const QString& pista) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(nombre));
  b->setText(texto);
  b->setToolTip(pista);
  b->setAutoRaise(false);
  b->setMinimumWidth(28);
  return b;
}

}  // namespace

// The dialog stores a reference to Principal and reads its data path at every load, so the context
// has to live longer than the dialog.
TTablaExpedForm::TTablaExpedForm(ContextoPrincipal& Principal, QWidget* parent) : QDialog(parent), p(Principal) {
  setObjectName(QStringLiteral("TablaExpedForm"));
  setWindowTitle(QStringLiteral("Expedientes antiguos disponibles"));
  setProperty("helpContext", 90700);

  BPrimero = botonNavegador(this, "BPrimero", QStringLiteral("|◀"), QStringLiteral("Mover al primer registro"));
  BAtras10 = botonNavegador(this, "BAtras10", QStringLiteral("◀◀"), QStringLiteral("Retroceder 10 registros"));
  BAnterior = botonNavegador(this, "BAnterior", QStringLiteral("◀"), QStringLiteral("Mover al registro anterior"));
  BSiguiente = botonNavegador(this, "BSiguiente", QStringLiteral("▶"), QStringLiteral("Mover al siguiente registro"));
  BAdelante10 = botonNavegador(this, "BAdelante10", QStringLiteral("▶▶"), QStringLiteral("Avanzar 10 registros"));
  BUltimo = botonNavegador(this, "BUltimo", QStringLiteral("▶|"), QStringLiteral("Mover al último registro"));
  auto* navegador = new QHBoxLayout;
  navegador->setSpacing(0);
  for (QToolButton* b : {BPrimero, BAtras10, BAnterior, BSiguiente, BAdelante10, BUltimo}) navegador->addWidget(b);
  // The stretch takes the spare width and keeps the buttons together at the left.
  navegador->addStretch();

  DBGrid1 = new QTableWidget(0, 2, this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setHorizontalHeaderLabels({QStringLiteral("nº Exped."), QStringLiteral("Situación")});
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->verticalHeader()->setVisible(false);
  DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
  // The widths follow the grid's font: with an average character of 7 pixels, six characters give
  // 7 * 6 + 12 = 54 and twenty-five give 187. The number column still grows if its heading plus 16
  // pixels is wider than 54.
  const int caracter = DBGrid1->fontMetrics().averageCharWidth();
  DBGrid1->setColumnWidth(0, std::max(caracter * kAnchoExped + 12,
                                      DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("nº Exped.")) + 16));
  DBGrid1->setColumnWidth(1, caracter * kAnchoSituacion + 12);
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  DBGrid1->setMinimumWidth(DBGrid1->columnWidth(0) + DBGrid1->columnWidth(1) + 24);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  // No scroll bar appears, so the note's minimum width is taken from its longest line, the first;
  // a longer line would need to be measured instead.
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setPlainText(QStringLiteral("Relación de los nºs de expediente que pueden\n"
                                     "volver a darse (de alumnos borrados o nºs\n"
                                     "saltados) y del siguiente nº a utilizar.\n"
                                     "\n"
                                     "'Rehacer' establecerá , si es posible, un \n"
                                     "máx. de 100 nºs de Expedts. disponibles."));
  Memo1->setMinimumWidth(Memo1->fontMetrics().horizontalAdvance(QStringLiteral("Relación de los nºs de expediente que pueden")) + 24);

  BRehacer = new QPushButton(QStringLiteral("&Rehacer"), this);
  BRehacer->setObjectName(QStringLiteral("BRehacer"));
  BRehacer->setToolTip(QStringLiteral("Reelaborar las lista de nºs de expediente disponibles"));
  BCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  BCerrar->setObjectName(QStringLiteral("BCerrar"));

  auto* derecha = new QVBoxLayout;
  derecha->addWidget(Memo1, 1);
  derecha->addWidget(BRehacer);
  derecha->addWidget(BCerrar);
  auto* cuerpo = new QHBoxLayout;
  cuerpo->addWidget(DBGrid1, 1);
  cuerpo->addLayout(derecha);
  auto* todo = new QVBoxLayout(this);
  todo->addLayout(navegador);
  todo->addLayout(cuerpo, 1);
  // The width comes from the layout, and so from the minimum widths set above; the height is fixed
  // at 340 to start with.
  resize(sizeHint().width(), 340);

  tav::ui::connectGuarded(BPrimero, &QToolButton::clicked, this, [this] { Mueve(0); });
  // Row 4 minus 10 asks for row -6, and with no current cell currentRow() is -1; Mueve brings such
  // values back into range.
  tav::ui::connectGuarded(BAtras10, &QToolButton::clicked, this, [this] { Mueve(DBGrid1->currentRow() - 10); });
  tav::ui::connectGuarded(BAnterior, &QToolButton::clicked, this, [this] { Mueve(DBGrid1->currentRow() - 1); });
  tav::ui::connectGuarded(BSiguiente, &QToolButton::clicked, this, [this] { Mueve(DBGrid1->currentRow() + 1); });
  tav::ui::connectGuarded(BAdelante10, &QToolButton::clicked, this, [this] { Mueve(DBGrid1->currentRow() + 10); });
  tav::ui::connectGuarded(BUltimo, &QToolButton::clicked, this, [this] { Mueve(DBGrid1->rowCount() - 1); });
  tav::ui::connectGuarded(BRehacer, &QPushButton::clicked, this, &TTablaExpedForm::RehacerClick);
  connect(BCerrar, &QPushButton::clicked, this, &QDialog::accept);

  // The grid must exist before this first load.
  tav::ui::guarded(this, [this] { Carga(); });
}

QString TTablaExpedForm::Situacion(bool Ultimo) {
  const QString texto = Ultimo ? QStringLiteral("siguiente a utilizar") : QStringLiteral("nº antiguo disponible");
  return texto.left(kAnchoSituacion);
}

// Starts from an empty grid, so calling it again replaces the list rather than doubling it.
void TTablaExpedForm::Carga() {
  DBGrid1->setRowCount(0);
  // Read-only is enough here, since the rebuild is done by RehaceAlmacenExpedientes. The table
  // must be declared before the cursor, because locals are destroyed in reverse order.
  std::unique_ptr<tav::dbf::Table> almacen =
      tav::dbf::Table::open(QDir(p.PathDatos).filePath(QStringLiteral("EXPED")), {tav::dbf::OpenMode::ReadOnly});
  tav::dbf::Cursor c(*almacen, QStringLiteral("EXPED"));
  // first() is false for an empty table, and next() becomes false after the last row.
  for (bool hay = c.first(); hay; hay = c.next()) {
    const tav::dbf::Record r = c.record();
    const int fila = DBGrid1->rowCount();
    DBGrid1->insertRow(fila);
    // The grid takes ownership of the items passed to setItem.
    DBGrid1->setItem(fila, 0, new QTableWidgetItem(r.value(QStringLiteral("EXPED")).toString()));
    DBGrid1->setItem(fila, 1, new QTableWidgetItem(Situacion(r.value(QStringLiteral("ULTIMO")).toBool())));
  }
  // The former selection is not restored after a reload; the first row becomes current.
  if (DBGrid1->rowCount() > 0) DBGrid1->setCurrentCell(0, 0);
}

// With 12 rows, a request for row 15 selects row 11 and one for -6 selects row 0. An empty grid
// must return first, as its limits 0 and -1 are not a valid range for std::clamp.
void TTablaExpedForm::Mueve(int Fila) {
  if (DBGrid1->rowCount() == 0) return;
  // A current column of -1 means that no cell is current, so column 0 is taken.
  DBGrid1->setCurrentCell(std::clamp(Fila, 0, DBGrid1->rowCount() - 1), DBGrid1->currentColumn() < 0 ? 0 : DBGrid1->currentColumn());
}

// The order matters: Carga reads what the rebuild has written. The hourglass object lives until
// the method returns, so it spans both steps.
void TTablaExpedForm::RehacerClick() {
  const tav::ui::HourglassCursor reloj;
  RehaceAlmacenExpedientes(p);
  Carga();
}

}  // namespace tav::shell
