// The document register: its two pages, the numbers of new documents, the boxes fed by the lists
// of REG_AUX (and refilled when the definitions form closes), the search, the read-only level;
// the definitions form's lists.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "FormTestSupport.h"
#include "Instalacion.h"
#include "common/Accesos.h"
#include "data/TableDataset.h"
#include "pupils/Pupils.h"
#include "pupils/oficina/TEntradasSalidasForm.h"
#include "pupils/oficina/TRegistroDefinicionesForm.h"
#include "ui/DbEditCombo.h"
#include "ui/DbNavigator.h"
#include "ui/LocateDialog.h"

namespace {

using tav::data::DatasetState;
using tav::data::TableDataset;
using tav::pupils::TEntradasSalidasForm;
using tav::pupils::TRegistroDefinicionesForm;

// Each test starts with empty books and a filled REG_AUX. Documents are either written straight to
// the tables with entrada() and row(), or made through the form's buttons; the results are read
// back from the form's tables and from the stored rows.
class RegistroTest : public tavtest::Instalacion {
 protected:
  // TIPO decides the list a concept belongs to: "1" feeds the first box of each page, "2" the
  // second and "3" the third. Each type has two concepts, stored so that CONCEPTO order differs
  // from stored order in at least the first two lists.
  void SetUp() override {
    for (const char* t : {"ENTRADAS", "SALIDAS", "REG_AUX"}) create(t, FolderKind::Register);
    // Stored out of order: the boxes list them in CONCEPTO order.
    for (const auto& [concepto, tipo] :
         {std::pair{"INSPECCIÓN", "1"}, std::pair{"AYUNTAMIENTO", "1"},
          std::pair{"SECRETARIO GENERAL", "2"}, std::pair{"DIRECCIÓN", "3"},
          std::pair{"ALCALDE", "2"}, std::pair{"SECRETARÍA", "3"}})
      row("REG_AUX", {{"CONCEPTO", concepto}, {"TIPO", tipo}}, FolderKind::Register);
    tav::pupils::registrarFormularios(p.Formularios);
  }
  // Writes to the table without going through the form, so the number is the test's choice and no
  // check or proposal of the form applies. The date has a default for tests where it plays no
  // part.
  void entrada(int numero, const char* contenido, QDate fecha = QDate(2026, 10, 1)) {
    row("ENTRADAS", {{"NUMERO", numero}, {"FECHA", fecha}, {"CONTENIDO", contenido}},
        FolderKind::Register);
  }
  static QStringList lista(tav::ui::DbEditCombo* c) { return c->list(); }
  // Reads the current record, which during an insert is the pending document; that is how the
  // tests see a proposed number before it is saved.
  static int numero(TableDataset* t) { return t->field("NUMERO")->asInteger(); }
};

TEST_F(RegistroTest, OpensOnTheEntriesPageAtTheLastDocumentWithTheBoxesFromTheLists) {
  for (int n : {1, 3, 2}) entrada(n, "OFICIO");
  row("SALIDAS", {{"NUMERO", 7}, {"CONTENIDO", "CERTIFICADO"}}, FolderKind::Register);
  auto f = formtest::mostrar(new TEntradasSalidasForm(p));
  EXPECT_EQ(f->windowTitle(), "Registro de Entradas y Salidas");
  EXPECT_EQ(f->Paginas->currentIndex(), 0);
  EXPECT_EQ(f->Paginas->tabText(0), "Entrada");
  EXPECT_EQ(f->Paginas->tabText(1), "Salida");
  EXPECT_EQ(numero(f->wwEntradasTable), 3);  // last in number order, not in stored order
  EXPECT_EQ(numero(f->wwSalidasTable), 7);
  const QStringList lugares = {"AYUNTAMIENTO", "INSPECCIÓN"};
  const QStringList personas = {"ALCALDE", "SECRETARIO GENERAL"};
  const QStringList unidades = {"DIRECCIÓN", "SECRETARÍA"};
  // Both pages draw on the same three lists, index by index, although their fields have different
  // names.
  for (const auto& cajas : {f->CajasEntradas, f->CajasSalidas}) {
    EXPECT_EQ(lista(cajas[0]), lugares);
    EXPECT_EQ(lista(cajas[1]), personas);
    EXPECT_EQ(lista(cajas[2]), unidades);
  }
  EXPECT_EQ(f->CajasEntradas[0]->objectName(), "CajaPROCEDEN");
  EXPECT_EQ(f->CajasSalidas[1]->objectName(), "CajaDESTINATAR");

  // Each page shows its own navigator.
  EXPECT_TRUE(f->wwEntradasDBNavigator->isVisible());
  EXPECT_FALSE(f->wwSalidasDBNavigator->isVisible());
  uitest::saveScreenshot(f.get(), "RegistroEntradas");
  f->Paginas->setCurrentIndex(1);
  EXPECT_FALSE(f->wwEntradasDBNavigator->isVisible());
  EXPECT_TRUE(f->wwSalidasDBNavigator->isVisible());
  // The buttons act on the page shown, and TablaActual() must follow the tab for them to reach the
  // right book.
  EXPECT_EQ(f->TablaActual(), f->wwSalidasTable);
  uitest::saveScreenshot(f.get(), "RegistroSalidas");
}

TEST_F(RegistroTest, NuevaProposesTheHighestNumberPlusOneOnThePageShown) {
  auto f = formtest::mostrar(new TEntradasSalidasForm(p));
  // With no numbers to take a maximum from, the proposal is 1.
  f->BitBtn4->click();  // an empty register
  EXPECT_EQ(f->wwEntradasTable->state(), DatasetState::Insert);
  EXPECT_EQ(numero(f->wwEntradasTable), 1);
  f->BitBtn2->click();
  EXPECT_EQ(f->wwEntradasTable->state(), DatasetState::Browse);

  // Written while the form is open, so 58 can only come from reading the table at the click. The
  // highest number counts, not the last stored, which is 12.
  for (int n : {57, 3, 12}) entrada(n, "OFICIO");  // gaps stay gaps
  f->BitBtn4->click();
  EXPECT_EQ(numero(f->wwEntradasTable), 58);
  f->BitBtn2->click();

  f->Paginas->setCurrentIndex(1);
  // The exits have a count of their own: 1 here, although the entries have reached 57.
  f->BitBtn4->click();
  EXPECT_EQ(f->wwSalidasTable->state(), DatasetState::Insert);
  EXPECT_EQ(f->wwEntradasTable->state(), DatasetState::Browse);
  EXPECT_EQ(numero(f->wwSalidasTable), 1);
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(RegistroTest, GuardarRefusesADocumentWithoutDateOrSummaryAndStoresTypedBoxValues) {
  auto f = formtest::mostrar(new TEntradasSalidasForm(p));
  const struct {
    int pagina;
    const char* falta;
    const char* mensaje;
  } casos[] = {{0, "FECHA", "El campo 'Fecha de entrada' debe contener un valor"},
               {0, "CONTENIDO", "El campo 'Contenido' debe contener un valor"},
               {1, "FECHA", "El campo 'Fecha de salida' debe contener un valor"}};
  for (const auto& c : casos) {
    f->Paginas->setCurrentIndex(c.pagina);
    // Taken after the page change, since the table depends on the page shown.
    TableDataset* t = f->TablaActual();
    f->BitBtn4Click();
    t->field("FECHA")->setValue(QDate(2026, 11, 3));
    t->field("CONTENIDO")->setValue("SOLICITUD");
    // Both required fields are filled and then one is cleared, so the message can only be about
    // that one.
    t->field(c.falta)->clear();
    EXPECT_EQ(formtest::rechazo([&] { f->BitBtn1Click(); }), c.mensaje);
    // A refusal keeps the document pending, so what was typed is not lost and the user can
    // complete it.
    EXPECT_EQ(t->state(), DatasetState::Insert);
    // Drops the refused document, so the next case starts with no pending insert.
    f->BitBtn2Click();
  }
  EXPECT_TRUE(rows("ENTRADAS", FolderKind::Register).isEmpty());

  // A place typed that no list holds is stored, upper case, and stays out of the list.
  f->Paginas->setCurrentIndex(0);
  f->BitBtn4Click();
  tav::ui::DbEditCombo* procedencia = f->CajasEntradas[0];
  procedencia->setFocus();
  formtest::typeText(procedencia->lineEdit(), "juzgado");
  // Takes the typed text into the field; the test goes no further if the box rejects a value
  // outside its list.
  ASSERT_TRUE(procedencia->commit());
  f->wwEntradasTable->field("FECHA")->setValue(QDate(2026, 11, 3));
  f->wwEntradasTable->field("CONTENIDO")->setValue("CITACION");
  f->BitBtn1->click();
  EXPECT_EQ(f->wwEntradasTable->state(), DatasetState::Browse);
  EXPECT_EQ(column("ENTRADAS", "PROCEDEN", FolderKind::Register), QStringList{"JUZGADO"});
  EXPECT_EQ(lista(procedencia), (QStringList{"AYUNTAMIENTO", "INSPECCIÓN"}));
  EXPECT_EQ(column("REG_AUX", "CONCEPTO", FolderKind::Register).count("JUZGADO"), 0);
  // A value chosen from the list is written at once.
  f->BitBtn4Click();
  // Index 1 in the sorted list is INSPECCIÓN, although it was stored first. Neither commit() nor a
  // save comes before the check.
  procedencia->activated(1);
  EXPECT_EQ(f->wwEntradasTable->field("PROCEDEN")->asString().trimmed(), "INSPECCIÓN");
  f->BitBtn2Click();
}

// With 4 stored, the first click proposes 5; the second drops that document and proposes 5 again;
// the third posts the filled 5 and proposes 6. Had the untouched one been posted, the last
// proposal would be 7.
TEST_F(RegistroTest, NuevaPostsAModifiedPendingDocumentAndDropsAnUntouchedOne) {
  entrada(4, "OFICIO");
  auto f = formtest::mostrar(new TEntradasSalidasForm(p));
  f->BitBtn4Click();  // untouched: dropped
  f->BitBtn4Click();
  f->wwEntradasTable->field("FECHA")->setValue(QDate(2026, 9, 9));
  f->wwEntradasTable->field("CONTENIDO")->setValue("CIRCULAR");
  f->BitBtn4Click();  // modified: posted, then a new one
  EXPECT_EQ(f->wwEntradasTable->state(), DatasetState::Insert);
  EXPECT_EQ(numero(f->wwEntradasTable), 6);
  EXPECT_EQ(column("ENTRADAS", "NUMERO", FolderKind::Register), (QStringList{"4", "5"}));
  f->BitBtn2Click();
}

TEST_F(RegistroTest, APlaceAddedInTheDefinitionsFormIsOfferedWhenItCloses) {
  auto f = formtest::mostrar(new TEntradasSalidasForm(p));
  bool abierto = false;
  // Queued before the click because the definitions form is modal: the click does not return until
  // it closes, and the timer fires inside its event loop.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<TRegistroDefinicionesForm*>(QApplication::activeModalWidget());
    // Leaves abierto false, so the ASSERT after the click reports that the expected form never
    // opened.
    if (!d) return;
    abierto = true;
    EXPECT_FALSE(tav::ui::isReadOnlyForm(d));
    // Button 0 is the list of TIPO "1", the places. The row appended next takes its type from this
    // choice.
    d->TipoRadioGroupClick(0);
    d->Tabla->append();
    d->Tabla->field("CONCEPTO")->setValue("juzgado de paz");
    d->BotonGuardar->click();
    d->BotonCerrar->click();
  });
  f->BotonesRegAux[3]->click();  // "Crear/Editar Destinos"
  ASSERT_TRUE(abierto);
  const QStringList lugares = {"AYUNTAMIENTO", "INSPECCIÓN", "JUZGADO DE PAZ"};
  // The boxes of both pages are refilled, not just those of the page shown, and the concept typed
  // in lower case is offered in upper case.
  EXPECT_EQ(lista(f->CajasEntradas[0]), lugares);
  EXPECT_EQ(lista(f->CajasSalidas[0]), lugares);
  EXPECT_EQ(lista(f->CajasEntradas[1]), (QStringList{"ALCALDE", "SECRETARIO GENERAL"}));
}

