// "Categorías, Especialidades y Cargos": three code tables, one navigator, the code check and
// the three printed lists.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "BuildFolders.h"
#include "InformeTestSupport.h"
#include "ServiciosGrabados.h"
#include "UiTestSupport.h"
#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "common/TableSchema.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "setup/TCargosForm.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/MessageBox.h"

using namespace tav::common;
using namespace tav::setup;

namespace {

using tav::data::DatasetState;

// Tests a form that edits three code tables, one per page, with a single navigator and one set of
// buttons serving whichever page is open. SetUp builds a small installation in a temporary folder.
// The tests act on the form or its datasets and then use codigos() to reread the .DBF files
// outside the form, which separates what was saved from what was merely typed. Print requests are
// collected in servicios rather than checked on paper.
class PersonalCargosTest : public ::testing::Test {
 protected:
  PersonalCargosTest() : ctx(tav::core::InstallRoot(raiz.path())) {}

  void SetUp() override {
    // The application object has to exist before any widget is created.
    uitest::ensureApplication();
    sink = std::make_unique<tav::ui::MessageSink>();
    ctx.PathDatos = raiz.filePath("c/TAV/C2026");
    ctx.PathTerminal = raiz.filePath("c/TAV32P-puesto");
    // Ends in a slash because file names are appended to it directly; PathDatos has none and gets
    // one at each use.
    ctx.PathPrograma = raiz.filePath("programa") + "/";
    for (const QString& d : {ctx.PathDatos, ctx.PathTerminal, ctx.PathPrograma}) QDir().mkpath(d);
    const QString construido = tavtest::binaryDir() + "/programa/";
    for (const QString& f : QDir(construido).entryList({"*.TLD"}, QDir::Files))
      QFile::copy(construido + f, ctx.PathPrograma + f);
    ctx.ApuntarBases();
    const auto tablas = tav::common::loadTableSchemas();
    // Tables are created from the program's own schema. Each name must be a data-folder table
    // there, since the result is dereferenced at once.
    for (const char* t : {"CATEGOR", "ESPECIAL", "CARGOS", "CENTRO"})
      tav::dbf::Table::create(
          ctx.PathDatos + "/" + t + ".DBF",
          tav::common::findTable(tablas, t, tav::common::FolderKind::Data)->def);
    fila("CENTRO", "NOMBRE", "IES Castillo de Peñafiel", {});
    fila("CATEGOR", "CATEGORIA", "CATEDRÁTICO", "CAT");
    fila("CATEGOR", "CATEGORIA", "PROFESOR DE SECUNDARIA", "PES");
    fila("ESPECIAL", "ESPECIALID", "MATEMÁTICAS", "MAT");
    for (const auto& [codigo, cargo] :
         {std::pair{"DIRE", "DIRECTOR/A"}, std::pair{"JEST", "JEFE/A DE ESTUDIOS"},
          std::pair{"SECR", "SECRETARIO/A"}, std::pair{"TUTO", "TUTOR/A"}})
      fila("CARGOS", "CARGO", cargo, codigo);
  }

  // Appends one record straight to the file. An empty codigo leaves CODIGO untouched, as CENTRO
  // needs, being filled through NOMBRE alone.
  void fila(const QString& tabla, const QString& campo, const QString& valor,
            const QString& codigo) {
    auto t = tav::dbf::Table::open(ctx.PathDatos + "/" + tabla + ".DBF");
    auto r = t->blank();
    r.setValue(campo, valor);
    if (!codigo.isEmpty()) r.setValue("CODIGO", codigo);
    t->append(r);
  }

  // The codes of a table as stored, in record order.
  QStringList codigos(const QString& tabla) const {
    QStringList c;
    auto t =
        tav::dbf::Table::open(ctx.PathDatos + "/" + tabla + ".DBF", {tav::dbf::OpenMode::ReadOnly});
    // Record numbers start at 1, and the count of a DBF includes records marked as deleted, so
    // those are skipped by their flag.
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n)
      if (!t->read(n).isDeleted()) c << t->read(n).value("CODIGO").toString().trimmed();
    return c;
  }

