/*
 * Tests the inventory article form and what is reached from it: families, acquisitions, transfers,
 * search, printed sheets and pictures. Each test seeds tables through a fixture, acts through the
 * form's datasets and buttons, and then mostly reads the tables and folders again instead of
 * relying on what the form shows. Answers to questions are queued in sink->answers and chosen
 * files in servicios.ficheros before the click that needs them; modal dialogs are worked from a
 * timer set beforehand. The second fixture builds on the first one's tables and adds picture
 * files.
 */
#include "BuildFolders.h"
#include "services/TInventarioArticulosForm.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/Listados.h"
#include "common/Accesos.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "common/TrabajoPendiente.h"
#include "core/PlainFolder.h"
#include "services/Services.h"
#include "services/TFamiliasInventarioForm.h"
#include "services/TInventarioAltasForm.h"
#include "services/TInventarioTraspasos2Form.h"
#include "ui/LocateDialog.h"
#include <QComboBox>
#include "services/VisorGrafico.h"
#include "UiTestSupport.h"
#include "ui/MessageBox.h"

using namespace tav::services;
using tav::ui::Button;
using formtest::rechazo;

namespace {

// Seeds MESA with stock and history, 4 units in room A under department X, and SILLA with neither.
// The tests lean on that contrast: renaming or deleting MESA has rows to carry along, while SILLA
// is the other article whose code and description are already taken.
class InventarioArticulosForm : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t :
         {"LOCALES", "INVENTEX", "INVENTAB", "ARTICULO", "DPTOS", "ART_FAM", "ART_SFAM"})
      create(QString::fromLatin1(t));
    row(QStringLiteral("LOCALES"), {{"CODLOCAL", "A"}, {"DESLOCAL", "AULA A"}});
    row(QStringLiteral("DPTOS"), {{"CODIGO", "X"}, {"DPTO", "EQUIS"}});
    row(QStringLiteral("ARTICULO"), {{"CODIGO", "MESA"}, {"DESCRIPCIO", "MESA ALUMNO"}});
    row(QStringLiteral("ARTICULO"), {{"CODIGO", "SILLA"}, {"DESCRIPCIO", "SILLA ALUMNO"}});
    row(QStringLiteral("INVENTEX"),
        {{"CODARTICUL", "MESA"}, {"CODLOCAL", "A"}, {"DEPART", "X"}, {"NUMARTICUL", 4}});
    row(QStringLiteral("INVENTAB"), {{"CODARTAB", "MESA"}, {"NUMAB", 4}});
  }
  // "code:units" of each row of a table, sorted.
  QStringList filas(const char* tabla, const char* codigo, const char* unidades) {
    QStringList out;
    for (const auto& r : rows(QString::fromLatin1(tabla)))
      out << r[codigo].toString().trimmed() + u':' + QString::number(r[unidades].toInt());
    out.sort();
    return out;
  }
  // Codes as they stand in the table and not in the form's dataset, so an article still being
  // entered does not appear here until it has been saved.
  QStringList articulos() {
    QStringList out;
    for (const auto& r : rows(QStringLiteral("ARTICULO"))) out << r["CODIGO"].toString().trimmed();
    out.sort();
    return out;
  }
  // Goes through the form's dataset, so the checks tied to a field run at once and a refused value
  // throws from here. The dataset must already be appending or editing.
  static void pon(TInventarioArticulosForm& f, const char* campo, const QVariant& valor) {
    f.Articulos->field(QString::fromLatin1(campo))->setValue(valor);
  }
};

// The history row takes the units typed, except when REG_INDIV is set, which records 1 whatever
// was typed: 12 gives 12, but 7 gives 1. With 0 units the save is refused. A new article gets no
// INVENTEX row in any of the cases, so MESA:4 is still the whole stock at the end.
TEST_F(InventarioArticulosForm, UnArticuloNuevoApuntaSuAdquisicionSinExistencias) {
  const struct {
    bool individual;
    int unidades;
    const char* rechazo;
    int historia;  // units of the history row written, 0 for none
  } casos[] = {{false, 12, "", 12}, {true, 7, "", 1},
               {false, 0, "Debe indicar el nº de unidades adquiridas", 0}};
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.unidades);
    TInventarioArticulosForm f(p);
    // The rounds share the same tables, so each takes its own code, N1 to N3; a repeated one would
    // be refused as a duplicate.
    const QString codigo = QStringLiteral("N") + QString::number(++n);
    f.Articulos->append();
    // The units box belongs to the entry of a new article: it appears with the append, starting at
    // 1, and is hidden again once the article is saved.
    EXPECT_FALSE(f.Unidades->isHidden());
    EXPECT_EQ(f.Unidades->value(), 1);
    pon(f, "CODIGO", codigo);
    pon(f, "DESCRIPCIO", QStringLiteral("NUEVO ") + codigo);
    pon(f, "FECHA", QDate(2026, 10, 5));
    pon(f, "REG_INDIV", c.individual);
    f.Unidades->setValue(c.unidades);
    // rechazo gives back the message a call was refused with, or an empty string when the call
    // went through, so one comparison covers both outcomes.
    EXPECT_EQ(rechazo([&] { f.GuardarClick(); }), QString::fromUtf8(c.rechazo));
    // A refusal for lack of units must come before the article row is written, or an article
    // without history would be left in the table.
    if (c.historia == 0) {
      EXPECT_FALSE(articulos().contains(codigo));
      continue;
    }
    EXPECT_TRUE(f.Unidades->isHidden());
    EXPECT_TRUE(articulos().contains(codigo));
    // The checks sit inside a search, so a missing row would run none of them and pass; this flag
    // turns that into a failure.
    bool hallada = false;
    for (const auto& r : rows(QStringLiteral("INVENTAB")))
      if (r["CODARTAB"].toString().trimmed() == codigo) {
        hallada = true;
        EXPECT_EQ(r["NUMAB"].toInt(), c.historia);
        EXPECT_EQ(r["FECHAAB"].toDate(), QDate(2026, 10, 5));
        EXPECT_EQ(r["OBSAB"].toString().trimmed(), QString::fromUtf8("nueva adquisición"));
      }
    EXPECT_TRUE(hallada);
  }
  EXPECT_EQ(filas("INVENTEX", "CODARTICUL", "NUMARTICUL"), QStringList{"MESA:4"});
}

