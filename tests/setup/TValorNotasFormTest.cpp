// The grade codes form: keys of a saved code, duplicates, copying one type's codes to another
// level, printing and read-only access, on a temporary data folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QInputDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "FormTestSupport.h"
#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"
#include "report/Page.h"
#include "setup/Setup.h"
#include "setup/TValorNotasForm.h"
#include "ui/DbGrid.h"
#include "ui/MessageBox.h"

using namespace tav::common;
using namespace tav::setup;

namespace {

using tav::data::TableDataset;
using Valores = formtest::Fila;

// Tests the grade code form on a small set of levels, texts and codes. nota() writes a code
// directly, the form is driven through its level box, type buttons and Tabla, and notas() or
// filas() reads back what was stored. vistas() instead gives what the form shows for the chosen
// level and type. Since changing either choice first saves a pending row, the order of steps in a
// test matters. CopiaNotas adds codes to copy between levels; its answers must be queued in
// servicios.respuestas before BotonCopiar is clicked.
class Calificaciones : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    Instalacion::SetUp();
    copiarPlantillas();
    for (const char* t : {"NOTAS", "NIVELES", "TEXTOS", "CENTRO"}) create(t);
    // Not in code order, so the sorted list BAC, ESO, PRI expected later is the form's doing.
    for (const char* n : {"PRI", "ESO", "BAC"}) fila("NIVELES", {{"NIVELES", n}});
    // Only types 1 and 6 get a text, under NOTA1 and RECUPERACIÓN. The buttons for types 2 to 5
    // then fall back to NOTA2 to NOTA5.
    fila("TEXTOS", {{"TEXTODEF", "NOTA1"}, {"TEXTO", "Evaluación"}});
    fila("TEXTOS", {{"TEXTODEF", "RECUPERACIÓN"}, {"TEXTO", "Pendientes"}});
    fila("CENTRO", {{"NOMBRE", "IES LAS NORIAS"}});
  }

  void fila(const char* tabla, Valores valores) {
    formtest::anadeFila(p.Bases, tav::data::kTavDatos, QString::fromLatin1(tabla), valores);
  }

  // A grade code as the form saves it.
  void nota(const QString& nivel, const QString& tipo, const QString& clave,
            const QString& descripcion = "BIEN", bool aprobada = true, double valor = 6) {
    // The keys join level, type and code: ESO, 2 and A give NIVTIP ESO2 and NIVTIPCLAV ESO2A. The
    // marks follow from valor, so 9 gives a minimum of 8 and a maximum of 9.
    fila("NOTAS", {{"NIVEL", nivel},
                   {"TIPO", tipo},
                   {"CLAVE", clave},
                   {"ABREVNOTA", clave + "X"},
                   {"DESCRIPCIO", descripcion},
                   {"APROBADA", aprobada},
                   {"VALOR", valor},
                   {"MINIMO", valor - 1},
                   {"MAXIMO", valor},
                   {"NIVTIP", nivel + tipo},
                   {"NIVTIPCLAV", nivel + tipo + clave}});
  }

  // Every row of a table as "A|B|…" of the given fields, sorted.
  QStringList filas(const char* tabla, const QStringList& campos,
                    const QString& carpeta = {}) const {
    // A separate read-only dataset is opened, so reading leaves the form's cursor and view alone
    // and sees only what has been saved. An empty carpeta means the main data; the print test
    // passes the workstation folder.
    TableDataset t(&p.Bases);
    t.setDatabaseName(carpeta.isEmpty() ? tav::data::kTavDatos : carpeta);
    t.setTableName(QString::fromLatin1(tabla));
    t.setReadOnly(true);
    t.open();
    QStringList r;
    t.forEachRow([&] {
      QStringList v;
      for (const QString& c : campos) {
        const tav::data::Field* f = t.field(c);
        // A null is spelled out so that it can be told apart from a stored false or an empty text.
        v << (f->isNull() ? QStringLiteral("<null>") : f->asString().trimmed());
      }
      r << v.join('|');
      return true;
    });
    r.sort();
    return r;
  }
  QStringList notas() const {
    return filas("NOTAS",
                 {"NIVEL", "TIPO", "CLAVE", "NIVTIP", "NIVTIPCLAV", "DESCRIPCIO", "APROBADA"});
  }

  // The codes the grid shows, in its order.
  static QStringList vistas(TValorNotasForm& f) {
    // Walks the form's own dataset, so the result is limited to the level and type selected there.
    QStringList r;
    f.Tabla->forEachRow([&] {
      r << f.Tabla->field("CLAVE")->asString().trimmed();
      return true;
    });
    return r;
  }

  static void elegirTipo(TValorNotasForm& f, int tipo) { f.BotonesTipo->button(tipo)->click(); }
};

