/*
 * Builds the dialog that lists the EXPED table in a read-only grid, with a navigation bar above it
 * and a button that has the table rebuilt. The constructor creates the widgets, connects them and
 * then fills the grid through Carga; RehacerClick runs the rebuild and calls Carga again. The grid
 * holds text copies of the rows and the table is open just while Carga runs, so changes made
 * elsewhere appear at the next reload. The six navigation buttons share Mueve, which keeps the
 * requested row inside the grid.
 */
#include "shell/TTablaExpedForm.h"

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

#include "common/ContextoPrincipal.h"
#include "common/Expedientes.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::shell {

using common::ContextoPrincipal;
using common::RehaceAlmacenExpedientes;

namespace {

// Widths in characters. The second one also caps the text in Situacion, so lowering it below 21,
// the length of the longer text, would cut what the user reads.
constexpr int kAnchoExped = 6, kAnchoSituacion = 25;

// The button belongs to parent, which deletes it. nombre is read as Latin-1, while the arrows and
// accented hints come as QString.
QToolButton* botonNavegador(QWidget* parent, const char* nombre, const QString& texto,
                            const QString& pista) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(nombre));
  b->setText(texto);
  b->setToolTip(pista);
  b->setAutoRaise(false);
  b->setMinimumWidth(28);
  return b;
}

}  // namespace

// Principal is kept by reference, so it must outlive the dialog.
TTablaExpedForm::TTablaExpedForm(ContextoPrincipal& Principal, QWidget* parent)
    : QDialog(parent), p(Principal) {
  setObjectName(QStringLiteral("TablaExpedForm"));
  setWindowTitle(QStringLiteral("Expedientes antiguos disponibles"));
  setProperty("helpContext", 90700);

  BotonPrimero = botonNavegador(this, "BPrimero", QStringLiteral("|◀"),
                                QStringLiteral("Mover al primer registro"));
  BotonAtras10 = botonNavegador(this, "BAtras10", QStringLiteral("◀◀"),
                                QStringLiteral("Retroceder 10 registros"));
  BotonAnterior = botonNavegador(this, "BAnterior", QStringLiteral("◀"),
                                 QStringLiteral("Mover al registro anterior"));
  BotonSiguiente = botonNavegador(this, "BSiguiente", QStringLiteral("▶"),
                                  QStringLiteral("Mover al siguiente registro"));
  BotonAdelante10 = botonNavegador(this, "BAdelante10", QStringLiteral("▶▶"),
                                   QStringLiteral("Avanzar 10 registros"));
  BotonUltimo = botonNavegador(this, "BUltimo", QStringLiteral("▶|"),
                               QStringLiteral("Mover al último registro"));
  auto* navegador = new QHBoxLayout;
  navegador->setSpacing(0);
  // The order of this list is the order of the buttons from left to right.
  for (QToolButton* b :
       {BotonPrimero, BotonAtras10, BotonAnterior, BotonSiguiente, BotonAdelante10, BotonUltimo})
    navegador->addWidget(b);
  navegador->addStretch();

  RejillaExpedientes = new QTableWidget(0, 2, this);
  RejillaExpedientes->setObjectName(QStringLiteral("DBGrid1"));
  RejillaExpedientes->setHorizontalHeaderLabels(
      {QStringLiteral("nº Exped."), QStringLiteral("Situación")});
  RejillaExpedientes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  RejillaExpedientes->setSelectionBehavior(QAbstractItemView::SelectRows);
  RejillaExpedientes->setSelectionMode(QAbstractItemView::SingleSelection);
  RejillaExpedientes->verticalHeader()->setVisible(false);
  RejillaExpedientes->verticalHeader()->setDefaultSectionSize(
      RejillaExpedientes->fontMetrics().height() + 6);
  // The heading can be wider than six characters, so the larger width wins: if the characters need
  // 60 pixels and the heading 55, the column gets 55 + 16 = 71.
  RejillaExpedientes->setColumnWidth(
      0, std::max(ui::widthForChars(RejillaExpedientes, kAnchoExped, 12),
                  RejillaExpedientes->fontMetrics().horizontalAdvance(QStringLiteral("nº Exped.")) +
                      16));
  RejillaExpedientes->setColumnWidth(1, ui::widthForChars(RejillaExpedientes, kAnchoSituacion, 12));
  RejillaExpedientes->horizontalHeader()->setStretchLastSection(true);
  RejillaExpedientes->setMinimumWidth(RejillaExpedientes->columnWidth(0) +
                                      RejillaExpedientes->columnWidth(1) + 24);

  Nota = new QPlainTextEdit(this);
  Nota->setObjectName(QStringLiteral("Memo1"));
  Nota->setReadOnly(true);
  // With both scroll bars off, text that does not fit has no visible way to be reached, so the
  // minimum width below is measured from the first line, the longest with 44 characters. If the
  // note is reworded, the measured text must be changed with it.
  Nota->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Nota->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Nota->setPlainText(
      QStringLiteral("Relación de los nºs de expediente que pueden\n"
                     "volver a darse (de alumnos borrados o nºs\n"
                     "saltados) y del siguiente nº a utilizar.\n"
                     "\n"
                     "'Rehacer' establecerá , si es posible, un \n"
                     "máx. de 100 nºs de Expedts. disponibles."));
  Nota->setMinimumWidth(Nota->fontMetrics().horizontalAdvance(
                            QStringLiteral("Relación de los nºs de expediente que pueden")) +
                        24);

  BotonRehacer = new QPushButton(QStringLiteral("&Rehacer"), this);
  BotonRehacer->setObjectName(QStringLiteral("BRehacer"));
  // Rebuilding is the one action here that changes stored data, so this is the one button marked
  // so.
  ui::setWritesData(BotonRehacer);
  BotonRehacer->setToolTip(QStringLiteral("Reelaborar las lista de nºs de expediente disponibles"));
  BotonCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCerrar->setObjectName(QStringLiteral("BCerrar"));

  auto* derecha = new QVBoxLayout;
  derecha->addWidget(Nota, 1);
  derecha->addWidget(BotonRehacer);
  derecha->addWidget(BotonCerrar);
  auto* cuerpo = new QHBoxLayout;
  cuerpo->addWidget(RejillaExpedientes, 1);
  cuerpo->addLayout(derecha);
  auto* todo = new QVBoxLayout(this);
  todo->addLayout(navegador);
  todo->addLayout(cuerpo, 1);
  resize(sizeHint().width(), 340);

  tav::ui::connectGuarded(BotonPrimero, &QToolButton::clicked, this, [this] { Mueve(0); });
  // The target may fall outside the grid, as row 3 minus 10 gives -7; Mueve corrects it, so the
  // handlers make no check of their own.
  tav::ui::connectGuarded(BotonAtras10, &QToolButton::clicked, this,
                          [this] { Mueve(RejillaExpedientes->currentRow() - 10); });
  tav::ui::connectGuarded(BotonAnterior, &QToolButton::clicked, this,
                          [this] { Mueve(RejillaExpedientes->currentRow() - 1); });
  tav::ui::connectGuarded(BotonSiguiente, &QToolButton::clicked, this,
                          [this] { Mueve(RejillaExpedientes->currentRow() + 1); });
  tav::ui::connectGuarded(BotonAdelante10, &QToolButton::clicked, this,
                          [this] { Mueve(RejillaExpedientes->currentRow() + 10); });
  tav::ui::connectGuarded(BotonUltimo, &QToolButton::clicked, this,
                          [this] { Mueve(RejillaExpedientes->rowCount() - 1); });
  tav::ui::connectGuarded(BotonRehacer, &QPushButton::clicked, this,
                          &TTablaExpedForm::RehacerClick);
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::accept);

  // Comes last because Carga writes into the grid created above.
  tav::ui::guarded(this, [this] { Carga(); });
}

