// The promotion codes: the free codes added when missing, the fixed ones not editable.
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

#include "FormTestSupport.h"
#include "data/TableDataset.h"
#include "setup/TPromocionForm.h"
#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbNavigator.h"

using namespace tav::common;
using namespace tav::setup;

using namespace formtest;
using tav::common::FolderKind;
using tav::data::DatasetState;
using tav::ui::NavButton;

namespace {

using Promocion = tavtest::Instalacion;

// Checks which promotion codes the form adds on opening and which descriptions it lets the user
// change. Showing the form is enough to add codes, so the first test only opens it and reads PROMO
// back. The second types into grid cells, saves with the navigator or BotonGuardar, and compares
// messages, dataset state and stored rows. Its steps share one form, so each refusal must be
// cleared before the next cell is typed.
TEST_F(Promocion, PromotionAddsOnlyTheMissingFreeCodes) {
  create("PROMO");
  for (const char* c : {"1", "2", "3", "5", "6", "L", "S"})
    row("PROMO", {{"CODIGO", c}, {"DESCRIPCIO", QStringLiteral("PROMO %1").arg(c)}});
  {
    auto form = mostrar(new TPromocionForm(p));
    EXPECT_EQ(form->windowTitle(), "Promoción");
    EXPECT_EQ(form->Navegador->buttons(), NavButton::First | NavButton::Prior | NavButton::Next |
                                              NavButton::Last | NavButton::Post |
                                              NavButton::Cancel);
    EXPECT_FALSE(form->Rejilla->model()->flags(form->Rejilla->model()->index(0, 0)) &
                 Qt::ItemIsEditable);
    uitest::saveScreenshot(form.get(), "TPromocionForm");
  }
  auto stored = rows("PROMO");
  ASSERT_EQ(stored.size(), 8);
  // D, G and N are missing as well, yet 4 is the one code added. It goes after the seven existing
  // rows, hence index 7, with a blank description.
  EXPECT_EQ(stored[7].value("CODIGO"), "4");
  EXPECT_EQ(stored[7].value("DESCRIPCIO").toString(), "");
  { auto again = mostrar(new TPromocionForm(p)); }
  // Opening the form again finds nothing to add.
  EXPECT_EQ(rows("PROMO").size(), 8);
}

TEST_F(Promocion, PromotionRefusesTheFixedDescriptions) {
  create("PROMO");
  for (const char* c : {"1", "2", "3", "4", "5", "6", "D", "G", "L", "N", "S"})
    row("PROMO", {{"CODIGO", c}, {"DESCRIPCIO", QStringLiteral("PROMO %1").arg(c)}});
  auto form = mostrar(new TPromocionForm(p));
  auto* t = form->Tabla;
  auto* grid = form->Rejilla;
  auto rowOf = [&](const char* code) {
    for (int r = 0; r < t->rowCount(); ++r)
      if (grid->model()->index(r, 0).data().toString() == code) return r;
    return -1;
  };
  // "1" to "6" are free.
  typeInCell(grid, rowOf("4"), 1, QStringLiteral("repite"));
  form->Navegador->click(NavButton::Post);
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  // Index 3 is code 4 in the order the rows were created. The text is stored in capitals.
  EXPECT_EQ(rows("PROMO")[3].value("DESCRIPCIO"), "REPITE");

  // "L" is typed, and refused when saved.
  typeInCell(grid, rowOf("L"), 1, QStringLiteral("otra"));
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(t->state(), DatasetState::Edit);
  form->BotonGuardar->click();
  EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Concepto de Promoción no modificable")});
  EXPECT_EQ(t->state(), DatasetState::Edit);
  EXPECT_TRUE(form->isVisible());
  // The refused save leaves the row in edit, so it is dropped here.
  t->cancel();

  // "S" is refused at once, and the table goes back to its first row.
  sink->messages.clear();
  typeInCell(grid, rowOf("S"), 1, QStringLiteral("otra"));
  EXPECT_EQ(messages(), QStringList{QString::fromUtf8("DESCRIPCIÓN NO EDITABLE")});
  // The return to Browse may need the event loop to run, so it is waited for.
  EXPECT_TRUE(uitest::waitFor([&] { return t->state() == DatasetState::Browse; }));
  EXPECT_EQ(t->field("CODIGO")->asString(), "1");
  const auto stored = rows("PROMO");
  EXPECT_EQ(stored[8].value("DESCRIPCIO"), "PROMO L");
  EXPECT_EQ(stored[10].value("DESCRIPCIO"), "PROMO S");
}

}  // namespace