TEST_F(Calificaciones, LooksAsDescribedAndOpensOnTheFirstLevel) {
  nota("BAC", "1", "S");
  nota("ESO", "1", "A");
  nota("ESO", "2", "B");
  TValorNotasForm f(p);
  EXPECT_EQ(f.windowTitle(), "Definición de Calificaciones");
  QStringList titulos;
  for (const auto& c : f.Rejilla->columns()) titulos << c.title;
  EXPECT_EQ(titulos,
            QStringList({"Clave", "Abrev.", "Descripción", "Aprob.", "Valor", "Mín.", "Máx."}));
  QStringList tipos;
  for (QAbstractButton* b : f.BotonesTipo->buttons()) tipos << b->text();
  EXPECT_EQ(tipos, QStringList({"1-Evaluación", "2-NOTA2", "3-NOTA3", "4-NOTA4", "5-NOTA5",
                                "6-Pendientes"}));
  EXPECT_EQ(f.Tipo(), "1");
  EXPECT_EQ(f.BotonCopiar->text(), "Copiar Notas");
  EXPECT_EQ(f.BotonCopiar->toolTip(), "Copiar las definiciones de Notas de un Nivel a otro");
  EXPECT_EQ(f.ComboNivel->toolTip(), "nivel académico de la matricula");
  EXPECT_EQ(f.BotonGuardar->text(), "&Guardar");
  EXPECT_EQ(f.BotonCancelar->text(), "&Cerrar");
  EXPECT_EQ(f.BotonSalir->toolTip(), "Salir de la aplicación");
  ASSERT_NE(f.BotonImprimir, nullptr);

  // Created on "ESO", type 1; the levels in code order.
  EXPECT_EQ(f.ComboNivel->currentText(), "ESO");
  EXPECT_EQ(f.ListaNiveles, QStringList({"BAC", "ESO", "PRI"}));
  // The constructor starts on ESO although BAC comes first; only FormActivate() moves to the first
  // level.
  EXPECT_EQ(vistas(f), QStringList({"A"}));
  // Activated: the first level.
  f.FormActivate();
  EXPECT_EQ(f.ComboNivel->currentText(), "BAC");
  EXPECT_EQ(vistas(f), QStringList({"S"}));
  elegirTipo(f, 2);
  EXPECT_TRUE(vistas(f).isEmpty());

  f.ComboNivel->setEditText("ESO");
  f.show();
  uitest::waitFor([&] { return f.isVisible(); });
  uitest::saveScreenshot(&f, "TValorNotasForm");
}