  // The message a code typed into a new row of the page gets; empty when it is taken.
  QString teclea(TCargosForm& f, int pagina, const QString& codigo) {
    // Appends only when the table is browsing, so a call made while a row is open types into that
    // row. The row stays open on return, and the caller has to cancel or save it. Exceptions other
    // than ValidationError are let through and fail the test.
    tav::data::TableDataset* t = f.TablaDe(pagina);
    if (t->state() == DatasetState::Browse) t->append();
    try {
      t->field("CODIGO")->setValue(codigo);
    } catch (const tav::data::ValidationError& e) {
      return e.message();
    }
    return {};
  }

  // Declaration order matters: ctx is built from the path of raiz, and servicios from ctx.
  // Destruction runs the other way, so the folder is removed after everything that refers to it is
  // gone.
  QTemporaryDir raiz;
  ContextoPrincipal ctx;
  tavtest::ServiciosGrabados& servicios = tavtest::ServiciosGrabados::en(ctx);
  std::unique_ptr<tav::ui::MessageSink> sink;
};

TEST_F(PersonalCargosTest, OpensOnPostsWithTheNavigatorAlreadyOnThem) {
  TCargosForm f(ctx);
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Categorías, Especialidades y Cargos"));
  EXPECT_EQ(f.Paginas->currentIndex(), int(TCargosForm::PaginaCargos));
  EXPECT_EQ(f.Paginas->tabText(0), QStringLiteral("Categorías"));
  EXPECT_EQ(f.Paginas->tabText(1), QStringLiteral("Especialidades"));
  EXPECT_EQ(f.Paginas->tabText(2), QStringLiteral("Cargos"));
  // Fatal on failure, because the clicks below are meant to move Cargos.
  ASSERT_EQ(f.Navegador->dataset(), f.Cargos);
  // Rows in code order: DIRE, JEST, SECR, TUTO.
  f.Navegador->click(tav::ui::NavButton::Next);
  EXPECT_EQ(f.Cargos->field("CODIGO")->asString().trimmed(), QStringLiteral("JEST"));
  // From JEST, a page forward lands on the last row, TUTO.
  f.Navegador->click(tav::ui::NavButton::ForwardPage);
  EXPECT_EQ(f.Cargos->field("CODIGO")->asString().trimmed(), QStringLiteral("TUTO"));
  f.Paginas->setCurrentIndex(TCargosForm::PaginaCategorias);
  EXPECT_EQ(f.Navegador->dataset(), f.Categor);
  f.Navegador->click(tav::ui::NavButton::Last);
  EXPECT_EQ(f.Categor->field("CODIGO")->asString().trimmed(), QStringLiteral("PES"));
  // Changing page hands the navigator to another table but leaves Cargos on its row.
  EXPECT_EQ(f.Cargos->field("CODIGO")->asString().trimmed(), QStringLiteral("TUTO"));
  f.show();
  uitest::waitFor([&] { return f.isVisible(); });
  f.Paginas->setCurrentIndex(TCargosForm::PaginaCargos);
  uitest::saveScreenshot(&f, "TCargosForm");
}