TEST_F(RegistroTest, TheSearchFindsAWordAnywhereInTheSummaryWhateverItsCase) {
  entrada(1, "CONVOCATORIA DE OPOSICIONES");
  entrada(2, "SOLICITUD DE BECA");
  entrada(3, "RESOLUCIÓN DE BECAS");
  auto f = formtest::mostrar(new TEntradasSalidasForm(p));
  // The form opens at the last document, number 3, which also contains "beca". Starting from
  // number 1, which does not, shows that the search really moved to number 2.
  f->wwEntradasTable->first();
  QString titulo;
  // The search dialog is modal as well, so its steps are queued before the click that opens it.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<tav::ui::LocateDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    titulo = d->windowTitle();
    d->valueEdit()->setText("beca");
    d->findFirst();
    // Closing the dialog this way leaves the table on the record found.
    d->reject();
  });
  f->SpeedButton1->click();
  EXPECT_EQ(titulo, "Buscar Entradas");
  EXPECT_EQ(numero(f->wwEntradasTable), 2);
}

TEST_F(RegistroTest, ReadOnlyLevelMakesBothTablesReadOnly) {
  entrada(1, "OFICIO");
  auto f = formtest::mostrar(new TEntradasSalidasForm(p));
  // Applied to the form as a whole: the exits table is locked too, although the entries page is
  // the one shown.
  tav::common::SoloLectura(2, f.get());
  EXPECT_FALSE(f->wwEntradasTable->canModify());
  EXPECT_FALSE(f->wwSalidasTable->canModify());
  EXPECT_FALSE(f->BitBtn4->isEnabled());
  EXPECT_FALSE(f->BitBtn1->isEnabled());
}