TEST_F(Calificaciones, ASavedCodeTakesTheLevelAndTypeShownAndItsKeys) {
  TValorNotasForm f(p);
  // The spaces must not reach the keys: the row is expected under BAC6R.
  f.ComboNivel->setEditText(" BAC ");
  elegirTipo(f, 6);
  f.Tabla->append();
  f.Tabla->field("CLAVE")->setValue("r");  // typed in lower case: the mask stores it in capitals
  f.Tabla->field("ABREVNOTA")->setValue("REC");
  f.Tabla->field("DESCRIPCIO")->setValue("recuperada");
  f.Tabla->field("VALOR")->setValue(5);
  f.Tabla->field("MINIMO")->setValue(5);
  f.Tabla->field("MAXIMO")->setValue(10);
  // Neither refused value is kept. The save below goes through with the valid marks entered
  // before.
  EXPECT_THROW(f.Tabla->field("MAXIMO")->setValue(10.5), tav::data::ValidationError);  // 0 to 10
  EXPECT_THROW(f.Tabla->field("VALOR")->setValue(-1), tav::data::ValidationError);
  f.BotonGuardar->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
  // Not marked as a pass: saved as false, not left blank.
  EXPECT_EQ(notas(), QStringList({"BAC|6|R|BAC6|BAC6R|RECUPERADA|N"}));
}

TEST_F(Calificaciones, ARequiredValueMissingKeepsTheRowBeingEdited) {
  TValorNotasForm f(p);
  f.Tabla->append();
  f.Tabla->field("CLAVE")->setValue("A");
  f.Tabla->field("DESCRIPCIO")->setValue("SUFICIENTE");
  EXPECT_THROW(f.Tabla->post(), tav::data::ValidationError);  // no abbreviation nor marks
  // The failed save leaves the row open for completion, and nothing has reached the table.
  EXPECT_EQ(f.Tabla->state(), tav::data::DatasetState::Insert);
  EXPECT_TRUE(notas().isEmpty());
}

TEST_F(Calificaciones, ACodeIsRefusedOnlyTwiceInOneTypeOfOneLevel) {
  nota("ESO", "1", "A");
  nota("ESO", "1", "B");
  struct Caso {
    const char* nivel;
    int tipo;
    const char* clave;
    bool refusada;
  } casos[] = {
      {"ESO", 1, "A", true},  {"ESO", 1, "a", true},  // compared as stored, in capitals
      {"ESO", 2, "A", false},                         // another type of the level
      {"BAC", 1, "A", false},                         // another level
      {"ESO", 1, "C", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.nivel) + " " + std::to_string(c.tipo) + " " + c.clave);
    // A new form for each case keeps an unsaved row from carrying over into the next one.
    TValorNotasForm f(p);
    f.ComboNivel->setEditText(c.nivel);
    elegirTipo(f, c.tipo);
    f.Tabla->append();
    try {
      f.Tabla->field("CLAVE")->setValue(c.clave);
      // Reached only when the code was accepted. A refusal jumps to the catch block, which also
      // checks that the field was left empty.
      EXPECT_FALSE(c.refusada);
    } catch (const tav::data::ValidationError& e) {
      EXPECT_TRUE(c.refusada);
      EXPECT_EQ(e.message(), "YA EXISTE ESA CLAVE DE CALIFICACIÓN EN ESTE TIPO DE NOTAS");
      EXPECT_TRUE(f.Tabla->field("CLAVE")->isNull());
    }
  }
  // An existing row typed again with its own code: the saved row holds it.
  TValorNotasForm f(p);
  ASSERT_EQ(vistas(f), QStringList({"A", "B"}));
  // The cursor is on A, the first row shown. Its own stored code counts as a duplicate too.
  f.Tabla->edit();
  EXPECT_THROW(f.Tabla->field("CLAVE")->setValue("A"), tav::data::ValidationError);
}