// For true the text has 20 characters and for false 21, so the cut at 25 leaves both whole.
QString TTablaExpedForm::Situacion(bool Ultimo) {
  const QString texto =
      Ultimo ? QStringLiteral("siguiente a utilizar") : QStringLiteral("nº antiguo disponible");
  return texto.left(kAnchoSituacion);
}

// The rows are cleared first, so that a reload does not append to the old ones; if opening the
// table throws, the grid is left empty.
void TTablaExpedForm::Carga() {
  RejillaExpedientes->setRowCount(0);
  std::unique_ptr<tav::dbf::Table> almacen = tav::dbf::Table::open(
      QDir(p.PathDatos).filePath(QStringLiteral("EXPED")), {tav::dbf::OpenMode::ReadOnly});
  // Declared after almacen, so it is destroyed before the table it reads.
  tav::dbf::Cursor c(*almacen, QStringLiteral("EXPED"));
  // An empty table makes first() return false and the body does not run.
  for (bool hay = c.first(); hay; hay = c.next()) {
    const tav::dbf::Record r = c.record();
    const int fila = RejillaExpedientes->rowCount();
    RejillaExpedientes->insertRow(fila);
    RejillaExpedientes->setItem(fila, 0,
                                new QTableWidgetItem(r.value(QStringLiteral("EXPED")).toString()));
    RejillaExpedientes->setItem(
        fila, 1, new QTableWidgetItem(Situacion(r.value(QStringLiteral("ULTIMO")).toBool())));
  }
  // Each load puts the selection back on the first row; with no rows there is no current cell and
  // currentRow() is -1.
  if (RejillaExpedientes->rowCount() > 0) RejillaExpedientes->setCurrentCell(0, 0);
}

// Clamps Fila to the existing rows: with 40 rows, 35 + 10 = 45 becomes 39. The early return is
// needed because std::clamp is undefined when its upper limit, here -1, lies below the lower one.
void TTablaExpedForm::Mueve(int Fila) {
  if (RejillaExpedientes->rowCount() == 0) return;
  // The current column is kept; it is -1 when no cell is current, and then column 0 is used.
  RejillaExpedientes->setCurrentCell(
      std::clamp(Fila, 0, RejillaExpedientes->rowCount() - 1),
      RejillaExpedientes->currentColumn() < 0 ? 0 : RejillaExpedientes->currentColumn());
}

// The rebuild must finish before Carga reads the table; if it throws, the grid keeps its former
// rows. The notice comes last, so the new list is already in the grid when it appears, and an
// empty notice shows no message.
void TTablaExpedForm::RehacerClick() {
  const tav::ui::HourglassCursor reloj;
  const QString aviso = common::AvisoExpedientesOmitidos(RehaceAlmacenExpedientes(p).Omitidos);
  Carga();
  if (!aviso.isEmpty()) tav::ui::showMessage(this, aviso);
}

}  // namespace tav::shell
