/*
 * Edits the dish table in one grid, with a navigator and buttons to save, close or ask for help.
 * The constructor opens PLATOS, attaches the numbering of new rows and binds grid and navigator to
 * that same dataset, so both act on one current record. Saving goes through GuardarClick, which
 * posts the pending row and then closes the dialog.
 */
#include "services/TPlatosForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "common/NumeroAlPostear.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"

namespace tav::services {

using data::TableDataset;

namespace {
constexpr int kAyudaPlatos = 70851;
}

TPlatosForm::TPlatosForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("PlatosForm"));
  setWindowTitle(QStringLiteral("Platos. Comedor Escolar"));

  // Physical order, as the dishes were typed.
  Platos = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos, QStringLiteral("PLATOS"));
  Platos->setObjectName(QStringLiteral("PlatosTable"));
  // Number and name are both mandatory. A new row gets its number from onNewRecord below, so the
  // name is what the user has to supply.
  Platos->field(QStringLiteral("ID_PLATO"))->setRequired(true);
  Platos->field(QStringLiteral("PLATO"))->setRequired(true);
  const QString tabla = Platos->tablePath();
  // Called for each new row to propose a number. The table path is captured by value because the
  // handler is still in use after the constructor's local has gone.
  Platos->onNewRecord = [tabla](TableDataset& t) {
    t.field(QStringLiteral("ID_PLATO"))
        ->setValue(common::NumeroSiguiente(tabla, QStringLiteral("ID_PLATO")));
  };
  // The number shown is a proposal; another workstation may take it before this row is saved.
  common::NumeraAlPostear(*Platos, QStringLiteral("ID_PLATO"));

  wwDBGrid1 = new ui::DbGrid(this);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  wwDBGrid1->setDataset(Platos);
  wwDBGrid1->setColumns({
      {.field = QStringLiteral("ID_PLATO"), .title = QStringLiteral("Num."), .width = 4},
      {.field = QStringLiteral("PLATO"), .title = QStringLiteral("Nombre del Plato"), .width = 50,
       .upperCase = true},
      {.field = QStringLiteral("CALORIAS"), .title = QString::fromUtf8("Calorías"), .width = 8},
  });

  wwDBNavigator1 = new ui::DbNavigator(this);
  wwDBNavigator1->setObjectName(QStringLiteral("wwDBNavigator1"));
  wwDBNavigator1->setDataset(Platos);
  wwDBNavigator1->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                             ui::NavButton::Last | ui::NavButton::Insert |
                             ui::NavButton::Delete | ui::NavButton::Post |
                             ui::NavButton::Cancel);
  wwDBNavigator1->setConfirmDelete(true);

  BitBtn1 = new QPushButton(QStringLiteral("&Guardar"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("&Cerrar"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setToolTip(QString::fromUtf8("Volver al Menú Principal"));
  BitBtn3 = new QPushButton(QStringLiteral("&Ayuda"), this);
  BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
  ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TPlatosForm::GuardarClick);
  // Leaves through reject(), while GuardarClick ends in accept(), so the dialog's result tells the
  // two ways out apart. GuardarClick is not run on this path.
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn3, &QPushButton::clicked, this,
          [this] { common::MostrarAyuda(this, Principal, kAyudaPlatos); });

  auto* abajo = new QHBoxLayout;
  abajo->addWidget(wwDBNavigator1);
  abajo->addStretch();
  abajo->addWidget(BitBtn1);
  abajo->addWidget(BitBtn2);
  abajo->addWidget(BitBtn3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(wwDBGrid1, 1);
  layout->addLayout(abajo);
  // The columns take 4 + 50 + 8 = 62 characters; 75 leaves 13 for borders and margins.
  resize(wwDBGrid1->charsToPixels(75), 420);
}

TPlatosForm::~TPlatosForm() = default;

// The order matters: the grid commits its edit, the dataset posts if it is editing or inserting,
// and the dialog closes last. An exception from post() skips accept(), so a refused dish stays on
// screen to be corrected. With nothing pending it simply closes.
void TPlatosForm::GuardarClick() {
  wwDBGrid1->commitEdit();
  if (Platos->isEditing()) Platos->post();
  accept();
}

}  // namespace tav::services