// Each round arms a kill, forks, and lets the child save and die; the parent then plays the next
// start over the same files. Parent and child share the files but not the memory, so what the
// child had in its form is lost just as it would be on a real workstation.
TEST_F(InventarioArticulosForm, UnArticuloNuevoCortadoAntesDeSuHistoriaLaTieneTrasArrancar) {
  registrarFormularios(p.Formularios);
  // The workstation killed right before the article row is written, and right after it, before
  // its history row.
  const struct {
    const char* codigo;
    bool trasLaFila;
  } casos[] = {{"N1", false}, {"N2", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    TInventarioArticulosForm f(p);
    f.Articulos->append();
    pon(f, "CODIGO", c.codigo);
    pon(f, "DESCRIPCIO", QStringLiteral("NUEVO ") + c.codigo);
    pon(f, "FECHA", QDate(2026, 10, 5));
    f.Unidades->setValue(5);
    // SIGKILL cannot be caught, so no destructor or handler of the child tidies up and what
    // remains is what had reached the files. In the case before the row, the form's own
    // beforeWrite is kept and run first, so that the save is cut with its preparation already
    // done.
    if (c.trasLaFila)
      f.Articulos->afterPost = [](tav::data::TableDataset&) { ::raise(SIGKILL); };
    else
      f.Articulos->beforeWrite = [antes = f.Articulos->beforeWrite](tav::data::TableDataset& t) {
        if (antes) antes(t);
        ::raise(SIGKILL);
      };
    const pid_t hijo = ::fork();
    // The child must not return into the test runner. If the kill did not fire, _exit ends it
    // normally and the WIFSIGNALED check fails in the parent.
    if (hijo == 0) {
      f.GuardarClick();
      ::_exit(0);
    }
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    ASSERT_TRUE(WIFSIGNALED(estado));
    // The save ran in the child, so the parent's dataset is still in its append; it is dropped so
    // that nothing of it can reach the table during the recovery.
    f.Articulos->cancel();

    // The next start: the article is there with its history row, or neither is.
    EXPECT_TRUE(tav::common::CompletaTrabajosPendientes(p).isEmpty());
    EXPECT_EQ(articulos().contains(c.codigo), c.trasLaFila);
    QStringList historia;
    for (const auto& r : rows(QStringLiteral("INVENTAB")))
      if (r["CODARTAB"].toString().trimmed() == c.codigo)
        historia << QStringLiteral("%1 %2 %3")
                        .arg(r["NUMAB"].toInt())
                        .arg(r["FECHAAB"].toDate().toString(QStringLiteral("dd/MM/yyyy")),
                             r["OBSAB"].toString().trimmed());
    EXPECT_EQ(historia, c.trasLaFila ? QStringList{"5 05/10/2026 nueva adquisición"}
                                     : QStringList{});
  }
  // Neither round may leave a job behind as abandoned, not even the one cut before its article was
  // written.
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
}

// Changing tab with an unsaved article saves it with no click on the save button. The history
// count of 1 shows that the acquisition was recorded along the way, not just the article row.
TEST_F(InventarioArticulosForm, PasarDePestanaGuardaElArticulo) {
  TInventarioArticulosForm f(p);
  f.Articulos->append();
  pon(f, "CODIGO", QStringLiteral("PAP"));
  pon(f, "DESCRIPCIO", QStringLiteral("PAPELERA"));
  f.Unidades->setValue(3);
  f.Pestanas->setCurrentIndex(1);
  EXPECT_FALSE(f.Articulos->isEditing());
  EXPECT_TRUE(articulos().contains("PAP"));
  EXPECT_EQ(f.Historia->recordCount(), 1);
}

// Duplicates are looked for as the field is set, before any save, and the article's own row has to
// be left out of the search: MESA typed over MESA passes, SILLA does not. A refused value does not
// stay in the record either, since the save at the end still writes MESA.
TEST_F(InventarioArticulosForm, SuPropioCodigoYDescripcionSeAceptanLosDeOtroNo) {
  TInventarioArticulosForm f(p);
  ASSERT_TRUE(f.Articulos->locate(QStringLiteral("CODIGO"), QStringLiteral("MESA")));
  f.Articulos->edit();
  EXPECT_EQ(rechazo([&] { pon(f, "CODIGO", QStringLiteral("MESA")); }), QString());
  EXPECT_EQ(rechazo([&] { pon(f, "DESCRIPCIO", QStringLiteral("MESA ALUMNO")); }), QString());
  EXPECT_EQ(rechazo([&] { pon(f, "CODIGO", QStringLiteral("SILLA")); }),
            QString::fromUtf8("YA EXISTE OTRO ARTÍCULO CON IGUAL CÓDIGO"));
  EXPECT_EQ(rechazo([&] { pon(f, "DESCRIPCIO", QStringLiteral("SILLA ALUMNO")); }),
            QString::fromUtf8("YA EXISTE OTRO ARTÍCULO CON IGUAL DESCRIPCIÓN"));
  f.GuardarClick();
  EXPECT_EQ(articulos(), (QStringList{"MESA", "SILLA"}));
}

// A changed code brings a warning as soon as it is set and a question on saving. Cancel refuses
// the save and writes nothing, but the edit stays open with the new code, which is why the second
// save, answered with Ok, can go through without typing it again.
TEST_F(InventarioArticulosForm, UnCodigoNuevoSeLlevaSusExistenciasYSuHistoria) {
  TInventarioArticulosForm f(p);
  ASSERT_TRUE(f.Articulos->locate(QStringLiteral("CODIGO"), QStringLiteral("MESA")));
  f.Articulos->edit();
  pon(f, "CODIGO", QStringLiteral("MESB"));
  EXPECT_TRUE(messages().last().startsWith(QString::fromUtf8("¡ATENCIÓN!: HA CAMBIADO")));
  sink->answers = {Button::Cancel};
  EXPECT_EQ(rechazo([&] { f.GuardarClick(); }), QString::fromUtf8("Cambio de código anulado"));
  EXPECT_EQ(articulos(), (QStringList{"MESA", "SILLA"}));

  sink->answers = {Button::Ok};
  EXPECT_EQ(rechazo([&] { f.GuardarClick(); }), QString());
  EXPECT_EQ(articulos(), (QStringList{"MESB", "SILLA"}));
  // Both tables refer to the article by its code, so they must change together with it; a row left
  // under MESA would belong to no article.
  EXPECT_EQ(filas("INVENTEX", "CODARTICUL", "NUMARTICUL"), QStringList{"MESB:4"});
  EXPECT_EQ(filas("INVENTAB", "CODARTAB", "NUMAB"), QStringList{"MESB:4"});
  // The form stays on the article, whose rows the grids still show.
  EXPECT_EQ(f.Articulos->field(QStringLiteral("CODIGO"))->asString().trimmed(), "MESB");
  EXPECT_EQ(f.Existencias->recordCount(), 1);
  EXPECT_EQ(f.Historia->recordCount(), 1);
}

// An article with stock or history is deleted only after a question that mentions them. "No"
// leaves the three tables as they were; "Yes" removes the article along with its rows in INVENTEX
// and INVENTAB, which would otherwise refer to a code that is gone.
TEST_F(InventarioArticulosForm, BorrarUnArticuloConExistenciasPreguntaYSeLasLleva) {
  TInventarioArticulosForm f(p);
  ASSERT_TRUE(f.Articulos->locate(QStringLiteral("CODIGO"), QStringLiteral("MESA")));
  sink->answers = {Button::No};
  f.BotonBorrar->click();
  EXPECT_TRUE(messages().last().contains(QStringLiteral("existencias o altas y bajas")));
  EXPECT_EQ(articulos(), (QStringList{"MESA", "SILLA"}));
  EXPECT_EQ(filas("INVENTEX", "CODARTICUL", "NUMARTICUL"), QStringList{"MESA:4"});

  // Located again, so that the second deletion acts on MESA wherever the refused one left the
  // dataset.
  ASSERT_TRUE(f.Articulos->locate(QStringLiteral("CODIGO"), QStringLiteral("MESA")));
  sink->answers = {Button::Yes};
  f.BotonBorrar->click();
  EXPECT_EQ(articulos(), QStringList{"SILLA"});
  EXPECT_TRUE(rows(QStringLiteral("INVENTEX")).isEmpty());
  EXPECT_TRUE(rows(QStringLiteral("INVENTAB")).isEmpty());
}

TEST_F(InventarioArticulosForm, QuienSoloConsultaNoBorraNiMueveUnidades) {
  for (int nivel : {0, 2}) {
    SCOPED_TRACE(nivel);
    TInventarioArticulosForm f(p);
    tav::common::SoloLectura(nivel, &f);
    // isVisible is false for any widget whose window is not shown, so without this the buttons
    // would look hidden at level 0 too.
    f.show();
    for (auto* b : {f.BotonBorrar, f.BotonAltas, f.BotonBajas})
      EXPECT_EQ(b->isVisible(), nivel == 0) << b->objectName().toStdString();
  }
}

TEST_F(InventarioArticulosForm, LasAltasAbiertasDesdeElArticuloCambianSusExistencias) {
  TInventarioArticulosForm f(p);
  ASSERT_TRUE(f.Articulos->locate(QStringLiteral("CODIGO"), QStringLiteral("MESA")));
  QString abierta;
  // The click below does not return until the modal dialog is closed, so the dialog is worked from
  // a timer queued beforehand, which fires inside the dialog's own event loop. If another window
  // or none is active the lambda just returns; abierta then stays empty and the check after the
  // click fails.
  QTimer::singleShot(0, [&] {
    auto* altas = qobject_cast<TInventarioAltasForm*>(QApplication::activeModalWidget());
    if (!altas) return;
    abierta = altas->Codigo->text();
    altas->Unidades->setValue(3);
    altas->AnadirReparto();
    altas->CambiarUnidades(0, 3);
    altas->CambiarLocal(0, QStringLiteral("A"));
    altas->CambiarDepart(0, QStringLiteral("X"));
    altas->GuardarClick();
    altas->close();
  });
  f.BotonAltas->click();
  EXPECT_EQ(abierta.trimmed(), QStringLiteral("MESA"));
  // The 3 units join the 4 of the same room and department, so the stock is still one row, now
  // with 7, while the history grows from one row to two. The counts come from the form's own
  // datasets, which must have caught up with what the dialog wrote.
  EXPECT_EQ(filas("INVENTEX", "CODARTICUL", "NUMARTICUL"), QStringList{"MESA:7"});
  EXPECT_EQ(f.Existencias->recordCount(), 1);
  EXPECT_EQ(f.Historia->recordCount(), 2);
}

TEST_F(InventarioArticulosForm, TraspasosYBusquedaPorCodigoVanAlArticulo) {
  TInventarioArticulosForm f(p);
  QString abierto;
  QTimer::singleShot(0, [&] {
    auto* locate = qobject_cast<tav::ui::LocateDialog*>(QApplication::activeModalWidget());
    if (!locate) return;
    // A lower-case piece of the code is enough to reach SILLA, and closing the dialog leaves the
    // form on the article found.
    locate->setSearch(QStringLiteral("CODIGO"), QStringLiteral("sil"));
    locate->findFirst();
    locate->close();
  });
  f.BotonBuscar->click();
  EXPECT_EQ(f.Articulos->field(QStringLiteral("CODIGO"))->asString().trimmed(), "SILLA");

  ASSERT_TRUE(f.Articulos->locate(QStringLiteral("CODIGO"), QStringLiteral("MESA")));
  QTimer::singleShot(0, [&] {
    auto* t = qobject_cast<TInventarioTraspasos2Form*>(QApplication::activeModalWidget());
    if (!t) return;
    // Data and text are joined so that MESA is recognised in whichever of the two holds it; the
    // string stays empty if the transfer dialog never opened.
    abierto = t->Articulo->currentData().toString() + u'|' + t->Articulo->currentText();
    t->close();
  });
  f.BotonTraspasos->click();
  EXPECT_TRUE(abierto.contains(QStringLiteral("MESA"))) << abierto.toStdString();
}

// The sheet is checked in two stages. The click fills the workstation's TempArt0, where the codes
// 001 and 004 have become the names of the family and subfamily; then the report is generated from
// its template and its text must hold the expected pieces in this order.
TEST_F(InventarioArticulosForm, LaFichaDelArticuloLlevaSuFamiliaYSusLocales) {
  create(QStringLiteral("CENTRO"));
  row(QStringLiteral("ART_FAM"), {{"FAMILIA", "001"}, {"DESCRIPCIO", "MOBILIARIO"}});
  row(QStringLiteral("ART_SFAM"), {{"FAMILIA", "001"}, {"SUBFAMILIA", "004"},
                                   {"DESCRIPCIO", "MESAS DE ALUMNO BIPERSONALES"}});
  row(QStringLiteral("ARTICULO"), {{"CODIGO", "M2"}, {"DESCRIPCIO", "A MESA DOBLE"},
                                   {"FAMILIA", "001"}, {"SUBFAMILIA", "004"}, {"MARCA", "ROBLE"}});
  row(QStringLiteral("INVENTEX"),
      {{"CODARTICUL", "M2"}, {"CODLOCAL", "A"}, {"DEPART", "X"}, {"NUMARTICUL", 6}});
  TInventarioArticulosForm f(p);
  ASSERT_TRUE(f.Articulos->locate(QStringLiteral("CODIGO"), QStringLiteral("M2")));
  f.BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"UnArtic.TLI"});
  const auto ficha = rows(QStringLiteral("TempArt0"), FolderKind::Workstation);
  ASSERT_EQ(ficha.size(), 1);
  EXPECT_EQ(ficha[0]["FAMILIA"].toString().trimmed(), "MOBILIARIO");
  EXPECT_EQ(ficha[0]["SUBFAMILIA"].toString(), "MESAS DE ALUMNO BIPE");  // cut to 20
  EXPECT_TRUE(informetest::enOrden(
      informetest::textoPdf(
          tav::common::GeneraInforme(p, tavtest::sourceDir() + "/resources/programa/UnArtic.TLI")),
      {"Ficha de Artículo", "M2 - A MESA DOBLE", "Familia: MOBILIARIO", "Marca: ROBLE", "A",
       "AULA A", "6"}));
}

