/*
 * Edits the school-material catalogue in a grid and prints it through a scratch table. The grid,
 * the navigator and the save and cancel buttons all work on one dataset, MEscolar. Opening the
 * stock form, printing and closing each pass through GuardarClick first, so they start from a
 * saved row. The suppliers are a second, read-only dataset that feeds the lookup column and is
 * read again after the suppliers form closes.
 */
#include "services/TMEscolarForm.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "common/NumeroAlPostear.h"
#include "common/Servicios.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "services/TMEscolarExistenciasForm.h"
#include "services/TProveedoresForm.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"

namespace tav::services {

using data::TableDataset;
using dbf::FieldDef;

TMEscolarForm::TMEscolarForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("MEscolarForm"));
  setWindowTitle(QStringLiteral("Material Escolar"));

  // Opened before the grid is built because the PROVEEDOR column takes this pointer as its lookup
  // dataset.
  Proveedores = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                     QStringLiteral("PROVEED"), QStringLiteral("PROVEEDOR"),
                                     {.readOnly = true});
  // The tag is spelled MUMERO although the field is NUMERO; Imprimir opens the table by the same
  // spelling.
  MEscolar = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                  QStringLiteral("MESCOLAR"), QStringLiteral("MUMERO"));
  MEscolar->setObjectName(QStringLiteral("MEscolarTable"));
  // The number is shown at once; it is only a proposal until the row is written.
  MEscolar->onNewRecord = [](TableDataset& t) {
    t.field(QStringLiteral("NUMERO"))
        ->setValue(common::NumeroSiguiente(t.tablePath(), QStringLiteral("NUMERO")));
  };
  // Has to name the same field as onNewRecord above: that hook proposes the number and this one
  // settles it when the row is posted.
  common::NumeraAlPostear(*MEscolar, QStringLiteral("NUMERO"));

  wwDBGrid1 = new ui::DbGrid(this);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  wwDBGrid1->setDataset(MEscolar);
  // NUMERO is read-only because the two hooks above assign it. In the supplier column the key and
  // the displayed field are the same, so an article stores the supplier's name itself; Imprimir
  // relies on that when it compares names.
  wwDBGrid1->setColumns({
      {.field = QStringLiteral("NUMERO"), .title = QString::fromUtf8("Código"), .width = 6,
       .readOnly = true},
      {.field = QStringLiteral("MATERIAL"), .title = QString::fromUtf8("Descripción Material"),
       .upperCase = true},
      {.field = QStringLiteral("PROVEEDOR"), .title = QStringLiteral("Proveedor"),
       .editor = ui::GridColumn::Editor::Lookup, .lookupDataset = Proveedores,
       .lookupKeyField = QStringLiteral("PROVEEDOR"),
       .lookupDisplayField = QStringLiteral("PROVEEDOR")},
      {.field = QStringLiteral("IMPORTE"), .title = QStringLiteral("IMPORTE"), .width = 8,
       .mask = QStringLiteral("##0.00")},
      {.field = QStringLiteral("IVA"), .title = QStringLiteral("IVA"), .width = 3},
  });

  DBNavigator1 = new ui::DbNavigator(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1->setDataset(MEscolar);
  DBNavigator1->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                           ui::NavButton::Last | ui::NavButton::Insert | ui::NavButton::Delete |
                           ui::NavButton::Post | ui::NavButton::Cancel);
  DBNavigator1->setConfirmDelete(true);

  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  BotonEditoriales = new QPushButton(QStringLiteral("Proveedores"), this);
  BotonEditoriales->setObjectName(QStringLiteral("BotonEditoriales"));
  BotonImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
  BotonImprimir->setObjectName(QStringLiteral("BotonImprimir"));
  BotonImprimir->setToolTip(QStringLiteral("Imprimir todos"));
  // The numbers are the modes Imprimir tests: 1 filters by supplier, 2 takes everything. Both
  // actions run inside guarded because an exception, such as a refused save, must not escape from
  // a Qt slot.
  auto* menu = new QMenu(BotonImprimir);
  menu->addAction(QStringLiteral("Proveedor Actual Activo"), this,
                  [this] { ui::guarded(this, [this] { Imprimir(1); }); });
  menu->addAction(QStringLiteral("Todo"), this,
                  [this] { ui::guarded(this, [this] { Imprimir(2); }); });
  BotonImprimir->setMenu(menu);
  BitBtn2 = new QPushButton(QStringLiteral("Existencias"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TMEscolarForm::ExistenciasClick);
  BitBtn1 = new QPushButton(QStringLiteral("&Cerrar"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setToolTip(QString::fromUtf8("Volver al Menú Principal"));
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this, &TMEscolarForm::GuardarClick);
  ui::connectGuarded(BotonCancelar, &QPushButton::clicked, this, &TMEscolarForm::CancelarClick);
  ui::connectGuarded(BotonEditoriales, &QPushButton::clicked, this,
                     &TMEscolarForm::ProveedoresClick);
  // accept reaches the done override below, so this button also saves a pending article and leaves
  // the form open if the save is refused.
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

  auto* abajo = new QHBoxLayout;
  abajo->addWidget(DBNavigator1);
  abajo->addStretch();
  for (QPushButton* b : {BotonGuardar, BotonCancelar, BotonEditoriales, BitBtn2, BotonImprimir, BitBtn1})
    abajo->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(wwDBGrid1, 1);
  layout->addLayout(abajo);
  resize(wwDBGrid1->charsToPixels(110), 420);
  MEscolar->first();
}

TMEscolarForm::~TMEscolarForm() = default;

// The cell being typed goes into the dataset first; otherwise the post would miss its text.
// isEditing is tested after that, since the commit may itself have changed the row. A refused post
// throws, and that is what stops the callers from going on.
void TMEscolarForm::GuardarClick() {
  wwDBGrid1->commitEdit();
  if (MEscolar->isEditing()) MEscolar->post();
}

void TMEscolarForm::CancelarClick() {
  if (MEscolar->isEditing()) MEscolar->cancel();
}

// The inner block destroys the suppliers form before the refresh, so the lookup list is read again
// once that form is completely finished.
void TMEscolarForm::ProveedoresClick() {
  {
    TProveedoresForm f(Principal, this);
    f.exec();
  }
  Proveedores->refresh();
}

// Saves first so that the stock form opens on an article that is already in the table under its
// final number.
void TMEscolarForm::ExistenciasClick() {
  GuardarClick();
  // An empty catalogue gives 0, which the stock form takes as no article. Otherwise the number is
  // read as a float and cut to an integer, so 17.0 becomes 17.
  const qint64 numero =
      MEscolar->isEmpty() ? 0 : static_cast<qint64>(MEscolar->field(QStringLiteral("NUMERO"))->asFloat());
  TMEscolarExistenciasForm f(Principal, this, numero,
                             MEscolar->field(QStringLiteral("PROVEEDOR"))->asString().trimmed());
  f.exec();
}

// Saves the pending row, creates the scratch table, copies the chosen articles into it and
// launches the report. The save comes first because the copy reads MESCOLAR through another
// dataset, which would not see an edit still held by the grid.
void TMEscolarForm::Imprimir(int modo) {
  GuardarClick();
  data::createScratchTable(
      Principal.Bases, data::kTavTerminal, QStringLiteral("TempMEscol"),
      {FieldDef::N(QStringLiteral("CODIGO"), 6), FieldDef::C(QStringLiteral("MATERIAL"), 40),
       FieldDef::C(QStringLiteral("PROVEEDOR"), 30),
       {QStringLiteral("IMPORTE"), dbf::FieldType::Float, 10, 2}, FieldDef::N(QStringLiteral("IVA"), 3)},
      {dbf::TagDef::on("CODIGO"), dbf::TagDef::on("MATERIAL"), dbf::TagDef::on("PROVEEDOR")});
  // Mode 1 takes the supplier of the article the user stands on, whatever the column.
  const QString proveedor = MEscolar->field(QStringLiteral("PROVEEDOR"))->asString().trimmed();
  // A separate dataset does the scan, so the user's current row in the grid does not move. It has
  // no parent; the unique_ptr releases it, also when an exception cuts the copy short.
  std::unique_ptr<TableDataset> cat(TableDataset::openOn(&Principal.Bases, nullptr, data::kTavDatos,
                                                         QStringLiteral("MESCOLAR"),
                                                         QStringLiteral("MUMERO"),
                                                         {.readOnly = true}));
  std::unique_ptr<TableDataset> lista(TableDataset::openOn(&Principal.Bases, nullptr,
                                                           data::kTavTerminal,
                                                           QStringLiteral("TempMEscol"), {}));
  for (cat->first(); !cat->eof() && !cat->isEmpty(); cat->next()) {
    // Both names are compared without surrounding blanks. Standing on an article of supplier
    // "SUR", mode 1 keeps the rows whose trimmed supplier is exactly "SUR"; standing on one with
    // no supplier, it keeps those that have none either.
    if (modo == 1 &&
        cat->field(QStringLiteral("PROVEEDOR"))->asString().trimmed() != proveedor)
      continue;
    lista->append();
    // The list calls this field CODIGO, so it is copied apart from the fields that share their
    // name in both tables.
    lista->field(QStringLiteral("CODIGO"))->setValue(cat->field(QStringLiteral("NUMERO"))->value());
    for (const char* c : {"MATERIAL", "PROVEEDOR", "IMPORTE"})
      lista->field(QString::fromLatin1(c))->setValue(cat->field(QString::fromLatin1(c))->value());
    lista->post();
  }
  // Closes the scratch table before the launch, so the report does not open it while this dataset
  // still holds it.
  lista.reset();
  Principal.Servicios().LanzarInforme(QStringLiteral("LMescolar.TLD"));
}

// Closing saves a pending article, as "&Guardar" does; a refused one keeps the form open.
void TMEscolarForm::done(int r) {
  // Escape and the window's close button arrive here too, through reject, so they save as well. To
  // drop a pending article the user has to cancel the edit before closing.
  if (!ui::guarded(this, [this] { GuardarClick(); })) return;
  QDialog::done(r);
}

}  // namespace tav::services