TEST_F(Calificaciones, ARowBeingTypedIsSavedUnderTheLevelAndTypeItWasTypedFor) {
  TValorNotasForm f(p);  // ESO, type 1
  auto empieza = [&](const char* clave) {
    f.Tabla->append();
    f.Tabla->field("CLAVE")->setValue(clave);
    f.Tabla->field("ABREVNOTA")->setValue("X");
    f.Tabla->field("DESCRIPCIO")->setValue("X");
    for (const char* c : {"VALOR", "MINIMO", "MAXIMO"}) f.Tabla->field(c)->setValue(1);
  };
  empieza("A");
  // Changing the level saves the pending row first, so A is stored as ESO1A. The next row, begun
  // under BAC, is saved in the same way when the type changes and becomes BAC1B, not BAC3B.
  f.ComboNivel->setEditText("BAC");
  empieza("B");
  elegirTipo(f, 3);
  EXPECT_EQ(f.Tabla->state(), tav::data::DatasetState::Browse);
  EXPECT_EQ(notas(), QStringList({"BAC|1|B|BAC1|BAC1B|X|N", "ESO|1|A|ESO1|ESO1A|X|N"}));

  // A row that cannot be saved keeps the view (and the selector) where it was typed.
  f.Tabla->append();
  f.Tabla->field("CLAVE")->setValue("C");
  // The row has no abbreviation, so saving fails and the change of type is undone. Leaving button
  // 4 pressed would show a type other than the one the row belongs to.
  elegirTipo(f, 4);
  EXPECT_EQ(messages(), QStringList({"El campo 'Abrev.' debe contener un valor"}));
  EXPECT_EQ(f.Tipo(), "3");
  EXPECT_EQ(f.Tabla->state(), tav::data::DatasetState::Insert);
}

// The level box, like the type buttons: a level typed while the row cannot be saved is put back,
// and the view and the row stay on the level the row was typed for.
TEST_F(Calificaciones, AFailedSaveOnALevelChangePutsTheLevelBack) {
  nota("BAC", "1", "Z");
  const QStringList antes = notas();
  TValorNotasForm f(p);  // ESO, type 1
  f.Tabla->append();
  f.Tabla->field("CLAVE")->setValue("C");
  f.ComboNivel->setEditText("BAC");
  EXPECT_EQ(messages(), QStringList({"El campo 'Abrev.' debe contener un valor"}));
  // Both the text of the box and Nivel() are checked, as the two have to agree once the change has
  // been undone.
  EXPECT_EQ(f.ComboNivel->currentText(), "ESO");
  EXPECT_EQ(f.Nivel(), "ESO");
  EXPECT_EQ(f.Tabla->state(), tav::data::DatasetState::Insert);
  EXPECT_EQ(notas(), antes);
  // Once the row can be saved, the level changes and the row is kept under ESO.
  f.Tabla->field("ABREVNOTA")->setValue("X");
  f.Tabla->field("DESCRIPCIO")->setValue("X");
  for (const char* c : {"VALOR", "MINIMO", "MAXIMO"}) f.Tabla->field(c)->setValue(1);
  f.ComboNivel->setEditText("BAC");
  EXPECT_EQ(f.Nivel(), "BAC");
  EXPECT_EQ(vistas(f), QStringList({"Z"}));
  // The new ESO row sorts after the BAC row in antes, so the joined list needs no further sorting.
  EXPECT_EQ(notas(), antes + QStringList({"ESO|1|C|ESO1|ESO1C|X|N"}));
}

class CopiaNotas : public Calificaciones {
 protected:
  void SetUp() override {
    // The base class must run first, since it creates the NOTAS table these rows go into.
    Calificaciones::SetUp();
    nota("ESO", "2", "A", "SOBRESALIENTE", true, 9);
    nota("ESO", "2", "B", "BIEN", true, 6);
    nota("ESO", "2", "C", "INSUFICIENTE", false, 4);
    nota("ESO", "1", "X", "UNO");
    nota("BAC", "2", "B", "BIEN EN BACHILLERATO", false, 7);  // the target's own code
  }
  // The form on ESO, type 2, answering the question with `respuesta`.
  void copia(const QString& respuesta, int tipo = 2) {
    // The form opens on ESO, which makes ESO the source of the copy. It is destroyed on return, so
    // the tests judge the copy by the stored rows.
    TValorNotasForm f(p);
    elegirTipo(f, tipo);
    servicios.respuestas = {respuesta};
    f.BotonCopiar->click();
  }
  QStringList preguntas() const {
    QStringList r;
    // Title, text and proposed answer of each question, joined with slashes for comparison in one
    // string.
    for (const auto& q : servicios.preguntas) r << q.titulo + "/" + q.texto + "/" + q.propuesta;
    return r;
  }
};

