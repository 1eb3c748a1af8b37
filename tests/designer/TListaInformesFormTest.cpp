// The list of designed models: what each kind shows, and what becomes of the rows and the model
// files after the designer (a stand-in here) previews, creates, edits or the user deletes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include "FormTestSupport.h"
#include "common/Accesos.h"
#include "data/TableDataset.h"
#include "designer/EjecucionInforme.h"
#include "designer/TListaInformesForm.h"
#include "designer/TQRInform.h"
#include "report/TemplateXml.h"

using tav::designer::PasoInforme;
using tav::designer::ResultadoInforme;
using tav::designer::TListaInformesForm;
using tav::ui::Button;

namespace {

using tav::designer::kEtiquetaAlumnos;
using tav::designer::TQRInform;

// A runner the window never needs here: nothing is previewed.
class ProveedorNulo : public tav::designer::ProveedorInforme {
 public:
  // TQRInform takes a runner in its constructor, so these overrides only fill the interface. A
  // refused selection and empty results are enough, because the test that uses it just saves,
  // loads and closes.
  bool PedirSeleccion(QWidget*) override { return false; }
  tav::report::Document Preparar(const tav::report::Report&) override { return {}; }
  QStringList Avisos() const override { return {}; }
  QStringList Campos() const override { return {}; }
};

// The designer as the list sees it: each call recorded, answered by `respuesta`.
struct DisenadorFalso {
  // The parent widget is not recorded; the tests compare only the file, the kind number and the
  // action.
  struct Llamada {
    QString fichero;
    int tipo;
    QString accion;
  };
  QList<Llamada> llamadas;
  // By default the same file comes back with no steps, which the list must take as "nothing was
  // saved".
  std::function<ResultadoInforme(const QString& fichero)> respuesta = [](const QString& f) {
    return ResultadoInforme{f, {}};
  };

  // The returned function keeps `this`, so the object must outlive every list built on it; as a
  // member of the fixture it does. `respuesta` is looked up at each call, so a test can change the
  // answer after the list exists.
  TListaInformesForm::Abridor abridor() {
    return [this](const QString& fichero, int tipo, const QString& accion, QWidget*) {
      llamadas << Llamada{fichero, tipo, accion};
      return respuesta(fichero);
    };
  }
};

class TListaInformesFormTest : public tavtest::Instalacion {
 protected:
  void SetUp() override { create(QStringLiteral("INFORMES")); }

  void informe(const QString& titulo, const QString& archivo, const QString& tipo) const {
    row(QStringLiteral("INFORMES"), {{"TITULO", titulo}, {"ARCHIVO", archivo}, {"TIPO", tipo}});
  }
  QString modelo(const QString& nombre) const { return p.PathPrograma + nombre; }
  // ASSERT_TRUE needs a void function and only leaves this helper, not the test that called it.
  // The content is a bare root element because the recorded designer never reads it.
  void escribir(const QString& nombre) const {
    QFile f(modelo(nombre));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<report/>");
  }
  // True for a folder as well as for a file, as QFileInfo::exists makes no difference between
  // them.
  bool existe(const QString& nombre) const { return QFileInfo::exists(modelo(nombre)); }
  QStringList archivos() const { return column(QStringLiteral("INFORMES"), "ARCHIVO"); }

  // The properties have to be set before FormActivate, which applies the kind and the access level
  // to the window. With `nivel` 0 the "Tag" is left unset, and the list then allows creating,
  // editing and deleting.
  std::unique_ptr<TListaInformesForm> lista(const QString& tipo, int nivel = 0) {
    auto f = std::make_unique<TListaInformesForm>(p, disenador.abridor());
    f->setProperty("TipoInforme", tipo);  // as the main window hands the kind over
    if (nivel) f->setProperty("Tag", nivel);
    f->FormActivate();
    return f;
  }

