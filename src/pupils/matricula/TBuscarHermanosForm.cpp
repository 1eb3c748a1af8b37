/*
 * Runs a three-step dialog around a scratch table on disk. The constructor makes a private folder,
 * lists the centres and writes an empty table so that the lower grid has something to show. A
 * search computes proposed families for the selected centres, closes the table, rewrites its file
 * and opens it again. Confirming posts the row being edited, reads the file back and hands those
 * rows to EscribeFamilias. TempFamilias is therefore closed and replaced during the form's life,
 * and the file must never be rewritten while it is open.
 */
#include "pupils/matricula/TBuscarHermanosForm.h"

#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "core/UserError.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "pupils/matricula/Hermanos.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using data::TableDataset;

// The XXXXXX in the folder template is replaced by QTemporaryDir with random characters, so two
// forms open at once on the same workstation folder do not share a scratch table.
TBuscarHermanosForm::TBuscarHermanosForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent),
      Principal(principal),
      temporal_(QDir(principal.PathTerminal).filePath(QStringLiteral("familias-XXXXXX"))) {
  setObjectName(QStringLiteral("TBuscarHermanosForm"));
  setWindowTitle(QStringLiteral("Buscar hermanos"));
  setModal(true);
  // Everything that follows needs the folder. Throwing here means that the dialog never comes into
  // being without one.
  if (!temporal_.isValid())
    throw core::UserError(QStringLiteral("No se puede crear la carpeta de trabajo temporal"));

  auto* instrucciones = new QLabel(
      QStringLiteral("1 - Seleccionar en la lista los centros en los que se quiere buscar. Para "
                     "seleccionar, pulse control y señale los distintos centros.\n"
                     "2 - Pulse 'Buscar hermanos' para hacer un recorrido por los datos de los "
                     "alumnos de los centros seleccionados (es un proceso lento).\n"
                     "3 - Cambie los números de familia que desee y pulse confirmar. "),
      this);
  instrucciones->setWordWrap(true);

  wwDBGrid1 = new QTableWidget(0, 1, this);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  wwDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Nombre del centro")});
  wwDBGrid1->horizontalHeader()->setStretchLastSection(true);
  wwDBGrid1->verticalHeader()->hide();
  wwDBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  wwDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const QString centros = QDir(Principal.PathPrograma).filePath(QStringLiteral("CENTROS"));
  // Without a CENTROS table the list just stays empty and the form still opens.
  if (dbf::Table::exists(centros)) {
    auto t = dbf::Table::open(centros, {dbf::OpenMode::ReadOnly});
    QList<QPair<QString, QString>> filas;
    // Record numbers run from 1 to recordCount inclusive. Deleted records keep their number in a
    // DBF file until it is packed, so each one has to be tested and skipped.
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n)
      if (!t->isDeleted(n))
        filas.push_back({t->read(n).value(QStringLiteral("ID_CENTRO")).toString().trimmed(),
                         t->read(n).value(QStringLiteral("NOMBRE")).toString().trimmed()});
    // Pairs compare by identifier first and by name only when the identifiers are equal. The
    // comparison is between texts, so "10" comes before "9".
    std::sort(filas.begin(), filas.end());
    for (const auto& [id, nombre] : filas) {
      const int f = wwDBGrid1->rowCount();
      wwDBGrid1->insertRow(f);
      auto* item = new QTableWidgetItem(nombre);
      // The identifier travels hidden in the item, since the search needs ID_CENTRO while the user
      // sees nothing but the name.
      item->setData(Qt::UserRole, id);
      wwDBGrid1->setItem(f, 0, item);
    }
  }

  BBuscarHermanos = new QPushButton(QStringLiteral("&Buscar hermanos"), this);
  BBuscarHermanos->setObjectName(QStringLiteral("BBuscarHermanos"));
  BConfirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
  BConfirmar->setObjectName(QStringLiteral("BConfirmar"));
  ui::setWritesData(BConfirmar);
  BSalir = new QPushButton(QStringLiteral("&Salir"), this);
  BSalir->setObjectName(QStringLiteral("BSalir"));
  // In a dialog, Enter presses an auto-default button. Turning that off keeps a stray Enter in the
  // grid from starting the slow search or the writing.
  for (QPushButton* b : {BBuscarHermanos, BConfirmar, BSalir}) b->setAutoDefault(false);
  ui::connectGuarded(BBuscarHermanos, &QPushButton::clicked, this,
                     &TBuscarHermanosForm::BBuscarHermanosClick);
  ui::connectGuarded(BConfirmar, &QPushButton::clicked, this,
                     &TBuscarHermanosForm::BConfirmarClick);
  connect(BSalir, &QPushButton::clicked, this, &QDialog::reject);

  // The file must exist before AbreTempFamilias opens it, and wwDBGrid2 must exist before that
  // call binds the dataset to it.
  EscribeTablaFamilias(RutaTempFamilias(), {});
  wwDBGrid2 = new ui::DbGrid(this);
  wwDBGrid2->setObjectName(QStringLiteral("wwDBGrid2"));
  AbreTempFamilias();

  auto* arriba = new QGridLayout;
  arriba->addWidget(instrucciones, 0, 0);
  arriba->addWidget(BBuscarHermanos, 1, 0, Qt::AlignLeft);
  arriba->addWidget(wwDBGrid1, 0, 1, 2, 1);
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(new QLabel(QStringLiteral("Para escribir el nº de familia en alumnos"), this));
  abajo->addWidget(BConfirmar);
  abajo->addStretch();
  abajo->addWidget(BSalir);
  auto* cuerpo = new QVBoxLayout(this);
  cuerpo->addLayout(arriba);
  cuerpo->addWidget(wwDBGrid2, 1);
  cuerpo->addLayout(abajo);
  resize(1000, 620);
}

