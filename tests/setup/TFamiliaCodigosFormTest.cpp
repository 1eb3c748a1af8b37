// The simple code-table forms: key look-ups, masks, saving and closing, searching, printing and
// read-only access.
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "FormTestSupport.h"
#include "common/Accesos.h"
#include "common/Listados.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "setup/TConsejoForm.h"
#include "setup/TPaisesForm.h"
#include "setup/TTipoBajasForm.h"
#include "setup/TTipoBecasForm.h"
#include "setup/TTipoMatriculaForm.h"
#include "setup/TTipoViasForm.h"
#include "ui/DbNavigator.h"
#include "ui/SearchDialog.h"

using namespace tav::common;
using namespace tav::setup;

using namespace formtest;
using tav::data::DatasetState;
using tav::ui::NavButton;

namespace {

using Factory = std::function<TFamiliaCodigosForm*(ContextoPrincipal&)>;

// Wraps the constructor in a function, so one list can hold forms of different classes through
// their common base. The function returns a plain pointer that the caller must own; open() puts it
// in a unique_ptr.
template <class Form>
Factory make() {
  return [](ContextoPrincipal& p) { return new Form(p); };
}

// One form and the data to exercise it. Both key and other must be columns of its grid, because
// the test types into them there. The single stored row is what duplicate has to clash with.
struct Member {
  const char* form;
  Factory factory;
  const char* table;
  const char* caption;
  const char* key;
  const char* other;      // a field the new row fills besides the key
  QVariantMap stored;     // the one row the table starts with
  const char* duplicate;  // typed on a new row; clashes with the stored key
  const char* fresh;      // a new key that is accepted
  const char* message;
};

// The position in this list matters: the tests for countries take members()[4], so a new entry has
// to go after that one or the index must change. A duplicate written in lower case, such as "cl"
// for the stored CL, also checks that the key is upper-cased before it is looked up.
QList<Member> members() {
  return {
      {"TTipoMatriculaForm",
       make<TTipoMatriculaForm>(),
       "T_MATRIC",
       "Tipos de matrícula",
       "TIPO",
       "DESCRIPCIO",
       {{"TIPO", "ORDINARIA"}, {"DESCRIPCIO", "MATRÍCULA ORDINARIA"}},
       "ordinaria",
       "LIBRE",
       "YA EXISTE OTRO TIPO DE MATRÍCULA CON IGUAL CÓDIGO"},
      {"TTipoBajasForm",
       make<TTipoBajasForm>(),
       "BAJAS",
       "Motivos de Baja",
       "TIPO",
       "DESCRIPCIO",
       {{"TIPO", "TR"}, {"DESCRIPCIO", "TRASLADO"}},
       "TR",
       "TRX",
       "YA EXISTE OTRO MOTIVO DE BAJA CON IGUAL CÓDIGO"},
      {"TTipoBecasForm",
       make<TTipoBecasForm>(),
       "BECAS",
       "Tipos de Beca",
       "TIPO",
       "DESCRIPCIO",
       {{"TIPO", "C"}, {"DESCRIPCIO", "COMEDOR"}},
       "c",
       "T",
       "YA EXISTE OTRO TIPO DE BECA CON IGUAL CÓDIGO"},
      {"TConsejoForm",
       make<TConsejoForm>(),
       "CONSEJO",
       "Consejo Orientador",
       "CODIGO",
       "DESCRIPCIO",
       {{"CODIGO", "A"}, {"DESCRIPCIO", "BACHILLERATO"}},
       "a",
       "7",
       "YA EXISTE OTRO CONSEJO CON IGUAL CÓDIGO"},
      {"TPaisesForm",
       make<TPaisesForm>(),
       "PAISES",
       "Nacionalidad",
       "PAIS",
       "NACIONALID",
       {{"PAIS", "ESPAÑA"}, {"CODIGO", "724"}, {"NACIONALID", "ESPAÑOLA"}},
       "ESPAÑA",
       "ESPA",
       "YA EXISTE OTRO PAÍS DE IGUAL NOMBRE"},
      {"TTipoViasForm",
       make<TTipoViasForm>(),
       "VIASTIPO",
       "Tipo de Vía Pública",
       "CODIGO",
       "VIATIPO",
       {{"CODIGO", "CL"}, {"VIATIPO", "CALLE"}},
       "cl",
       "AV",
       "YA EXISTE OTRO TIPO DE VÍA PÚBLICA CON IGUAL CÓDIGO"},
  };
}

class CodeTablesTest : public tavtest::Instalacion {
 protected:
  std::unique_ptr<TFamiliaCodigosForm> open(const Member& m) {
    // The table is created anew and given its row before the form is built, so the form finds the
    // data when it opens and nothing is left from an earlier test case.
    create(m.table);
    row(m.table, m.stored);
    std::unique_ptr<TFamiliaCodigosForm> form(m.factory(p));
    form->show();
    form->activateWindow();
    return form;
  }
};

TEST_F(CodeTablesTest, EveryMemberRefusesStoredKeysIncludingTheRowsOwnAndSavesNewOnes) {
  for (const Member& m : members()) {
    SCOPED_TRACE(m.form);
    // All members share one sink, so it is emptied here; the message counts below start from zero
    // for each form.
    sink->messages.clear();
    auto form = open(m);
    auto* t = form->Tabla;
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(m.caption));
    const int keyColumn = form->Rejilla->columnOf(m.key);
    const int otherColumn = form->Rejilla->columnOf(m.other);
    ASSERT_GE(keyColumn, 0);
    ASSERT_GE(otherColumn, 0);

    // Typing again the code the row already has: the saved row holds it.
    typeInCell(form->Rejilla, 0, keyColumn,
               QString::fromUtf8(m.stored.value(m.key).toString().toUtf8()));
    ASSERT_EQ(messages(), QStringList{QString::fromUtf8(m.message)});
    // Leaves the refused edit, so the insertion that follows starts from an unchanged row.
    t->cancel();

    // A new row with the stored code (in lower case where the mask upper-cases it) is refused.
    form->Navegador->click(NavButton::Insert);
    ASSERT_EQ(t->state(), DatasetState::Insert);
    // The row being inserted is not counted by rowCount() and stands after the stored ones. With
    // one stored row the count is 1, which is the zero-based index of the new row.
    typeInCell(form->Rejilla, t->rowCount(), keyColumn, QString::fromUtf8(m.duplicate));
    EXPECT_EQ(messages().size(), 2);
    EXPECT_EQ(messages().value(1), QString::fromUtf8(m.message));
    // A refused key must not stay in the field, or the row could still be posted with it.
    EXPECT_TRUE(t->field(m.key)->isNull());

    // A new code is taken and "&Guardar" stores it.
    typeInCell(form->Rejilla, t->rowCount(), keyColumn, QString::fromUtf8(m.fresh));
    typeInCell(form->Rejilla, t->rowCount(), otherColumn, QStringLiteral("NUEVO"));
    EXPECT_EQ(messages().size(), 2) << messages().join(" | ").toStdString();
    form->BotonGuardar->click();
    // Lets events still queued by the click run before the messages, the stored rows and the
    // window's visibility are checked.
    QApplication::processEvents();
    EXPECT_EQ(messages().size(), 2) << messages().join(" | ").toStdString();
    const QStringList keys = column(m.table, m.key);
    EXPECT_EQ(keys.size(), 2);
    EXPECT_TRUE(keys.contains(QString::fromUtf8(m.fresh).toUpper()))
        << keys.join(",").toStdString();
    // "Ba&Jas" stays open after saving; the others close.
    EXPECT_EQ(form->isVisible(), QLatin1String(m.form) == QLatin1String("TTipoBajasForm"));
    if (form->isVisible()) {
      EXPECT_EQ(t->state(), DatasetState::Browse);
      uitest::saveScreenshot(form.get(), QString::fromLatin1(m.form) + "_guardado");
    }
  }
}