TEST_F(PersonalCargosTest, CodesGoThroughTheSharedCheckWithEachTablesMessage) {
  TCargosForm f(ctx);
  struct Caso {
    int pagina;
    const char* codigo;
    const char* mensaje;  // "" accepted
  } casos[] = {
      {TCargosForm::PaginaCargos, "DIRE", "YA EXISTE OTRO CARGO CON IGUAL CÓDIGO"},
      {TCargosForm::PaginaCargos, "DIREC", ""},
      {TCargosForm::PaginaCategorias, "CAT", "YA EXISTE OTRA CATEGORÍA ACADÉMICA CON IGUAL CÓDIGO"},
      {TCargosForm::PaginaCategorias, "cat", "CARÁCTER NO VÁLIDO EN EL CÓDIGO   (c)"},
      {TCargosForm::PaginaCategorias, "CAt", "CARÁCTER NO VÁLIDO EN EL CÓDIGO   (t)"},
      {TCargosForm::PaginaEspecialidades, "MAT",
       "YA EXISTE OTRA ESPECIALIDAD ACADÉMICA CON IGUAL CÓDIGO"},
      {TCargosForm::PaginaEspecialidades, "MA T", "CARÁCTER NO VÁLIDO EN EL CÓDIGO   ( )"},
      {TCargosForm::PaginaEspecialidades, "_&$%", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    EXPECT_EQ(teclea(f, c.pagina, QString::fromUtf8(c.codigo)), QString::fromUtf8(c.mensaje));
    // Drops the row, accepted or not, so that the next case on the same page starts from a new
    // one.
    f.TablaDe(c.pagina)->cancel();
  }
  // A row typed but not saved is not a duplicate of itself through the look-up; once saved, it is.
  f.Paginas->setCurrentIndex(TCargosForm::PaginaCargos);
  EXPECT_EQ(teclea(f, TCargosForm::PaginaCargos, "ORIE"), QString());
  f.Cargos->field("CARGO")->setValue("ORIENTADOR/A");
  f.GuardarClick();
  EXPECT_EQ(f.Cargos->state(), DatasetState::Browse);
  // Saving put the table back in browse, so teclea opens a second row here and the look-up finds
  // the first ORIE.
  EXPECT_EQ(teclea(f, TCargosForm::PaginaCargos, "ORIE"),
            QStringLiteral("YA EXISTE OTRO CARGO CON IGUAL CÓDIGO"));
  f.Cargos->cancel();
  EXPECT_TRUE(codigos("CARGOS").contains("ORIE"));
}

TEST_F(PersonalCargosTest, GuardarPostsAndClosesCancelarDiscardsAndTheAssistantKeepsItOpen) {
  {
    // Created on the heap so that the form can be destroyed before the file is read again.
    auto* f = new TCargosForm(ctx);
    f->Paginas->setCurrentIndex(TCargosForm::PaginaEspecialidades);
    f->Especial->append();
    f->Especial->field("CODIGO")->setValue("LEN");
    f->Especial->field("ESPECIALID")->setValue("LENGUA");
    // Shown first, as otherwise the check that it is no longer visible would pass without the
    // button doing anything.
    f->show();
    f->BotonGuardar->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_FALSE(f->isVisible());
    delete f;
    EXPECT_TRUE(codigos("ESPECIAL").contains("LEN"));
  }
  {
    auto* f = new TCargosForm(ctx);
    f->Cargos->append();
    f->Cargos->field("CODIGO")->setValue("COOR");
    f->show();
    // The row is still being edited when Cancelar is pressed; it must be discarded and the form
    // closed.
    f->BotonCancelar->click();
    EXPECT_FALSE(f->isVisible());
    delete f;
    EXPECT_FALSE(codigos("CARGOS").contains("COOR"));
  }
  {
    // A change never saved is dropped when the form goes away.
    auto* f = new TCargosForm(ctx);
    f->Cargos->append();
    f->Cargos->field("CODIGO")->setValue("COOR");
    f->Cargos->field("CARGO")->setValue("COORDINADOR/A");
    // No button is pressed: destroying the form with an open row must not save it.
    delete f;
    EXPECT_FALSE(codigos("CARGOS").contains("COOR"));
  }
  {
    TCargosForm f(ctx);
    f.Paginas->setCurrentIndex(TCargosForm::PaginaCategorias);
    // Starts from another page so that the move back to Cargos can be seen. In this mode Guardar
    // still saves, but neither button closes the form.
    f.PrepararParaAsistente();
    EXPECT_EQ(f.Paginas->currentIndex(), int(TCargosForm::PaginaCargos));
    // A child of a hidden window reports itself as not visible, so the check on BotonSalir means
    // something only after show().
    f.show();
    EXPECT_FALSE(f.BotonSalir->isVisible());
    f.Cargos->append();
    f.Cargos->field("CODIGO")->setValue("COOR");
    f.Cargos->field("CARGO")->setValue("COORDINADOR/A");
    f.BotonGuardar->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(codigos("CARGOS").contains("COOR"));
    f.BotonCancelar->click();
    EXPECT_TRUE(f.isVisible());
  }
}

TEST_F(PersonalCargosTest, ReadOnlyLevelRefusesChanges) {
  TCargosForm f(ctx);
  // Applied once to the form, it must reach the tables of all three pages.
  SoloLectura(AccesoLectura, &f);
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    // Any exception will do; the test does not fix its type.
    EXPECT_ANY_THROW(f.TablaDe(p)->append());
  }
  // The four posts from SetUp, and nothing more.
  EXPECT_EQ(codigos("CARGOS").size(), 4);
}