TEST_F(CopiaNotas, CopiesOnlyTheMissingCodesOfTheChosenType) {
  const QStringList antes = notas();
  copia("bac");
  EXPECT_EQ(preguntas(),
            QStringList({"Copiar Notas de ESO a otro Nivel/Indique el Nivel destino/BAC"}));
  EXPECT_TRUE(messages().isEmpty());
  QStringList esperadas = antes;
  // ESO has A, B and C in type 2 while BAC already has B, so two rows are added, with keys rebuilt
  // for the new level: BAC2A and BAC2C.
  esperadas << "BAC|2|A|BAC2|BAC2A|SOBRESALIENTE|S"
            << "BAC|2|C|BAC2|BAC2C|INSUFICIENTE|N";
  esperadas.sort();
  EXPECT_EQ(notas(), esperadas);  // BAC's own B unchanged, type 1 not copied
  // The abbreviation and marks are copied unchanged, so BAC2A has 9, 8 and 9 like ESO2A. BAC2B
  // keeps its own 7, 6 and 7 instead of taking the 6, 5 and 6 of ESO2B.
  EXPECT_EQ(filas("NOTAS", {"NIVTIPCLAV", "ABREVNOTA", "VALOR", "MINIMO", "MAXIMO"}),
            QStringList({"BAC2A|AX|9|8|9", "BAC2B|BX|7|6|7", "BAC2C|CX|4|3|4", "ESO1X|XX|6|5|6",
                         "ESO2A|AX|9|8|9", "ESO2B|BX|6|5|6", "ESO2C|CX|4|3|4"}));

  copia("BAC");  // again: nothing left to add
  EXPECT_EQ(notas(), esperadas);
}

TEST_F(CopiaNotas, RefusalsCopyNothingAndSayWhy) {
  // The lower case eso is recognised as the source level itself. In the PRI case the target exists
  // and the source is at fault, because ESO has no codes of type 5.
  struct Caso {
    const char* respuesta;
    int tipo;
    const char* mensaje;
  } casos[] = {
      {"ESO", 2, "No pueden copiarse Notas de un Nivel sobre sí mismo"},
      {"eso", 2, "No pueden copiarse Notas de un Nivel sobre sí mismo"},
      {"FP", 2, "El Nivel indicado no existe"},
      {"", 2, "El Nivel indicado no existe"},
      {"PRI", 5, "No hay notas definidas en el Nivel de Origen"},
  };
  // Taken once for the whole loop: no refusal may change a row, so the same list holds after each
  // case.
  const QStringList antes = notas();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.respuesta);
    sink->messages.clear();
    copia(c.respuesta, c.tipo);
    EXPECT_EQ(messages(), QStringList({c.mensaje}));
    EXPECT_EQ(notas(), antes);
  }
}

TEST_F(CopiaNotas, TheQuestionClosedWithCancelCopiesNothing) {
  const QStringList antes = notas();
  TValorNotasForm f(p);  // ESO, type 1; no answer queued: the question is cancelled
  f.BotonCopiar->click();
  // The question was asked, so the unchanged table is due to the cancellation. Unlike the
  // refusals, it shows no message.
  ASSERT_EQ(servicios.preguntas.size(), 1);
  EXPECT_EQ(servicios.preguntas[0].titulo, "Copiar Notas de ESO a otro Nivel");
  EXPECT_EQ(notas(), antes);
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(CopiaNotas, ReadOnlyAccessRefusesEditsAndTheCopyButStillPrints) {
  TValorNotasForm f(p);
  SoloLectura(AccesoLectura, &f);
  EXPECT_TRUE(f.Tabla->isReadOnly());
  EXPECT_THROW(f.Tabla->append(), std::exception);
  EXPECT_THROW(f.Tabla->edit(), std::exception);
  // The view survives the reopening: ESO, type 1.
  EXPECT_EQ(vistas(f), QStringList({"X"}));
  elegirTipo(f, 2);
  EXPECT_EQ(vistas(f), QStringList({"A", "B", "C"}));
  // The copy writes grade codes of another level: not for a read-only user.
  EXPECT_FALSE(f.BotonCopiar->isEnabled());
  // An answer is waiting, so a copy that did start would write PRI rows and be noticed. click() on
  // a disabled button does nothing.
  servicios.respuestas = {QStringLiteral("PRI")};
  f.BotonCopiar->click();
  EXPECT_TRUE(filas("NOTAS", {"NIVTIPCLAV"}).filter("PRI").isEmpty());
  f.BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList({"NOTAS.TLD"}));
}