  DisenadorFalso disenador;
};

TEST_F(TListaInformesFormTest, EachKindShowsOnlyItsModelsUnderItsCaptionsAndRunsThemAsItsKind) {
  informe("Boletín 1ª evaluación", "INF1.TBN", "TBN");
  informe("Boletín final", "INF2.TBN", "TBN");
  informe("Etiqueta sobres", "INF3.TEA", "TEA");
  informe("Listado libre", "INF4.TLA", "TLA");
  informe("Etiqueta claustro", "INF5.TEP", "TEP");
  informe("Horario libre", "INF6.TLP", "TLP");
  struct Caso {
    const char* tipo;
    const char* ventana;
    const char* nuevo;
    const char* borrar;
    int filas;
    const char* primero;
    int numero;  // the kind AbrirInforme is called with
  };
  // TLA and TLP share number 3, so the number alone does not tell the kinds apart; the TIPO text
  // does. The TLP captions carry "&" and the others do not, and text() returns it, so it belongs
  // in the expected value.
  const Caso casos[] = {
      {"TBN", "Boletines de Notas", "Nuevo Boletín", "Borrar Boletín", 2, "INF1.TBN", 1},
      {"TEA", "Etiquetas de Alumnos", "Nueva Etiqueta", "Borrar Etiqueta", 1, "INF3.TEA", 2},
      {"TLA", "Informes de Alumnos", "Nuevo Informe", "Borrar Informe", 1, "INF4.TLA", 3},
      {"TEP", "Etiquetas de Profesores", "Nueva Etiqueta", "Borrar Etiqueta", 1, "INF5.TEP", 4},
      {"TLP", "Informes", "&Nuevo Informe", "&Borrar Informe", 1, "INF6.TLP", 3},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    disenador.llamadas.clear();
    auto f = lista(c.tipo);
    EXPECT_EQ(f->windowTitle(), c.ventana);
    EXPECT_EQ(f->NuevoBtn->text(), c.nuevo);
    EXPECT_EQ(f->BorrarBtn->text(), c.borrar);
    EXPECT_EQ(f->Informes->recordCount(), c.filas);
    // No row is chosen first: both buttons act on the row the list stands on after activation,
    // which is INF1 for the two report cards.
    f->PrevlBtn->click();
    f->ImprimitBtn->click();
    ASSERT_EQ(disenador.llamadas.size(), 2);
    EXPECT_EQ(disenador.llamadas[0].fichero, modelo(c.primero));
    EXPECT_EQ(disenador.llamadas[0].tipo, c.numero);
    EXPECT_EQ(disenador.llamadas[0].accion, "vista");
    EXPECT_EQ(disenador.llamadas[1].accion, "imprimir");
  }
  auto f = lista("TBN");
  f->show();
  uitest::saveScreenshot(f.get(), "TListaInformesForm");
  EXPECT_EQ(f->LabelCarpeta->text(),
            "Todos los Informes  deben ser almacenados en la carpeta de la aplicación");
  EXPECT_TRUE(f->ImprimitBtn->isDefault());
  // F1 asks for the list's help topic; Escape closes the list and previews nothing.
  disenador.llamadas.clear();
  // An empty help page is put in the program folder before F1 is sent; the request is caught in
  // `servicios.urls` instead of opening a browser.
  QFile(p.PathPrograma + "TAV32p.htm").open(QIODevice::WriteOnly);
  formtest::sendKey(f.get(), Qt::Key_F1);
  ASSERT_EQ(servicios.urls.size(), 1);
  EXPECT_EQ(servicios.urls[0].fragment(), "20500");
  formtest::sendKey(f.get(), Qt::Key_Escape);
  EXPECT_TRUE(disenador.llamadas.isEmpty());
  EXPECT_FALSE(f->isVisible());
}

TEST_F(TListaInformesFormTest, ARowWithAStoredFolderOpensTheFileOfThatNameInTheProgramFolder) {
  informe("Boletín", "C:\\OTRA\\INF7.TBN", "TBN");
  informe("Ruta rara", "..", "TBN");
  auto f = lista("TBN");
  ASSERT_TRUE(f->Informes->locate("TITULO", "Boletín"));
  f->PrevlBtn->click();
  ASSERT_EQ(disenador.llamadas.size(), 1);
  // Only the last part of the stored path counts: "C:\OTRA\INF7.TBN" becomes INF7.TBN in the
  // program folder, and the stored folder is dropped.
  EXPECT_EQ(disenador.llamadas[0].fichero, modelo("INF7.TBN"));
  // A name that is no file name reaches nothing.
  ASSERT_TRUE(f->Informes->locate("TITULO", "Ruta rara"));
  // ".." would lead out of the program folder, so the path comes back empty and the preview stops
  // before calling the designer; the number of calls stays at 1.
  EXPECT_EQ(f->RutaModelo(), "");
  f->PrevlBtn->click();
  EXPECT_EQ(disenador.llamadas.size(), 1);
}

TEST_F(TListaInformesFormTest, NewAddsARowReadyForItsDescriptionOnlyWhenTheModelWasSaved) {
  auto f = lista("TBN");
  // Closed without saving: no row, and no file is left behind.
  f->NuevoBtn->click();
  ASSERT_EQ(disenador.llamadas.size(), 1);
  EXPECT_EQ(disenador.llamadas[0].accion, "crear");
  EXPECT_EQ(disenador.llamadas[0].tipo, 1);
  // The default answer carries no Guardado step, and it is that step, not the returned file name,
  // that makes the list add a row.
  EXPECT_TRUE(archivos().isEmpty());

  // Saved under the name it was given.
  disenador.respuesta = [this](const QString& fichero) {
    // The file is written as a real save would do it, so that the row added afterwards points to
    // something on disk.
    escribir(QFileInfo(fichero).fileName());
    return ResultadoInforme{fichero, {{PasoInforme::Guardado, fichero}}};
  };
  f->NuevoBtn->click();
  ASSERT_EQ(disenador.llamadas.size(), 2);
  const QString dado = disenador.llamadas[1].fichero;
  EXPECT_EQ(QFileInfo(dado).absolutePath(), QFileInfo(p.PathPrograma).absolutePath());
  // The number runs from 0 to 9999 without leading zeros, hence one to four digits, and the
  // extension is the kind itself.
  EXPECT_TRUE(
      QRegularExpression("^INF\\d{1,4}\\.TBN$").match(QFileInfo(dado).fileName()).hasMatch())
      << dado.toStdString();
  const auto filas = rows(QStringLiteral("INFORMES"));
  ASSERT_EQ(filas.size(), 1);
  EXPECT_EQ(filas[0].value("TITULO"), "Nuevo boletín");
  EXPECT_EQ(filas[0].value("ARCHIVO"), QFileInfo(dado).fileName());
  EXPECT_EQ(filas[0].value("TIPO"), "TBN");
  // The list must stay on the row just added, so that the user can type its description there. The
  // text is trimmed before comparing so that padding in the field does not matter.
  EXPECT_EQ(f->Informes->field("ARCHIVO")->asString().trimmed(), QFileInfo(dado).fileName());
}

// A model named in the designer is listed under its name: two new report cards are told apart.
TEST_F(TListaInformesFormTest, ANewModelNamedInTheDesignerIsListedUnderItsName) {
  auto f = lista("TBN");
  disenador.respuesta = [this](const QString& fichero) {
    escribir(QFileInfo(fichero).fileName());
    // The third member of a step is the model's own title. When it is left out, as in the test
    // above, the row gets the default "Nuevo boletín".
    return ResultadoInforme{fichero, {{PasoInforme::Guardado, fichero, "Boletín de 2º A"}}};
  };
  f->NuevoBtn->click();
  const auto filas = rows(QStringLiteral("INFORMES"));
  ASSERT_EQ(filas.size(), 1);
  EXPECT_EQ(filas[0].value("TITULO"), "Boletín de 2º A");
}

TEST_F(TListaInformesFormTest, NewNeverTakesANumberAlreadyListedOrLyingInTheFolder) {
  // Every number but 9999 taken, most by rows of another kind, some by files alone.
  for (int n = 0; n < 9999; ++n)
    if (n % 100 == 0)
      escribir(QStringLiteral("INF%1.TEA").arg(n));
    else
      informe("", QStringLiteral("INF%1.TEA").arg(n), "TBN");
  // The loop leaves 100 files without a row (0, 100, up to 9900) and 9899 rows without a file.
  // Those rows are of kind TBN, so the TEA list does not show them: the search must look at the
  // whole table and at the folder, not just at the rows on view. Only 9999 passes both.
  auto f = lista("TEA");
  f->NuevoBtn->click();
  ASSERT_EQ(disenador.llamadas.size(), 1);
  EXPECT_EQ(disenador.llamadas[0].fichero, modelo("INF9999.TEA"));
}

TEST_F(TListaInformesFormTest, FreeNumbersEndAfterAFewDrawsAndWhenNoneIsLeft) {
  int preguntas = 0;
  // The function passed in answers whether a number is taken. The limit on the questions leaves
  // room for one pass over all 10000 numbers and fewer than a hundred extra, so drawing at random
  // until 4321 happens to come up would not do.
  EXPECT_EQ(TListaInformesForm::NumeroLibre([&](int n) {
              ++preguntas;
              return n != 4321;
            }),
            4321);
  EXPECT_LT(preguntas, 10000 + 100);
  // With everything taken the search has to end and return no number, rather than go on drawing.
  EXPECT_EQ(TListaInformesForm::NumeroLibre([](int) { return true; }), std::nullopt);
}

// What the rows become after the designer's steps, from INF1's row ("editar") or from none
// ("crear"): every file written in the program folder is listed once, the row the window is on
// follows its saves, and no file is ever deleted.
TEST_F(TListaInformesFormTest, TheRowsFollowTheDesignersStepsAndNoFileIsDeleted) {
  using P = PasoInforme;
  struct Caso {
    const char* que;
    const char* accion;
    QList<std::pair<P::Clase, const char*>> pasos;  // files of the program folder
    QStringList filas;                              // ARCHIVO of every row after, in order
    int avisos = 0;
  };
  // A save moves the row the window is on, unless the target already has its own: INF1 saved as
  // INF2 gives INF2 and INF3, but saved over INF3 leaves both rows alone. Opening another file or
  // starting a new model lets go of the row, so a later save to INF4 adds one instead of renaming
  // INF1. From "crear" the first save adds the row and the next moves it, INF5 to INF6. A save to
  // "../FUERA.TBN" changes no row and gives one message.
  const Caso casos[] = {
      {"guardado como", "editar", {{P::Guardado, "INF2.TBN"}}, {"INF2.TBN", "INF3.TBN"}},
      {"abierto otro", "editar", {{P::Abierto, "INF2.TBN"}}, {"INF1.TBN", "INF3.TBN"}},
      {"abierto otro listado y guardado",
       "editar",
       {{P::Abierto, "INF3.TBN"}, {P::Guardado, "INF3.TBN"}},
       {"INF1.TBN", "INF3.TBN"}},
      {"guardado sobre otro listado", "editar", {{P::Guardado, "INF3.TBN"}}, {"INF1.TBN", "INF3.TBN"}},
      {"guardado como y luego como otro",
       "editar",
       {{P::Guardado, "INF2.TBN"}, {P::Guardado, "INF4.TBN"}},
       {"INF4.TBN", "INF3.TBN"}},
      {"nuevo y guardado",
       "editar",
       {{P::Nuevo, ""}, {P::Guardado, "INF4.TBN"}},
       {"INF1.TBN", "INF3.TBN", "INF4.TBN"}},
      {"nuevo sin guardar", "editar", {{P::Nuevo, ""}}, {"INF1.TBN", "INF3.TBN"}},
      {"guardado fuera", "editar", {{P::Guardado, "../FUERA.TBN"}}, {"INF1.TBN", "INF3.TBN"}, 1},
      {"crear, abierto otro listado y guardado",
       "crear",
       {{P::Abierto, "INF3.TBN"}, {P::Guardado, "INF3.TBN"}},
       {"INF1.TBN", "INF3.TBN"}},
      {"crear, guardado y luego como",
       "crear",
       {{P::Guardado, "INF5.TBN"}, {P::Guardado, "INF6.TBN"}},
       {"INF1.TBN", "INF3.TBN", "INF6.TBN"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    // The table is made anew for each case, so that the rows of the one before do not count in the
    // expected list.
    create(QStringLiteral("INFORMES"));
    informe("Boletín", "INF1.TBN", "TBN");
    informe("Otro", "INF3.TBN", "TBN");
    QStringList ficheros = {"INF1.TBN", "INF3.TBN"};
    for (const QString& n : ficheros) escribir(n);
    disenador.respuesta = [&](const QString&) {
      ResultadoInforme r;
      for (const auto& [que, nombre] : c.pasos) {
        // A step with no name, as in Nuevo, carries an empty path; joining "" to the program
        // folder would give the folder itself instead.
        r.Pasos.append({que, *nombre ? modelo(nombre) : QString()});
        if (que == P::Guardado) {
          escribir(nombre);
          // Every file saved in this case joins the two initial ones, and all of them must still
          // exist at the end, even those no row names any longer, such as INF2 after a second save
          // as INF4.
          ficheros << nombre;
        }
      }
      return r;
    };
    sink->messages.clear();
    auto f = lista("TBN");
    if (QLatin1String(c.accion) == "editar")
      f->EditBtn->click();
    else
      f->NuevoBtn->click();
    // The recorded calls are not cleared between cases, so only the last one belongs to this case.
    EXPECT_EQ(disenador.llamadas.last().accion, c.accion);
    EXPECT_EQ(archivos(), c.filas);
    for (const QString& n : ficheros) EXPECT_TRUE(existe(n)) << n.toStdString();
    EXPECT_EQ(sink->messages.size(), c.avisos);
  }
}

TEST_F(TListaInformesFormTest, EditThatEndsOnTheSameFileOrOnANewModelNeverSavedChangesNothing) {
  informe("Boletín", "INF1.TBN", "TBN");
  escribir("INF1.TBN");
  // Two ways out without a save: the window closes on the file it was given, or on a model that
  // has no file yet, which comes back as an empty path. Neither may clear ARCHIVO or touch the
  // file.
  for (const QString& salida : {modelo("INF1.TBN"), QString()}) {
    disenador.respuesta = [&](const QString&) { return ResultadoInforme{salida, {}}; };
    auto f = lista("TBN");
    f->EditBtn->click();
    EXPECT_EQ(archivos(), QStringList{"INF1.TBN"});
    EXPECT_TRUE(existe("INF1.TBN"));
  }
}

// The real designer window behind the list, on the row of A: saved as B, then C (listed on its
// own row) opened, then closed. No file goes, the row follows the model to B, and C keeps its
// row: every file the window wrote is listed once.
TEST_F(TListaInformesFormTest, SaveAsThenOpenAnotherThenCloseDeletesNothingAndListsWhatWasSaved) {
  informe("Etiqueta sobres", "A.TEA", "TEA");
  informe("Etiqueta carnés", "C.TEA", "TEA");
  for (const char* n : {"A.TEA", "C.TEA"})
    ASSERT_TRUE(tav::report::writeTemplate(TQRInform::ModeloVacio(kEtiquetaAlumnos), modelo(n)));
  ProveedorNulo proveedor;
  // The answers to the file name question, in the order they are asked: B for the save, then C for
  // the load. takeFirst() uses them up, so the empty list checked after the click proves that both
  // questions were asked.
  QStringList respuestas{modelo("B.TEA"), modelo("C.TEA")};
  TListaInformesForm f(
      p, [&](const QString& fichero, int tipo, const QString& accion, QWidget* padre) {
        EXPECT_EQ(accion, "editar");
        TQRInform v(p, tipo, proveedor, padre);
        v.PedirNombreFichero = [&](bool) { return respuestas.takeFirst(); };
        // Editar blocks until the window closes, so the steps are queued before it and run in its
        // event loop. With `v` as the context object, the timer cannot fire once the window is
        // gone.
        QTimer::singleShot(0, &v, [&] {
          EXPECT_TRUE(v.SaveAsMIClick());
          v.LoadSpeedButtonClick();
          v.close();
        });
        return v.Editar(fichero);
      });
  f.setProperty("TipoInforme", "TEA");
  f.FormActivate();
  // The steps must start from the row of A, so the list is placed on it instead of relying on the
  // row it opens at.
  ASSERT_TRUE(f.Informes->locate("TITULO", "Etiqueta sobres"));
  f.EditBtn->click();
  EXPECT_TRUE(respuestas.isEmpty());
  for (const char* n : {"A.TEA", "B.TEA", "C.TEA"}) EXPECT_TRUE(existe(n)) << n;
  QStringList filas;
  for (const auto& r : rows(QStringLiteral("INFORMES")))
    filas << r.value("TITULO").toString() + "=" + r.value("ARCHIVO").toString();
  // The row of A keeps its title and now names B, since the save carried no new title for it; C
  // was only opened, so its row is as before.
  EXPECT_EQ(filas, QStringList({"Etiqueta sobres=B.TEA", "Etiqueta carnés=C.TEA"}));
}

TEST_F(TListaInformesFormTest, DeleteAsksFirstAndTakesTheRowAndItsFileOnlyOnOk) {
  informe("Boletín", "INF1.TBN", "TBN");
  escribir("INF1.TBN");
  auto f = lista("TBN");

  // Each message box takes the next queued answer. The messages themselves pile up in the sink, so
  // the count goes from 1 here to 2 after the second click.
  sink->answers << Button::Cancel;
  f->BorrarBtn->click();
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_EQ(sink->messages[0].text, "¿Seguro que quiere borrar este modelo de informe?");
  EXPECT_EQ(sink->messages[0].caption, "Atención");
  EXPECT_EQ(sink->messages[0].buttons, Button::Ok | Button::Cancel);
  EXPECT_EQ(archivos(), QStringList{"INF1.TBN"});
  EXPECT_TRUE(existe("INF1.TBN"));

  sink->answers << Button::Ok;
  f->BorrarBtn->click();
  EXPECT_TRUE(archivos().isEmpty());
  EXPECT_FALSE(existe("INF1.TBN"));
  EXPECT_EQ(sink->messages.size(), 2);  // the question only: nothing failed
}

TEST_F(TListaInformesFormTest, DeleteKeepsAFileThatAnotherRowStillListsAndSaysWhenAFileStays) {
  informe("Boletín", "INF1.TBN", "TBN");
  informe("Copia", "INF1.TBN", "TBN");
  escribir("INF1.TBN");
  {
    // The inner block destroys this list before the table is created again for the second half.
    auto f = lista("TBN");
    sink->answers << Button::Ok;
    f->BorrarBtn->click();
    // Two rows named the same file: one is gone, the other still needs it, so the file has to
    // stay.
    EXPECT_EQ(archivos(), QStringList{"INF1.TBN"});
    EXPECT_TRUE(existe("INF1.TBN"));
  }

  // A file that cannot go (here a folder of that name) is reported after its row is gone.
  create(QStringLiteral("INFORMES"));
  informe("Boletín", "INF2.TBN", "TBN");
  // Deleting a file does not remove a folder, so this makes the deletion fail without depending on
  // file permissions.
  QDir().mkpath(modelo("INF2.TBN"));
  auto g = lista("TBN");
  sink->messages.clear();
  sink->answers << Button::Ok;
  g->BorrarBtn->click();
  EXPECT_TRUE(archivos().isEmpty());
  // The first message is the question and the second the report, which must name what stayed
  // behind. The row is gone all the same: the failure does not bring it back.
  ASSERT_EQ(sink->messages.size(), 2);
  EXPECT_TRUE(sink->messages[1].text.contains("INF2.TBN")) << sink->messages[1].text.toStdString();
}

TEST_F(TListaInformesFormTest, AReadOnlyUserOnlyPreviewsAndPrints) {
  informe("Boletín", "INF1.TBN", "TBN");
  escribir("INF1.TBN");
  auto f = lista("TBN", tav::common::AccesoLectura);
  for (QPushButton* b : {f->EditBtn, f->NuevoBtn, f->BorrarBtn}) EXPECT_TRUE(b->isHidden());
  EXPECT_FALSE(f->PrevlBtn->isHidden());
  // Hiding the buttons is not enough, so the handlers are called directly: each must refuse by
  // itself, before it calls the designer or asks whether to delete.
  f->NuevoClick();
  f->EditarClick();
  f->BorrarClick();
  EXPECT_TRUE(disenador.llamadas.isEmpty());
  EXPECT_TRUE(sink->messages.isEmpty());
  EXPECT_EQ(archivos(), QStringList{"INF1.TBN"});
  f->ImprimitBtn->click();
  EXPECT_EQ(disenador.llamadas.size(), 1);

  // The same when the window was made read-only by the form below it.
  auto g = lista("TBN");
  // This list was opened with full access. The restriction set on it from outside takes hold when
  // FormActivate runs again, so the access level must be read at each activation and not just at
  // the first.
  tav::common::SoloLectura(tav::common::AccesoLectura, g.get());
  g->FormActivate();
  EXPECT_TRUE(g->NuevoBtn->isHidden());
}

}  // namespace
