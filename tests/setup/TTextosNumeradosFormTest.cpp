// The numbered-text forms, through their two members (observations and comments): numbering,
// the 999-row limit and printing the marked rows.
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "FormTestSupport.h"
#include "data/TableDataset.h"
#include "setup/TComentariosForm.h"
#include "setup/TObservacionesForm.h"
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

using TextosNumerados = tavtest::Instalacion;

// Runs one set of checks over two forms that share a base class and differ in table, fields,
// scratch tables, messages and report names. Twin holds those differences, twins() supplies one
// entry per form, and each test loops over them, filling the table before the form is shown. The
// form numbers the codes into a scratch table, and marked rows go to a second one for printing.
// The message sink and the list of reports are shared by both passes, so they are cleared where a
// pass depends on them.
struct Twin {
  const char* form;
  std::function<TTextosNumeradosForm*(ContextoPrincipal&)> factory;
  const char* table;
  const char* key;
  const char* text;
  const char* numbers;    // scratch table of the numbers
  const char* selection;  // scratch table of the marked rows
  const char* limit;
  const char* noneMarked;
  const char* all;
  const char* marked;
};

// The values match the fields of Twin by position. Nearly all are plain strings, so two of them
// swapped would still compile and would show up only as failing checks.
QList<Twin> twins() {
  return {
      {"TObservacionesForm", [](ContextoPrincipal& p) { return new TObservacionesForm(p); },
       "OBSERVAC", "ABREVOBS", "OBSERVAC", "TempObsN", "TempObs0",
       "No puede haber más de 999 Observaciones",
       "No ha seleccionado ninguna Observación a imprimir", "OBSERVAC.TLD", "OBSERV_0.TLD"},
      {"TComentariosForm", [](ContextoPrincipal& p) { return new TComentariosForm(p); }, "COMENTAR",
       "ABREVCOM", "COMENTAR", "TempComN", "TempCom0", "No puede haber más de 999 Comentarios",
       "No ha seleccionado ningún Comentario a imprimir", "COMENTAR.TLD", "COMENT_0.TLD"}};
}

TEST_F(TextosNumerados, TwinsNumberTheirCodesAndPrintOnlyTheMarkedRows) {
  for (const Twin& w : twins()) {
    SCOPED_TRACE(w.form);
    sink->messages.clear();
    servicios.informes.clear();
    const QStringList& printed = servicios.informes;
    create(w.table);
    // Stored out of order, so the numbering 1=AB, 2=M1, 3=ZZ can only come from sorting by code.
    for (const char* c : {"ZZ", "AB", "M1"})
      row(w.table, {{w.key, c}, {w.text, QStringLiteral("TEXTO %1").arg(c)}});
    auto form = mostrar(w.factory(p));
    auto* grid = form->Rejilla;
    ASSERT_EQ(grid->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Nº");
    const int last = grid->model()->columnCount() - 1;
    EXPECT_EQ(grid->model()->headerData(last, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Imprimir");
    // Numbered in code order, the scratch table holding the same numbers.
    QStringList shown;
    for (int r = 0; r < 3; ++r)
      shown << grid->model()->index(r, 0).data().toString() + "=" +
                   grid->model()->index(r, 1).data().toString();
    EXPECT_EQ(shown, QStringList({"1=AB", "2=M1", "3=ZZ"}));
    const auto numbers = rows(w.numbers, FolderKind::Workstation);
    ASSERT_EQ(numbers.size(), 3);
    // The scratch table names its code column after the key with a 2 added, for example ABREVOBS2.
    EXPECT_EQ(numbers[2].value(QString::fromLatin1(w.key) + "2").toString(), "ZZ");
    EXPECT_EQ(numbers[2].value("NUMREG").toInt(), 3);

    // Nothing marked: the message, and nothing printed.
    form->BotonSeleccionados->click();
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(w.noneMarked)});
    EXPECT_TRUE(printed.isEmpty());

    // A double click on "Imprimir" marks a row, a second one unmarks it.
    for (int r : {2, 0, 1, 1}) emit grid->cellDoubleClicked(r, QStringLiteral("IMPRIMIR"));
    EXPECT_EQ(grid->model()->index(0, last).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(grid->model()->index(1, last).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(form->Tabla->state(), DatasetState::Browse);
    form->BotonSeleccionados->click();
    EXPECT_EQ(printed, QStringList{w.marked});
    const auto marked = rows(w.selection, FolderKind::Workstation);
    ASSERT_EQ(marked.size(), 2);
    EXPECT_EQ(marked[0].value(w.key).toString(), "AB");
    EXPECT_EQ(marked[0].value("ABREVNUM").toInt(), 1);
    EXPECT_EQ(marked[1].value(w.key).toString(), "ZZ");
    EXPECT_EQ(marked[1].value(w.text).toString().trimmed(), "TEXTO ZZ");
    form->BotonTodos->click();
    // Index 1 is the second report, since the marked rows were printed first. value() gives an
    // empty string instead of failing if there is none.
    EXPECT_EQ(printed.value(1), w.all);

    // A blank code, then a stored one, are refused.
    sink->messages.clear();
    form->Navegador->click(NavButton::Insert);
    // While a row is being inserted it sits just after the stored ones, at index rowCount(). The
    // blank code is refused, so the same row takes the second attempt.
    typeInCell(grid, form->Tabla->rowCount(), 1, QStringLiteral("   "));
    typeInCell(grid, form->Tabla->rowCount(), 1, QStringLiteral("M1"));
    EXPECT_EQ(messages().value(0), QString::fromUtf8("¡ES OBLIGADO AL MENOS UN CARÁCTER!"));
    // Compared only up to the point where the wording of the two forms is the same.
    EXPECT_TRUE(messages().value(1).startsWith("YA EXISTE OTR"))
        << messages().join("|").toStdString();
    form->Tabla->cancel();
    uitest::saveScreenshot(form.get(), QString::fromLatin1(w.form));
  }
}

TEST_F(TextosNumerados, TwinsStopInsertingAt999Rows) {
  for (const Twin& w : twins()) {
    SCOPED_TRACE(w.form);
    sink->messages.clear();
    create(w.table);
    {
      auto t = tav::dbf::Table::open(path(w.table));
      // Written straight to the table before the form opens, with codes 001 to 998. One more row
      // fits, which tests the limit from both sides: the 999th is saved and the next insert never
      // starts.
      for (int i = 1; i <= 998; ++i) {
        auto r = t->blank();
        r.setValue(w.key, QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
        r.setValue(w.text, QStringLiteral("T"));
        t->append(r);
      }
    }
    auto form = mostrar(w.factory(p));
    auto* t = form->Tabla;
    form->Navegador->click(NavButton::Insert);
    ASSERT_EQ(t->state(), DatasetState::Insert);
    t->field(w.key)->setValue("XYZ");
    t->field(w.text)->setValue("ULTIMO");
    form->Navegador->click(NavButton::Post);
    EXPECT_EQ(t->state(), DatasetState::Browse);
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
    EXPECT_EQ(rows(w.table).size(), 999);
    // At 999 the insert does not start.
    form->Navegador->click(NavButton::Insert);
    EXPECT_EQ(t->state(), DatasetState::Browse);
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(w.limit)});
    EXPECT_EQ(rows(w.table).size(), 999);
  }
}

}  // namespace