TEST_F(CodeTablesTest, ScreenshotsOfTheSimpleMembers) {
  for (const Member& m : members()) {
    auto form = open(m);
    uitest::saveScreenshot(form.get(), QString::fromLatin1(m.form));
    // Every column is at least as wide as its title.
    for (int c = 0; c < form->Rejilla->model()->columnCount(); ++c) {
      const QString title =
          form->Rejilla->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      // Both sides are in pixels, with the title measured in the grid's font, so a column too
      // narrow for its heading fails.
      EXPECT_GE(form->Rejilla->columnWidth(c),
                form->Rejilla->fontMetrics().horizontalAdvance(title))
          << m.form << " " << title.toStdString();
    }
  }
}

TEST_F(CodeTablesTest, CountryMasksRefuseDigitsInNamesAndCodesOfOtherThanThreeDigits) {
  auto form = open(members()[4]);
  auto* t = form->Tabla;
  auto* grid = form->Rejilla;
  form->Navegador->click(NavButton::Insert);
  // Every key typed stays in the cell; a digit in a name or a letter in a code is refused with
  // the whole text when the cell is left, never stored without it ("25" is another code).
  EXPECT_EQ(typeInCell(grid, t->rowCount(), 0, QStringLiteral("fr4ncia")), "FR4NCIA");
  EXPECT_EQ(t->field("PAIS")->asString().trimmed(), "");
  EXPECT_EQ(typeInCell(grid, t->rowCount(), 1, QStringLiteral("2a5")), "2a5");
  EXPECT_EQ(t->field("CODIGO")->asString().trimmed(), "");
  EXPECT_EQ(messages().size(), 2);
  EXPECT_EQ(typeInCell(grid, t->rowCount(), 0, QStringLiteral("costa rica")), "COSTA RICA");
  EXPECT_EQ(t->field("PAIS")->asString().trimmed(), "COSTA RICA");
  // Whatever reaches the field is checked all the same.
  struct Case {
    const char* field;
    const char* value;
    bool accepted;
  };
  // These values go straight to the field and so bypass the cell editor. A refused value must
  // leave the previous one in place, which the saved row confirms further on.
  for (const Case& c :
       {Case{"PAIS", "ESTADOS UNIDOS", true}, Case{"PAIS", "FRANCIA", true},
        Case{"PAIS", "FRANCIA 2", false}, Case{"CODIGO", "25", false}, Case{"CODIGO", "2a0", false},
        Case{"CODIGO", "250", true}, Case{"NACIONALID", "FRANCESA", true},
        Case{"NACIONALID", "FRANC3SA", false}}) {
    SCOPED_TRACE(std::string(c.field) + "=" + c.value);
    bool refused = false;
    try {
      t->field(c.field)->setValue(QString::fromUtf8(c.value));
    } catch (const tav::data::ValidationError&) {
      refused = true;
    }
    EXPECT_EQ(refused, !c.accepted);
  }
  form->BotonGuardar->click();
  QApplication::processEvents();
  ASSERT_EQ(rows("PAISES").size(), 2);
  // FRANCIA replaced ESTADOS UNIDOS and then survived the refusal of "FRANCIA 2". The code is 250,
  // the only one of the three tried that has exactly three digits.
  EXPECT_EQ(rows("PAISES")[1].value("PAIS"), "FRANCIA");
  EXPECT_EQ(rows("PAISES")[1].value("CODIGO"), "250");
  EXPECT_FALSE(t->isActive());  // the table is closed before the form
}