TEST_F(InventarioArticulosForm, FamiliasNumeradasYBorradasSinDejarReferencias) {
  for (const char* c : {"001", "007"})
    row(QStringLiteral("ART_FAM"), {{"FAMILIA", c}, {"DESCRIPCIO", QStringLiteral("F") + c}});
  for (const char* c : {"003", "012"})
    row(QStringLiteral("ART_SFAM"),
        {{"FAMILIA", "001"}, {"SUBFAMILIA", c}, {"DESCRIPCIO", QStringLiteral("S") + c}});
  row(QStringLiteral("ARTICULO"), {{"CODIGO", "PIZ"}, {"DESCRIPCIO", "PIZARRA"},
                                   {"FAMILIA", "007"}, {"SUBFAMILIA", "012"}});
  TFamiliasInventarioForm f(p);
  f.Familias->append();
  // Numbering goes on from the highest code and keeps three digits: 001 and 007 give 008, and the
  // gap after 001 is not filled.
  EXPECT_EQ(f.Familias->field(QStringLiteral("FAMILIA"))->asString(), "008");
  EXPECT_EQ(rechazo([&] { f.Familias->field(QStringLiteral("DESCRIPCIO"))->setValue("F001"); }),
            QString::fromUtf8("YA EXISTE OTRA FAMILIA CON IGUAL DESCRIPCIÓN"));
  f.Familias->cancel();
  ASSERT_TRUE(f.Familias->findKey(QStringLiteral("007")));
  f.Subfamilias->append();  // numbered across every family
  // The highest subfamily, 012, hangs from family 001, yet the one added under 007 becomes 013.
  // Counted within its own family it would have started afresh, as 007 has none.
  EXPECT_EQ(f.Subfamilias->field(QStringLiteral("SUBFAMILIA"))->asString(), "013");
  EXPECT_EQ(f.Subfamilias->field(QStringLiteral("FAMILIA"))->asString(), "007");
  f.Subfamilias->cancel();

  // Family 001 still has subfamilies 003 and 012, so it cannot go at all. 007 has none, the one
  // begun above having been cancelled, so its deletion gets as far as the question.
  ASSERT_TRUE(f.Familias->findKey(QStringLiteral("001")));
  EXPECT_EQ(rechazo([&] { f.Familias->remove(); }),
            QStringLiteral("IMPOSIBLE Borrar una Familia mientras existen SubFamilias asocioadas"));
  ASSERT_TRUE(f.Familias->findKey(QStringLiteral("007")));
  sink->answers = {Button::Cancel};
  EXPECT_EQ(rechazo([&] { f.Familias->remove(); }), QStringLiteral("Borrado de Familia cancelado"));
  EXPECT_EQ(sink->messages.last().defaultButton, Button::Cancel);  // Enter deletes nothing
  sink->answers = {Button::Ok};
  EXPECT_EQ(rechazo([&] { f.Familias->remove(); }), QString());
  // Deleting the family also empties both codes in the articles that carried it, so PIZ stays but
  // no longer points to a family that is gone.
  for (const auto& r : rows(QStringLiteral("ARTICULO")))
    if (r["CODIGO"].toString().trimmed() == "PIZ") {
      EXPECT_EQ(r["FAMILIA"].toString().trimmed(), QString());
      EXPECT_EQ(r["SUBFAMILIA"].toString().trimmed(), QString());
    }
  EXPECT_EQ(rows(QStringLiteral("ART_FAM")).size(), 1);

  create(QStringLiteral("CENTRO"));
  f.BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"FAMILIAS.TLI"});
  EXPECT_TRUE(
      informetest::enOrden(informetest::textoPdf(tav::common::GeneraInforme(
                               p, tavtest::sourceDir() + "/resources/programa/FAMILIAS.TLI")),
                           {"Familias y Subfamilias", "001 F001", "003", "S003", "012", "S012"}));
}

}  // namespace