TEST_F(PersonalCargosTest, EachPagePrintsItsOwnListInCodeOrder) {
  TCargosForm f(ctx);
  // A reference to the live list, so each click in the loop shows up in it without fetching it
  // again.
  const QStringList& lanzadas = servicios.informes;
  struct Caso {
    int pagina;
    const char* titulo;
    QStringList filas;
  } casos[] = {
      {TCargosForm::PaginaCategorias,
       "Categorías Académicas",
       {"Código", "Categoría", "CAT", "CATEDRÁTICO", "PES", "PROFESOR DE SECUNDARIA",
        "Total de categorías: 2"}},
      {TCargosForm::PaginaEspecialidades,
       "Especialidades Académicas",
       {"Código", "Especialidad", "MAT", "MATEMÁTICAS", "Total de especialidades: 1"}},
      {TCargosForm::PaginaCargos,
       "Cargos",
       {"Código", "Denominación", "DIRE", "DIRECTOR/A", "JEST", "JEFE/A DE ESTUDIOS", "SECR",
        "SECRETARIO/A", "TUTO", "TUTOR/A", "Total de cargos: 4"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.titulo);
    f.Paginas->setCurrentIndex(c.pagina);
    f.BotonImprimir->click();
    // Fatal on failure, because last() needs a list that is not empty.
    ASSERT_FALSE(lanzadas.isEmpty());
    const QString plantilla = lanzadas.last();
    // The button must ask for the template that PlantillaDe gives for the open page; that same
    // template is then rendered to check its contents.
    EXPECT_EQ(plantilla, TCargosForm::PlantillaDe(c.pagina));
    const auto doc = GeneraInforme(ctx, ctx.PathPrograma + plantilla);
    QDir().mkpath(tavtest::binaryDir() + "/screenshots");
    tav::report::renderPageImage(doc, 0, 90)
        .save(tavtest::binaryDir() + QStringLiteral("/screenshots/%1.png").arg(plantilla));
    // Heading, rows and footer must appear in this order: centre, date, title, the page's own rows
    // by code with their total, then the page number.
    QStringList esperado = {"IES Castillo de Peñafiel",
                            "Fecha: " + QDate::currentDate().toString("dd/MM/yyyy"),
                            QString::fromUtf8(c.titulo)};
    esperado << c.filas << "Página 1 de 1";
    EXPECT_TRUE(informetest::enOrden(informetest::textoPdf(doc), esperado));
  }
  // One template per click, in the order of the cases: categories, specialities, posts. Rendering
  // the reports directly adds nothing to the list.
  EXPECT_EQ(lanzadas, (QStringList{"Cargos_1.TLD", "Cargos_2.TLD", "Cargos_3.TLD"}));
}

}  // namespace