TEST_F(CodeTablesTest, SearchMovesToTheFirstCountryStartingWithWhatIsTyped) {
  auto form = open(members()[4]);
  row("PAISES", {{"PAIS", "FRANCIA"}, {"CODIGO", "250"}});
  row("PAISES", {{"PAIS", "PORTUGAL"}, {"CODIGO", "620"}});
  // The two rows were added to the table after the form had opened it, so its dataset must be
  // refreshed to see them.
  form->Tabla->refresh();
  QString caption;
  // The search dialog is modal and the click on the button does not return until it closes. The
  // timer is therefore set beforehand, so that it fires inside the dialog's event loop and works
  // it from there.
  QTimer::singleShot(0, form.get(), [&] {
    auto* dialog = qobject_cast<tav::ui::SearchDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    caption = dialog->windowTitle();
    dialog->edit()->setText(QStringLiteral("fr"));
    // setText() does not emit textEdited, which Qt keeps for typing by the user, so the signal is
    // sent by hand.
    emit dialog->edit()->textEdited(dialog->edit()->text());
    dialog->okButton()->click();
  });
  ASSERT_NE(form->BotonBuscar, nullptr);
  form->BotonBuscar->click();
  EXPECT_EQ(caption, "Buscar");
  // The lower-case "fr" must find FRANCIA, which means leaving ESPAÑA, the first row stored.
  EXPECT_EQ(form->Tabla->field("PAIS")->asString().trimmed(), "FRANCIA");
}

TEST_F(CodeTablesTest, ReadOnlyAccessRefusesEditsButStillPrints) {
  auto form = open(members()[4]);
  SoloLectura(AccesoLectura, form.get());
  auto* t = form->Tabla;
  EXPECT_TRUE(t->isActive());
  EXPECT_FALSE(t->canModify());
  EXPECT_FALSE(form->Rejilla->model()->flags(form->Rejilla->model()->index(0, 0)) &
               Qt::ItemIsEditable);
  // From the navigator the refusal arrives as a message and the dataset stays in Browse; a direct
  // call to edit() throws instead, as checked below.
  form->Navegador->click(NavButton::Insert);
  EXPECT_EQ(t->state(), DatasetState::Browse);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0], "Sólo tiene permiso de consulta: estos datos no se pueden modificar");
  EXPECT_THROW(t->edit(), tav::data::ValidationError);

  // The template is run all the same.
  ASSERT_NE(form->BotonImprimir, nullptr);
  form->BotonImprimir->click();
  // The service records the name of the template requested, which shows that printing does not
  // depend on the right to edit.
  EXPECT_EQ(servicios.informes, QStringList{"PAISES.TLD"});
  EXPECT_EQ(rows("PAISES").size(), 1);
}

}  // namespace