namespace {

// Adds picture files to the article tests. The form copies the chosen file into the photographs
// folder under the article's code with the extension of the chosen file, and IMAGEN keeps that
// bare name. The two can come apart, so imagenDe reads what the article says and fotos lists what
// the folder really holds.
class ImagenArticulo : public InventarioArticulosForm {
 protected:
  // A picture of that size saved in the scratch folder under that name.
  QString imagen(const QString& nombre, QSize tamano = {60, 40}) {
    QImage i(tamano, QImage::Format_RGB32);
    i.fill(Qt::red);
    const QString ruta = raiz.filePath(nombre);
    EXPECT_TRUE(i.save(ruta));
    return ruta;
  }
  // The "?" tells an article that was not found from one without a picture, which gives an empty
  // string.
  QString imagenDe(const char* codigo) {
    for (const auto& r : rows(QStringLiteral("ARTICULO")))
      if (r["CODIGO"].toString().trimmed() == QString::fromLatin1(codigo))
        return r["IMAGEN"].toString().trimmed();
    return QStringLiteral("?");
  }
  QStringList fotos() { return QDir(p.PathFotos).entryList(QDir::Files, QDir::Name); }
};

TEST_F(ImagenArticulo, SeCopiaConElCodigoYReemplazaLaAnteriorSoloTrasCopiarla) {
  TInventarioArticulosForm f(p);
  ASSERT_TRUE(f.Articulos->locate(QStringLiteral("CODIGO"), QStringLiteral("MESA")));
  f.BotonPonFoto->click();  // the dialog cancelled
  EXPECT_EQ(imagenDe("MESA"), QString());

  // Blanks around the chosen path are dropped, and the extension is kept as it was spelled:
  // foto.jpeg becomes MESA.jpeg.
  servicios.ficheros = {QStringLiteral("  ") + imagen("foto.jpeg") + QStringLiteral(" ")};
  f.BotonPonFoto->click();
  EXPECT_EQ(imagenDe("MESA"), QStringLiteral("MESA.jpeg"));
  EXPECT_EQ(fotos(), QStringList{"MESA.jpeg"});
  // isVisibleTo tells whether the picture would be seen if the form were shown, so no window has
  // to be opened for it.
  EXPECT_TRUE(f.Visor->ImagenArticulo->isVisibleTo(&f));

  // The same name asks first; Cancel keeps the former file.
  const auto antes = QFileInfo(QDir(p.PathFotos).filePath("MESA.jpeg")).size();
  // This picture is 200 by 100 where the first was 60 by 40, so an overwrite would show in the
  // size of the file.
  servicios.ficheros = {imagen("otra.jpeg", {200, 100})};
  sink->answers = {Button::Cancel};
  f.BotonPonFoto->click();
  EXPECT_EQ(sink->messages.last().caption, QStringLiteral("Incorporar imagen"));
  EXPECT_EQ(sink->messages.last().defaultButton, Button::Cancel);  // Enter keeps the picture
  EXPECT_EQ(QFileInfo(QDir(p.PathFotos).filePath("MESA.jpeg")).size(), antes);

  // Another extension: the new file is pointed at and the former one goes.
  servicios.ficheros = {imagen("otra.bmp")};
  f.BotonPonFoto->click();
  EXPECT_EQ(imagenDe("MESA"), QStringLiteral("MESA.bmp"));
  // MESA.bmp overwrites nothing, so MESA.jpeg would be left behind, with no article naming it,
  // unless it were removed as a step of its own.
  EXPECT_EQ(fotos(), QStringList{"MESA.bmp"});
}

TEST_F(ImagenArticulo, UnaCopiaFallidaDejaLaImagenAnterior) {
  TInventarioArticulosForm f(p);
  ASSERT_TRUE(f.Articulos->locate(QStringLiteral("CODIGO"), QStringLiteral("MESA")));
  servicios.ficheros = {imagen("buena.jpg")};
  f.BotonPonFoto->click();
  const QString destino = QDir(p.PathFotos).filePath("MESA.jpg");
  QFile antes(destino);
  ASSERT_TRUE(antes.open(QIODevice::ReadOnly));
  const QByteArray contenido = antes.readAll();

  // The chosen file vanished before it could be copied: a message, and the picture stays.
  servicios.ficheros = {raiz.filePath("desaparecida.jpg")};
  // Agrees to the replacement if it is asked about, so that what keeps the former picture is the
  // failed copy and not a "Cancel".
  sink->answers = {Button::Ok};
  sink->messages.clear();
  f.BotonPonFoto->click();
  ASSERT_FALSE(sink->messages.isEmpty());
  EXPECT_TRUE(sink->messages.last().text.contains("No se pudo copiar"));
  EXPECT_EQ(imagenDe("MESA"), QStringLiteral("MESA.jpg"));
  EXPECT_EQ(fotos(), QStringList{"MESA.jpg"});  // no half-copied file left beside it
  // The target has the same name before and after, so the name alone proves nothing; the bytes
  // show that the old file was not emptied or cut short on the way.
  QFile despues(destino);
  ASSERT_TRUE(despues.open(QIODevice::ReadOnly));
  EXPECT_EQ(despues.readAll(), contenido);
}

// The code becomes part of a file name, so one that climbs out of the folder or holds a separator
// of either kind is refused: nothing is copied and IMAGEN stays empty.
TEST_F(ImagenArticulo, UnCodigoQueSaldriaDeLaCarpetaNoDaNombreAImagen) {
  for (const char* codigo : {"..", "A/B", "C\\D"}) {
    SCOPED_TRACE(codigo);
    row(QStringLiteral("ARTICULO"),
        {{"CODIGO", codigo}, {"DESCRIPCIO", QStringLiteral("RARO ") + codigo}});
    TInventarioArticulosForm f(p);
    ASSERT_TRUE(f.Articulos->locate(QStringLiteral("CODIGO"), QString::fromLatin1(codigo)));
    servicios.ficheros = {imagen("x.jpg")};
    // Cleared in each round, so that a message from the previous code cannot pass for this one's.
    sink->messages.clear();
    f.BotonPonFoto->click();
    ASSERT_FALSE(sink->messages.isEmpty());
    EXPECT_TRUE(sink->messages.last().text.contains("no sirve como nombre"));
    EXPECT_EQ(imagenDe(codigo), QString());
  }
  EXPECT_TRUE(fotos().isEmpty());
  // The folder above is searched too, since that is where a name starting with ".." would have put
  // the copy.
  EXPECT_TRUE(QDir(QDir(p.PathFotos).filePath("..")).entryList({"*.jpg"}).isEmpty());
}

// IMAGEN is emptied only together with its file. When the file has already gone, even a "Yes"
// leaves the name in place; once a picture is put again, the same answer clears both and hides the
// viewer's image.
TEST_F(ImagenArticulo, QuitarSinFicheroDejaElNombre) {
  TInventarioArticulosForm f(p);
  ASSERT_TRUE(f.Articulos->locate(QStringLiteral("CODIGO"), QStringLiteral("MESA")));
  servicios.ficheros = {imagen("a.jpg")};
  f.BotonPonFoto->click();
  ASSERT_EQ(imagenDe("MESA"), QStringLiteral("MESA.jpg"));
  QFile::remove(QDir(p.PathFotos).filePath("MESA.jpg"));
  sink->answers = {Button::Yes};
  f.BotonQuitaFoto->click();
  EXPECT_EQ(imagenDe("MESA"), QStringLiteral("MESA.jpg"));

  servicios.ficheros = {imagen("b.jpg")};
  f.BotonPonFoto->click();
  f.BotonQuitaFoto->click();  // Enter: "No"
  EXPECT_EQ(sink->messages.last().defaultButton, Button::No);
  EXPECT_EQ(imagenDe("MESA"), QStringLiteral("MESA.jpg"));
  sink->answers = {Button::Yes};
  f.BotonQuitaFoto->click();
  EXPECT_EQ(imagenDe("MESA"), QString());
  EXPECT_TRUE(fotos().isEmpty());
  EXPECT_FALSE(f.Visor->ImagenArticulo->isVisibleTo(&f));
}

// The photographs folder replaced by a link to a folder outside the installation that holds a
// picture of the article's name: putting a picture writes nothing there and taking one away
// deletes nothing there; both say which folder is in the way, and the article keeps its picture.
TEST_F(ImagenArticulo, LaCarpetaDeFotosHechaEnlaceNoRecibeNiPierdeNada) {
  TInventarioArticulosForm f(p);
  ASSERT_TRUE(f.Articulos->locate(QStringLiteral("CODIGO"), QStringLiteral("MESA")));
  servicios.ficheros = {imagen("buena.jpg")};
  f.BotonPonFoto->click();
  ASSERT_EQ(imagenDe("MESA"), QStringLiteral("MESA.jpg"));

  QTemporaryDir fuera;
  // The outside file has the very name the form would write or delete, and its contents are not a
  // picture, so any replacement shows when it is read back.
  QFile ajena(fuera.filePath("MESA.jpg"));
  ASSERT_TRUE(ajena.open(QIODevice::WriteOnly));
  ajena.write("ajena");
  ajena.close();
  // All permissions are granted here and compared at the end, so that a change made to the folder
  // through the link would be noticed.
  ASSERT_TRUE(QFile::setPermissions(fuera.path(), QFileDevice::Permissions(0x7777)));
  const auto permisos = QFileInfo(fuera.path()).permissions();
  // The real folder goes, with its picture, to free the path for the link; the article still names
  // MESA.jpg.
  ASSERT_TRUE(QDir(p.PathFotos).removeRecursively());
  ASSERT_TRUE(QFile::link(fuera.path(), p.PathFotos));

  const auto dichoDeLaCarpeta = [&] {
    ASSERT_FALSE(sink->messages.isEmpty());
    EXPECT_TRUE(sink->messages.last().text.contains(
        QStringLiteral("No se usa la carpeta C:\\TAVDATOS\\C2025\\Fotos:")))
        << sink->messages.last().text.toStdString();
  };
  // A different extension makes both kinds of harm visible: a copy let through would add MESA.bmp
  // outside, and clearing up the former picture would remove MESA.jpg.
  servicios.ficheros = {imagen("otra.bmp")};
  sink->messages.clear();
  f.BotonPonFoto->click();
  dichoDeLaCarpeta();
  sink->messages.clear();
  f.BotonQuitaFoto->click();  // said before it is asked
  dichoDeLaCarpeta();

  EXPECT_EQ(imagenDe("MESA"), QStringLiteral("MESA.jpg"));
  // Hidden entries are listed as well, so a temporary file left by an interrupted copy would also
  // be caught.
  EXPECT_EQ(QDir(fuera.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"MESA.jpg"});
  QFile despues(fuera.filePath("MESA.jpg"));
  ASSERT_TRUE(despues.open(QIODevice::ReadOnly));
  EXPECT_EQ(despues.readAll(), "ajena");
  EXPECT_EQ(QFileInfo(fuera.path()).permissions(), permisos);
}

// The photographs folder exchanged for a link to a folder outside, holding a picture of the
// article's name, at the moment it has been checked: the picture is put into, and taken away
// from, the folder that was checked, and nothing outside is written or removed.
TEST_F(ImagenArticulo, LaImagenVaYSeQuitaDeLaCarpetaDeFotosQueSeComprobo) {
  TInventarioArticulosForm f(p);
  ASSERT_TRUE(f.Articulos->locate(QStringLiteral("CODIGO"), QStringLiteral("MESA")));
  QTemporaryDir fuera;
  QFile ajena(fuera.filePath("MESA.jpg"));
  ASSERT_TRUE(ajena.open(QIODevice::WriteOnly));
  ajena.write("ajena");
  ajena.close();
  const QString fotos = QDir::cleanPath(p.PathFotos), movida = fotos + ".movida";
  // Armed, the next check of the folder exchanges it, once.
  bool armado = false;
  // The hook runs between the check of the folder and its use. Renaming moves the checked folder
  // itself, and whatever holds it open follows it, while its old path now leads outside; code that
  // went back to the path would reach the wrong folder.
  tav::core::setFolderCheckedHook([&](const QString& ruta) {
    if (ruta != fotos || !armado) return;
    // Disarmed before the exchange, so a further check within the same click does not try to move
    // the folder a second time onto the name already taken.
    armado = false;
    ASSERT_TRUE(QDir().rename(ruta, movida));
    ASSERT_TRUE(QFile::link(fuera.path(), ruta));
  });
  // The hook refers to local variables of this test, so it must be gone when the test ends,
  // including when an ASSERT leaves it early.
  const auto sinGancho = qScopeGuard([] { tav::core::setFolderCheckedHook({}); });
  const auto devuelve = [&] {
    // On a link, remove takes away the link and not the folder it points to, so the path is free
    // for the real folder to come back.
    ASSERT_TRUE(QFile::remove(fotos));
    ASSERT_TRUE(QDir().rename(movida, fotos));
  };
  const auto fueraIntacta = [&] {
    EXPECT_EQ(QDir(fuera.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"MESA.jpg"});
    ASSERT_TRUE(ajena.open(QIODevice::ReadOnly));
    EXPECT_EQ(ajena.readAll(), "ajena");
    // Closed again because the same file object is reopened on the next call.
    ajena.close();
  };

  servicios.ficheros = {imagen("buena.jpg")};
  armado = true;
  f.BotonPonFoto->click();
  EXPECT_EQ(imagenDe("MESA"), QStringLiteral("MESA.jpg"));
  // The picture is looked for under the new name of the folder, since that is where the checked
  // one now lies.
  EXPECT_TRUE(QFileInfo(QDir(movida).filePath("MESA.jpg")).isFile());
  fueraIntacta();
  devuelve();

  // Taken away, the picture put again first the plain way.
  servicios.ficheros = {imagen("buena.jpg")};
  sink->answers = {Button::Ok};  // replaces the one there, if asked
  f.BotonPonFoto->click();
  ASSERT_EQ(imagenDe("MESA"), QStringLiteral("MESA.jpg"));
  sink->answers = {Button::Yes};
  armado = true;
  f.BotonQuitaFoto->click();
  EXPECT_EQ(imagenDe("MESA"), QString());
  EXPECT_FALSE(QFileInfo::exists(QDir(movida).filePath("MESA.jpg")));
  fueraIntacta();
  devuelve();
}

TEST_F(ImagenArticulo, QuitarUnaImagenGuardadaQueSaleDeLaCarpetaNoBorraNada) {
  // Names old or copied data may hold (IMAGEN keeps 15 characters), each naming a file that
  // exists: a table of the year, a file anywhere by its whole path (one of the test's own, as
  // /etc/passwd would be), one in a folder of the photographs folder, a table kept in the
  // photographs folder itself.
  QTemporaryFile ajeno(QStringLiteral("/tmp/tavXXXXXX"));
  // The file gets its final name on opening. At 14 characters, "/tmp/tav" and six more, the path
  // fits in the 15 that IMAGEN keeps, as "../ALUMNOS.DBF" does, so both are stored whole.
  ASSERT_TRUE(ajeno.open());
  const QString fuera = ajeno.fileName();
  const QStringList nombres{"../ALUMNOS.DBF", fuera, "a/b.jpg", "FOTOS.DBF"};
  QDir().mkpath(QDir(p.PathFotos).filePath("a"));
  // The fixture does not create ALUMNOS, so an empty file takes its place; the test asks only that
  // these files are still there at the end.
  for (const QString& f : {path("ALUMNOS"), QDir(p.PathFotos).filePath("a/b.jpg"),
                           QDir(p.PathFotos).filePath("FOTOS.DBF")}) {
    QFile fichero(f);
    ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
  }
  for (const QString& nombre : nombres) {
    SCOPED_TRACE(nombre.toStdString());
    TInventarioArticulosForm f(p);
    ASSERT_TRUE(f.Articulos->locate(QStringLiteral("CODIGO"), QStringLiteral("MESA")));
    // The name is written straight into the field, as putting a picture would build one from the
    // article's code instead.
    f.Articulos->edit();
    pon(f, "IMAGEN", nombre);
    f.Articulos->post();
    sink->messages.clear();
    // With "Yes" queued, a question would be agreed to, so what keeps the files is the refusal
    // itself and not an unanswered dialog.
    sink->answers = {Button::Yes};
    f.BotonQuitaFoto->click();
    ASSERT_FALSE(sink->messages.isEmpty());
    EXPECT_TRUE(sink->messages.last().text.contains(u"no se borra ningún fichero"))
        << sink->messages.last().text.toStdString();
    EXPECT_EQ(imagenDe("MESA"), nombre);
  }
  for (const QString& f : {path("ALUMNOS"), fuera, QDir(p.PathFotos).filePath("a/b.jpg"),
                           QDir(p.PathFotos).filePath("FOTOS.DBF")})
    EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
}

// A picture larger than 341 by 287 is reduced in proportion: 682 by 200 is halved to 341 by 100
// and can be expanded. One of 300 by 200 is not enlarged, and one of exactly 341 by 287 still
// counts as fitting, so neither offers the button.
TEST(VisorGrafico, ReduceLoQueNoCabeYExpandeYContrae) {
  // Widgets need an application object, and a plain TEST has no fixture to bring one up.
  uitest::ensureApplication();
  QTemporaryDir dir;
  const struct {
    QSize imagen, control;
    bool expandir;
  } casos[] = {{{682, 200}, {341, 100}, true},
               {{300, 200}, {300, 200}, false},
               {{341, 287}, {341, 287}, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.imagen.width());
    QImage i(c.imagen, QImage::Format_RGB32);
    i.fill(Qt::blue);
    const QString ruta = dir.filePath("i.bmp");
    ASSERT_TRUE(i.save(ruta));
    VisorGrafico v;
    v.MuestraGrafico(ruta);
    EXPECT_EQ(v.ImagenArticulo->size(), c.control);
    // The box is 4 pixels larger than the picture each way, so a picture that fits is seen without
    // scrolling.
    EXPECT_EQ(v.ScrollBox1->size(), c.control + QSize(4, 4));
    EXPECT_EQ(!v.BotonExpandir->isHidden(), c.expandir);
    EXPECT_TRUE(v.BotonContraer->isHidden());
    if (!c.expandir) continue;
    v.BotonExpandir->click();
    EXPECT_EQ(v.ImagenArticulo->size(), c.imagen);
    // Expanded, the picture takes its full 682 by 200 while the box stops at its largest size, 341
    // + 4 by 287 + 4, and the rest is reached by scrolling.
    EXPECT_EQ(v.ScrollBox1->size(), QSize(345, 291));
    v.BotonContraer->click();
    EXPECT_EQ(v.ImagenArticulo->size(), c.control);
    EXPECT_TRUE(v.BotonContraer->isHidden());
  }
}

}  // namespace