// This body runs before the members are destroyed, so the dataset lets go of its file before
// temporal_ deletes the folder. The dataset has no parent, which makes this delete the one that
// frees it at closing.
TBuscarHermanosForm::~TBuscarHermanosForm() {
  // The table is closed before the private folder and everything in it is removed.
  delete TempFamilias;
  TempFamilias = nullptr;
}

QString TBuscarHermanosForm::RutaTempFamilias() const {
  return QDir(temporal_.path()).filePath(QStringLiteral("TEMPFAMILIAS.DBF"));
}

// Opens the scratch file and binds it to the grid. The delete allows a call with an earlier
// dataset still open and does nothing on null. The table name must stay in step with the file name
// in RutaTempFamilias.
void TBuscarHermanosForm::AbreTempFamilias() {
  delete TempFamilias;
  TempFamilias = TableDataset::openOn(&Principal.Bases, nullptr, temporal_.path(),
                                      QStringLiteral("TEMPFAMILIAS"), QStringLiteral("ALUMNO"));
  wwDBGrid2->setDataset(TempFamilias);
  wwDBGrid2->setColumns({{.field = QStringLiteral("FAMILIA"), .title = QStringLiteral("Familia")},
                         {.field = QStringLiteral("CENTRO"), .title = QStringLiteral("Centro"), .width = 20},
                         {.field = QStringLiteral("ALUMNO"), .title = QStringLiteral("Alumno"), .width = 30},
                         {.field = QStringLiteral("CUENTA"), .title = QStringLiteral("Cuenta")},
                         {.field = QStringLiteral("TELEFONO"), .title = QStringLiteral("Teléfono")},
                         {.field = QStringLiteral("DOMICILIO"), .title = QStringLiteral("Domicilio"), .width = 25},
                         {.field = QStringLiteral("PADRE"), .title = QStringLiteral("Padre"), .width = 25},
                         {.field = QStringLiteral("MADRE"), .title = QStringLiteral("Madre"), .width = 25}});
}

void TBuscarHermanosForm::BBuscarHermanosClick() {
  if (Principal.Ano == 0) {
    ui::showMessage(this, QStringLiteral("No hay un año actual definido"));
    return;
  }
  QStringList ids;
  // selectedRows gives one index per selected row, so a centre is added once.
  for (const QModelIndex& i : wwDBGrid1->selectionModel()->selectedRows())
    ids << wwDBGrid1->item(i.row(), 0)->data(Qt::UserRole).toString();
  const QVector<CarpetaCentro> carpetas = CarpetasDeCentros(Principal, ids);
  if (carpetas.isEmpty()) {
    ui::showMessage(this, QStringLiteral("Debe seleccionar los centros en los que quiere buscar "
                                         "(rejilla superior derecha)"));
    return;
  }
  if (ui::messageBox(this, QStringLiteral("Este proceso puede durar muchos minutos ¿Continuar?"),
                     QStringLiteral("Atención"), ui::Icon::Question,
                     ui::Button::Yes | ui::Button::No) != ui::Button::Yes)
    return;
  // The proposal is computed before the old table is dropped. If it fails with an exception, the
  // grid still shows the previous rows.
  const QVector<FilaFamilia> filas = ProponeFamilias(carpetas);
  delete TempFamilias;
  // Set to null at once because AbreTempFamilias and the destructor both delete this pointer; a
  // stale value would be freed twice.
  TempFamilias = nullptr;
  EscribeTablaFamilias(RutaTempFamilias(), filas);
  AbreTempFamilias();
}

void TBuscarHermanosForm::BConfirmarClick() {
  // The rows are read back from the file and not from the dataset, so a number still being edited
  // would be missed unless it is posted first.
  if (TempFamilias->isEditing()) TempFamilias->post();
  const QVector<FilaFamilia> filas = LeeTablaFamilias(RutaTempFamilias());
  // Before any search the table is empty, and confirming then ends without a question.
  if (filas.isEmpty()) return;
  if (!ui::confirm(this,
                   QStringLiteral("Se escribirá el nº de familia de %1 alumnos en sus fichas.\n"
                                  "¿Continuar?")
                       .arg(filas.size()),
                   {}, ui::Button::No))
    return;
  // The number reported at the end is the one EscribeFamilias returns, not the row count quoted in
  // the question.
  const int escritas = EscribeFamilias(Principal, filas);
  ui::showMessage(this,
                  QStringLiteral("Nº de familia escrito en %1 alumnos").arg(escritas));
}

}  // namespace tav::pupils
