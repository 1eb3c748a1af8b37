/*
 * Edits the weekly canteen menus: a grid lists them by number and name, and beside it one line per
 * day shows the dishes and calories of the current one. All these controls are bound to the same
 * row of Menus. Choosing a dish fires a hook on its field, which works out that day's calories
 * again from Platos. Numbering and the check on the name also hang on the dataset, so they apply
 * however the row is saved.
 */
#include "services/TMenusComedorForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "common/NumeroAlPostear.h"
#include "common/Servicios.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "ui/DbChoice.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"

namespace tav::services {

using data::TableDataset;

namespace {
constexpr int kAyudaMenus = 70850;
// Kept as UTF-8 and read with fromUtf8, since "Miércoles" has an accent. The index starts at 0,
// whereas CampoPlato and CampoCalorias count days from 1.
const char* const kDias[kDiasMenu] = {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes"};
}  // namespace

TMenusComedorForm::TMenusComedorForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("MenusComedorForm"));
  setWindowTitle(QString::fromUtf8("Menús. Comedor Escolar"));

  Platos = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos, QStringLiteral("PLATOS"),
                                QStringLiteral("PLATO"), {.readOnly = true});
  Menus = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos, QStringLiteral("MENUS"),
                               QStringLiteral("ID_MENU"));
  Menus->setObjectName(QStringLiteral("MenusTable"));
  // Copied into the hook by value, because the hook runs long after this local has gone.
  const QString tabla = Menus->tablePath();
  Menus->onNewRecord = [tabla](TableDataset& t) {
    t.field(QStringLiteral("ID_MENU"))
        ->setValue(common::NumeroSiguiente(tabla, QStringLiteral("ID_MENU")));
  };
  // Every save refuses a menu without a name, whichever button saves it.
  Menus->beforePost = [](TableDataset& t) {
    // A name made only of blanks counts as empty. The exception is what prevents the post.
    if (t.field(QStringLiteral("MENU"))->asString().trimmed().isEmpty())
      throw data::ValidationError(QString::fromUtf8("Debe introducirse un Nombre para el menú"));
  };
  common::NumeraAlPostear(*Menus, QStringLiteral("ID_MENU"));
  for (int dia = 1; dia <= kDiasMenu; ++dia) {
    for (int n = 1; n <= kPlatosDia; ++n) {
      // dia is captured by value, so each hook keeps the day of its own field.
      Menus->field(CampoPlato(dia, n))->onChange = [this, dia](data::Field&) {
        // With no edit in progress nothing is written, so a change notice alone cannot alter a
        // stored menu.
        if (!Menus->isEditing()) return;
        // The day is totalled afresh instead of adding or subtracting one dish, so replacing or
        // clearing a dish leaves no remainder: 300 + 500 + 150 gives 950, and clearing the 500
        // gives 450. A figure typed by hand lasts until a dish of that day changes.
        Menus->field(CampoCalorias(dia))->setValue(CaloriasDia(*Menus, *Platos, dia));
      };
    }
  }

  wwDBGrid1 = new ui::DbGrid(this);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  wwDBGrid1->setDataset(Menus);
  wwDBGrid1->setColumns({
      {.field = QStringLiteral("ID_MENU"), .title = QStringLiteral("Num."), .width = 4},
      {.field = QStringLiteral("MENU"), .title = QStringLiteral("Nombre"), .width = 30,
       .upperCase = true},
  });
  wwDBNavigator1 = new ui::DbNavigator(this);
  wwDBNavigator1->setObjectName(QStringLiteral("wwDBNavigator1"));
  wwDBNavigator1->setDataset(Menus);
  wwDBNavigator1->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                             ui::NavButton::Last | ui::NavButton::Insert |
                             ui::NavButton::Delete | ui::NavButton::Post |
                             ui::NavButton::Cancel);
  wwDBNavigator1->setConfirmDelete(true);

  auto* semana = new QGroupBox(this);
  auto* rejilla = new QGridLayout(semana);
  // Counts from 0 for the arrays and the layout and adds 1 for object and field names. With d = 2
  // and n = 0, Plato[2][0] is named "Plato31", is bound to CampoPlato(3, 1) and sits in row 2,
  // column 1, as column 0 holds the day's label.
  for (int d = 0; d < kDiasMenu; ++d) {
    rejilla->addWidget(new QLabel(QString::fromUtf8(kDias[d]), semana), d, 0);
    for (int n = 0; n < kPlatosDia; ++n) {
      auto* c = new ui::DbLookupCombo(semana);
      c->setObjectName(QStringLiteral("Plato%1%2").arg(d + 1).arg(n + 1));
      c->setField(Menus, CampoPlato(d + 1, n + 1));
      // The menu stores the dish's ID_PLATO while the user sees its name. Clearing is allowed
      // below, so a day may have fewer dishes.
      c->setLookup(Platos, QStringLiteral("ID_PLATO"), QStringLiteral("PLATO"));
      c->setAllowClear(true);
      Plato[d][n] = c;
      rejilla->addWidget(c, d, 1 + n);
    }
    rejilla->addWidget(new QLabel(QStringLiteral("Cal."), semana), d, 1 + kPlatosDia);
    Calorias[d] = new ui::DbEdit(semana);
    Calorias[d]->setObjectName(QStringLiteral("Calorias%1").arg(d + 1));
    Calorias[d]->setField(Menus, CampoCalorias(d + 1));
    Calorias[d]->setMaximumWidth(wwDBGrid1->charsToPixels(7));
    rejilla->addWidget(Calorias[d], d, 2 + kPlatosDia);
  }

  BotonCrearPlatos = new QPushButton(QStringLiteral("Crear Platos"), this);
  BotonCrearPlatos->setObjectName(QStringLiteral("BotonCrearPlatos"));
  BotonImprimir = new QPushButton(QStringLiteral("Imprimir "), this);
  BotonImprimir->setObjectName(QStringLiteral("BotonImprimir"));
  BitBtn1 = new QPushButton(QStringLiteral("&Guardar"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("&Cerrar"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn3 = new QPushButton(QStringLiteral("&Ayuda"), this);
  BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
  ui::connectGuarded(BotonCrearPlatos, &QPushButton::clicked, this,
                     &TMenusComedorForm::CrearPlatosClick);
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TMenusComedorForm::ImprimirClick);
  ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TMenusComedorForm::GuardarClick);
  // Ends the dialog without going through GuardarClick; saving is left to "&Guardar" and the
  // navigator.
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn3, &QPushButton::clicked, this,
          [this] { common::MostrarAyuda(this, Principal, kAyudaMenus); });

  auto* arriba = new QHBoxLayout;
  auto* lista = new QVBoxLayout;
  lista->addWidget(wwDBGrid1, 1);
  lista->addWidget(wwDBNavigator1);
  arriba->addLayout(lista, 1);
  arriba->addWidget(semana, 3);
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(BotonCrearPlatos);
  abajo->addWidget(BotonImprimir);
  abajo->addStretch();
  abajo->addWidget(BitBtn1);
  abajo->addWidget(BitBtn2);
  abajo->addWidget(BitBtn3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(arriba, 1);
  layout->addLayout(abajo);
  resize(wwDBGrid1->charsToPixels(150), 380);
}

