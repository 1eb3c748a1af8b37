/*
 * The dialog shows one catalogue's items and, under them, the stock movements of the item the
 * cursor is on. Choosing a name in the combo box runs ElegirNombre, which filters Articulos;
 * Movimientos follows it as a detail table linked by item number. New or changed movements stay
 * pending in Movimientos until GuardarClick posts them, and the beforePost hook then fills in the
 * item and the name. Imprimir saves first, copies the items and their balances into two scratch
 * tables and launches the report that reads them. Closing by any button or by the window passes
 * through done, which saves as well.
 */
#include "services/ExistenciasForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "data/Condition.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

using data::TableDataset;
using dbf::FieldDef;

ExistenciasForm::ExistenciasForm(common::ContextoPrincipal& principal, QWidget* parent,
                                 FamiliaExistencias familia, qint64 numero,
                                 const QString& nombre)
    : QDialog(parent), Principal(principal), familia_(std::move(familia)) {
  // The parameter has been moved from by now, so everything below must read the family through
  // familia_.
  const Almacen& a = familia_.almacen;
  setWindowTitle(familia_.caption);

  Articulos = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos, a.catalogo,
                                   a.tagNumero, {.readOnly = true});
  Articulos->setObjectName(QStringLiteral("wwLibrosTable"));
  Movimientos =
      TableDataset::openOn(&Principal.Bases, this, data::kTavDatos, a.movimientos, a.campoId);
  Movimientos->setObjectName(QStringLiteral("wwLibrosAltasBajasTable"));
  // The link uses the item number and nothing else, so movements stored under an earlier name
  // still show and still count in the footer sum. It needs Movimientos open on the campoId tag, as
  // it is just above.
  Movimientos->setMaster(Articulos, {QStringLiteral("NUMERO")}, {a.campoId});
  // The grid has no columns for the item or the name, so each post takes them from the current row
  // of Articulos and from the combo box. Without this hook a new row would belong to no item and
  // would drop out of the balance.
  Movimientos->beforePost = [this](TableDataset& t) {
    const Almacen& al = familia_.almacen;
    t.field(al.campoId)->setValue(Articulos->field(QStringLiteral("NUMERO"))->value());
    t.field(al.campoNombre)->setValue(NombreElegido());
  };

  EditorialBoxEdit = new QComboBox(this);
  EditorialBoxEdit->setObjectName(QStringLiteral("EditorialBoxEdit"));
  EditorialBoxEdit->setPlaceholderText(familia_.aviso);
  // Entry 0 is blank and stands for no choice. The index tests at the end of the constructor count
  // on it being there.
  EditorialBoxEdit->addItem(QString());
  {
    // The names table holds one field of the movements' own name and width, indexed by it.
    std::unique_ptr<TableDataset> nombres(
        TableDataset::openOn(&Principal.Bases, nullptr, data::kTavDatos, familia_.tablaNombres,
                             a.campoNombre, {.readOnly = true}));
    for (nombres->first(); !nombres->eof() && !nombres->isEmpty(); nombres->next())
      EditorialBoxEdit->addItem(nombres->field(a.campoNombre)->asString().trimmed());
  }

  wwLibrosDBGrid = new ui::DbGrid(this);
  wwLibrosDBGrid->setObjectName(QStringLiteral("wwLibrosDBGrid"));
  wwLibrosDBGrid->setDataset(Articulos);
  wwLibrosDBGrid->setColumns(familia_.columnasArticulo);
  DBNavigator2 = new ui::DbNavigator(this);
  DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
  DBNavigator2->setDataset(Articulos);
  // The catalogue is open read-only here, so this navigator only moves; inserting and deleting
  // belong to the movements' navigator below.
  DBNavigator2->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                           ui::NavButton::Last);

  wwAltasBajasDBGrid = new ui::DbGrid(this);
  wwAltasBajasDBGrid->setObjectName(QStringLiteral("wwAltasBajasDBGrid"));
  wwAltasBajasDBGrid->setDataset(Movimientos);
  // The footer adds up ALTA_BAJA over the linked rows, which is the item's stock: an entry of 30
  // and two exits of -1 show 28.
  wwAltasBajasDBGrid->setColumns({
      {.field = QStringLiteral("FECHA"), .title = QStringLiteral("Fecha")},
      {.field = QStringLiteral("CONCEPTO"), .title = QStringLiteral("Concepto"), .upperCase = true,
       .footer = ui::GridColumn::Footer::Text, .footerText = QStringLiteral("Saldo Existencias:")},
      {.field = QStringLiteral("ALTA_BAJA"), .title = QStringLiteral("Altas y~Bajas"),
       .footer = ui::GridColumn::Footer::Sum},
  });
  DBNavigator1 = new ui::DbNavigator(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1->setDataset(Movimientos);
  DBNavigator1->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                           ui::NavButton::Last | ui::NavButton::Insert | ui::NavButton::Delete |
                           ui::NavButton::Post | ui::NavButton::Cancel);
  DBNavigator1->setConfirmDelete(true);

  OKBtn = new QPushButton(QStringLiteral("Guardar"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  CancelBtn = new QPushButton(QStringLiteral("&Cancelar"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  HelpBtn = new QPushButton(QStringLiteral("&Salir"), this);
  HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
  HelpBtn->setToolTip(QString::fromUtf8("Volver al Menú Principal"));
  BotonImprimir1 = new QPushButton(familia_.botonActual, this);
  BotonImprimir1->setObjectName(QStringLiteral("BotonImprimir1"));
  BotonImprimir1->setToolTip(familia_.ayudaActual);
  BotonImprimir2 = new QPushButton(familia_.botonTodos, this);
  BotonImprimir2->setObjectName(QStringLiteral("BotonImprimir2"));
  BotonImprimir2->setToolTip(familia_.ayudaTodos);
  ui::connectGuarded(OKBtn, &QPushButton::clicked, this, &ExistenciasForm::GuardarClick);
  ui::connectGuarded(CancelBtn, &QPushButton::clicked, this, &ExistenciasForm::CancelarClick);
  // accept ends in done, which has its own guard and saves a pending movement, so a plain
  // connection is enough.
  connect(HelpBtn, &QPushButton::clicked, this, &QDialog::accept);
  ui::connectGuarded(BotonImprimir1, &QPushButton::clicked, this, [this] { Imprimir(1); });
  ui::connectGuarded(BotonImprimir2, &QPushButton::clicked, this, [this] { Imprimir(2); });
  // Connected only after the list is filled and the grids and buttons exist, because ElegirNombre
  // touches all of them.
  ui::connectGuarded(EditorialBoxEdit, &QComboBox::currentTextChanged, this,
                     [this](const QString& t) { ElegirNombre(t); });

  auto* arriba = new QHBoxLayout;
  arriba->addWidget(new QLabel(familia_.etiqueta, this));
  arriba->addWidget(EditorialBoxEdit, 1);
  arriba->addWidget(BotonImprimir1);
  arriba->addWidget(BotonImprimir2);
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(DBNavigator1);
  abajo->addStretch();
  abajo->addWidget(OKBtn);
  abajo->addWidget(CancelBtn);
  abajo->addWidget(HelpBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(arriba);
  layout->addWidget(wwLibrosDBGrid, 1);
  layout->addWidget(DBNavigator2);
  layout->addWidget(wwAltasBajasDBGrid, 1);
  layout->addLayout(abajo);
  resize(wwLibrosDBGrid->charsToPixels(110), 520);

  // findText gives -1 for a name that is not in the list and 0 for a blank one; both end on the
  // blank entry, and only an index above 0 counts as found.
  const int i = numero > 0 ? EditorialBoxEdit->findText(nombre.trimmed()) : -1;
  EditorialBoxEdit->setCurrentIndex(i > 0 ? i : 0);
  // Called directly because setCurrentIndex emits no signal when the text stays the same, and the
  // filter and the hidden widgets must be set up in that case too.
  ElegirNombre(NombreElegido());
  // This has to follow ElegirNombre, which puts the cursor on the first item of the name.
  if (i > 0) Articulos->findKey(numero);
}

ExistenciasForm::~ExistenciasForm() = default;

QString ExistenciasForm::NombreElegido() const { return EditorialBoxEdit->currentText().trimmed(); }

void ExistenciasForm::ElegirNombre(const QString& nombre) {
  // A movement still being edited is dealt with before the filter changes, while Articulos is on
  // its item: beforePost reads the item number from there.
  Movimientos->checkBrowseMode();
  const bool hay = !nombre.trimmed().isEmpty();
  // With no name chosen the filter asks for item number -1, which empties the grid as long as no
  // item carries that number. Removing the filter instead would list the whole catalogue.
  Articulos->setFilter(hay ? data::Condition::equal(familia_.almacen.campoNombreCatalogo,
                                                    nombre.trimmed())
                           : data::Condition::equal(QStringLiteral("NUMERO"), -1));
  Articulos->first();
  // Guardar, Cancelar and Salir are not in this list and stay visible with nothing chosen.
  for (QWidget* w : std::initializer_list<QWidget*>{wwLibrosDBGrid, DBNavigator2,
                                                    wwAltasBajasDBGrid, DBNavigator1,
                                                    BotonImprimir1, BotonImprimir2})
    w->setVisible(hay);
}

void ExistenciasForm::GuardarClick() {
  // The cell editor is committed first so that text still being typed reaches the record before it
  // is posted.
  wwAltasBajasDBGrid->commitEdit();
  if (Movimientos->isEditing()) Movimientos->post();
}

void ExistenciasForm::CancelarClick() {
  // Drops the pending changes and leaves the dialog open; movements already posted are not undone.
  if (Movimientos->isEditing()) Movimientos->cancel();
}

void ExistenciasForm::Imprimir(int modo) {
  const QString elegido = NombreElegido();
  if (elegido.isEmpty()) {
    ui::information(this, QStringLiteral("Datos incompletos"));
    return;
  }
  // The balances below are summed from the stored movements, so a row still being edited has to be
  // posted first or the listing would miss it.
  GuardarClick();
  const Almacen& a = familia_.almacen;
  const QString campo = a.campoNombre;
  const dbf::TagDef porNombre = dbf::TagDef::on(campo);
  data::createScratchTable(Principal.Bases, data::kTavTerminal, familia_.tablaNombresListado,
                           {FieldDef::C(campo, 25)}, {porNombre});
  QVector<FieldDef> campos{FieldDef::C(campo, 25)};
  for (const FieldDef& f : familia_.camposFila) campos << f;
  // Despite its name, this field receives the item's balance and not its number. It comes after
  // the family's own fields, in the order the header promises.
  campos << FieldDef::N(QStringLiteral("numero"), 6);
  data::createScratchTable(Principal.Bases, data::kTavTerminal, familia_.tablaFilasListado,
                           campos, {porNombre});

  // A separate pass over the catalogue, so the form's filter does not limit mode 2 and the grid's
  // cursor stays where it is.
  std::unique_ptr<TableDataset> cat(TableDataset::openOn(
      &Principal.Bases, nullptr, data::kTavDatos, a.catalogo, a.tagNumero, {.readOnly = true}));
  std::unique_ptr<TableDataset> nombres(TableDataset::openOn(
      &Principal.Bases, nullptr, data::kTavTerminal, familia_.tablaNombresListado, {}));
  std::unique_ptr<TableDataset> filas(TableDataset::openOn(
      &Principal.Bases, nullptr, data::kTavTerminal, familia_.tablaFilasListado, {}));
  // Keeps the names table to one row per name: three items of the same publisher give three rows
  // in filas and one in nombres.
  QSet<QString> vistos;
  auto anotaNombre = [&](const QString& n) {
    if (vistos.contains(n)) return;
    vistos.insert(n);
    nombres->append();
    nombres->field(campo)->setValue(n);
    nombres->post();
  };
  // In mode 1 the name is written before the loop, so the listing has its heading even when no
  // item matches.
  if (modo == 1) anotaNombre(elegido);
  for (cat->first(); !cat->eof() && !cat->isEmpty(); cat->next()) {
    const QString suyo = cat->field(a.campoNombreCatalogo)->asString().trimmed();
    // Mode 1 keeps the items whose trimmed name equals the chosen one; mode 2 skips only those
    // with a blank name.
    if (modo == 1 ? suyo != elegido : suyo.isEmpty()) continue;
    if (modo == 2) anotaNombre(suyo);
    filas->append();
    filas->field(campo)->setValue(suyo);
    familia_.copiaFila(*cat, *filas);
    filas->field(QStringLiteral("numero"))
        ->setValue(SaldoExistencias(Principal.Bases, a,
                                    static_cast<qint64>(cat->field(QStringLiteral("NUMERO"))->asFloat())));
    filas->post();
  }
  // Both scratch tables are closed before the report is launched, so that it does not meet them
  // still open here.
  nombres.reset();
  filas.reset();
  Principal.Servicios().LanzarInforme(familia_.plantilla);
}

// Closing saves a pending movement, as "Guardar" does; a refused one keeps the form open.
void ExistenciasForm::done(int r) {
  if (!ui::guarded(this, [this] { GuardarClick(); })) return;
  QDialog::done(r);
}

}  // namespace tav::services