TEST_F(CopiaNotas, PrintingListsEachLevelAndTypeOnceForTheTemplate) {
  // Left over from an earlier print, with another layout: replaced.
  tav::dbf::TableDef vieja;
  // Printing has to rebuild this table: the old layout has none of the columns read below.
  vieja.fields << tav::dbf::FieldDef::C("OTRO", 3);
  tav::dbf::Table::create(QDir(p.PathTerminal).filePath("TempDNot.DBF"), vieja);

  TValorNotasForm f(p);
  f.BotonImprimir->click();
  EXPECT_EQ(messages(), QStringList());
  EXPECT_EQ(servicios.informes, QStringList({"NOTAS.TLD"}));
  // The seven grade codes come down to three pairs of level and type, one row each. TIPO_DESC is
  // built from the type number; the text stored for NOTA1 does not appear in it.
  EXPECT_EQ(filas("TempDNot", {"NIVEL", "TIPO", "TIPO_DESC", "NIVTIP"}, p.PathTerminal),
            QStringList(
                {"BAC|2|Notas Tipo 2|BAC2", "ESO|1|Notas Tipo 1|ESO1", "ESO|2|Notas Tipo 2|ESO2"}));

  // The template lays out over it.
  const tav::report::Document doc = GeneraInforme(p, p.PathPrograma + "NOTAS.TLD");
  ASSERT_GT(doc.pageCount(), 0);
  // Only the first page is searched, so both levels have to fit on it.
  const QString texto = doc.pages.front().texts().join('\n');
  for (const char* t : {"Definición de Calificaciones", "Nivel: BAC", "Nivel: ESO", "Notas Tipo 1",
                        "Notas Tipo 2", "BIEN EN BACHILLERATO", "SOBRESALIENTE", "UNO"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
}

TEST_F(Calificaciones, TheRegisteredFormOpensModallyReadOnlyAndIsFreed) {
  QWidget principal;
  QString titulo;
  bool soloLectura = false;
  // Context object of both timers. When it is destroyed, a timer still pending is dropped, so
  // neither lambda can run later on variables that no longer exist.
  QObject vivo;
  // Set before the form opens, because AbrirFormulario() does not return while the modal form is
  // open. The lambda runs inside that form's event loop, notes what the checks need and closes it.
  QTimer::singleShot(0, &vivo, [&] {
    if (auto* f = qobject_cast<TValorNotasForm*>(QApplication::activeModalWidget())) {
      titulo = f->windowTitle();
      soloLectura = f->Tabla->isReadOnly();
      f->BotonSalir->click();
    }
  });
  // If the first timer finds no such form, this one closes whatever modal dialog is open after
  // five seconds, so the test fails on its checks instead of hanging.
  QTimer::singleShot(5000, &vivo, [&] {
    if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) w->reject();
  });
  // The form is opened by name, so it must be registered first.
  registrarFormularios(p.Formularios);
  EXPECT_TRUE(p.AbrirFormulario("TValorNotasForm", &principal, AccesoLectura));
  EXPECT_EQ(titulo, "Definición de Calificaciones");
  EXPECT_TRUE(soloLectura);
  // The parent outlives the form, so a form that was closed but not deleted would still be found
  // among its children.
  EXPECT_TRUE(principal.findChildren<TValorNotasForm*>().isEmpty());
}

}  // namespace