TEST_F(RegistroTest, DefinitionsShowOneListAndANewRowJoinsTheListShown) {
  TRegistroDefinicionesForm f(p);
  EXPECT_EQ(f.windowTitle(), "Registro. Definiciones");
  // The button ids start at 0 and TIPO at "1", so id 2 shows the concepts of type "3".
  EXPECT_EQ(f.TipoBotones->checkedId(), 2);  // "Unidad/Sección"
  // Reads through the form's table, so the result holds only the list shown, in its order.
  auto conceptos = [&] {
    QStringList out;
    f.Tabla->forEachRow([&] {
      out << f.Tabla->field("CONCEPTO")->asString().trimmed();
      return true;
    });
    return out;
  };
  EXPECT_EQ(conceptos(), (QStringList{"DIRECCIÓN", "SECRETARÍA"}));
  f.TipoBotones->button(1)->click();
  EXPECT_EQ(conceptos(), (QStringList{"ALCALDE", "SECRETARIO GENERAL"}));
  // The test sets no TIPO: the new row must get "2" from button 1, or it would not appear in the
  // list read after saving.
  f.Tabla->append();
  f.Tabla->field("CONCEPTO")->setValue("DELEGADO PROVINCIAL");
  f.BotonGuardar->click();
  EXPECT_EQ(conceptos(), (QStringList{"ALCALDE", "DELEGADO PROVINCIAL", "SECRETARIO GENERAL"}));
  // rows() is read here in stored order, where the new row comes last, while the form places it
  // between the other two.
  EXPECT_EQ(rows("REG_AUX", FolderKind::Register).last().value("TIPO"), "2");
  f.show();
  uitest::saveScreenshot(&f, "RegistroDefiniciones");
}

}  // namespace