TMenusComedorForm::~TMenusComedorForm() = default;

// Commits the grid cell and then the calorie boxes before posting. A box that refuses its text
// returns false and ends the method there, so the menu is not posted without the figure the user
// typed.
void TMenusComedorForm::GuardarClick() {
  wwDBGrid1->commitEdit();
  for (ui::DbEdit* e : Calorias)
    if (!e->commit()) return;
  if (Menus->isEditing()) Menus->post();
}

// Leaves only when there is no menu and none is being entered: a first menu still being typed
// counts as something to print. The row is not posted here; EscribeTemMenu1 receives the live
// dataset.
void TMenusComedorForm::ImprimirClick() {
  if (Menus->isEmpty() && !Menus->isEditing()) return;
  EscribeTemMenu1(Principal.Bases, *Menus, *Platos);
  Principal.Servicios().LanzarInforme(QStringLiteral("Menu1.TLD"));
}

void TMenusComedorForm::CrearPlatosClick() {
  // The form is opened by name through Principal, so its class need not be known here. Platos
  // stays open meanwhile and is read again afterwards, or the combos and the calorie totals would
  // go on using the old dishes.
  Principal.AbrirFormulario(QStringLiteral("TPlatosForm"), this);
  Platos->refresh();
}

}  // namespace tav::services
