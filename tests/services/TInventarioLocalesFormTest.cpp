/*
 * Covers the rooms form: adding, renaming and deleting rooms, moving a room's whole stock,
 * printing its sheet, read-only mode, and browsing with the article picture. The tests drive the
 * form's datasets and buttons, then compare LOCALES, INVENTEX and INVENTAB with what is expected.
 * INVENTAB matters throughout, because deleting a stocked room must log a write-off while renaming
 * or moving must not. Questions are answered through sink->answers, which has to be filled before
 * the action that asks, and dialogs through a timer queued before the click that opens them.
 */
#include "BuildFolders.h"
#include "services/TInventarioLocalesForm.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "InstalacionInventario.h"
#include "InformeTestSupport.h"
#include "common/Listados.h"
#include "common/Accesos.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/TTrasladarArticulosForm.h"
#include "services/VisorGrafico.h"
#include "ui/DbNavigator.h"

using namespace tav::services;
using tav::ui::Button;

namespace {

class InventarioLocalesForm : public tavtest::InstalacionInventario {
 protected:
  void SetUp() override {
    for (const char* t : {"LOCALES", "INVENTEX", "INVENTAB", "ARTICULO", "DPTOS"})
      create(QString::fromLatin1(t));
    for (const char* l : {"A", "B", "C"})
      row(QStringLiteral("LOCALES"), {{"CODLOCAL", l}, {"DESLOCAL", QStringLiteral("AULA ") + l}});
    row(QStringLiteral("ARTICULO"), {{"CODIGO", "MESA"}, {"DESCRIPCIO", "MESA ALUMNO"}});
    // Room A holds 5 + 2 = 7 units, B holds 1 and C none. PROY has stock but no row in ARTICULO,
    // which makes it the unknown article of the printing test.
    stock("MESA", "A", "X", 5);
    stock("PROY", "A", "Y", 2);
    stock("MESA", "B", "X", 1);
  }
  QStringList historia() {
    QStringList out;
    for (const auto& r : rows(QStringLiteral("INVENTAB")))
      out << r["CODARTAB"].toString().trimmed() + u' ' + QString::number(r["NUMAB"].toInt());
    out.sort();
    return out;
  }
  QStringList locales() {
    QStringList out;
    for (const auto& r : rows(QStringLiteral("LOCALES"))) out << r["CODLOCAL"].toString().trimmed();
    out.sort();
    return out;
  }
  // Moves the form to a room by its code. CODLOCAL is made the active tag first, so that the key
  // is looked up as a room code. It returns void because ASSERT_TRUE needs that, and a failure
  // here leaves this helper but not the calling test.
  static void situa(TInventarioLocalesForm& f, const char* codigo) {
    f.Locales->setTagName(QStringLiteral("CODLOCAL"));
    ASSERT_TRUE(f.Locales->findKey(QString::fromLatin1(codigo)));
  }
  // Sets the code as typing does; true when the field took it.
  static bool teclea(TInventarioLocalesForm& f, const QString& codigo) {
    try {
      f.Locales->field(QStringLiteral("CODLOCAL"))->setValue(codigo);
      return true;
    } catch (const tav::data::ValidationError&) {
      return false;
    }
  }
};

TEST_F(InventarioLocalesForm, UnLocalNuevoYSuPropioCodigoSeAceptanElDeOtroNo) {
  TInventarioLocalesForm f(p);
  f.Locales->append();
  EXPECT_FALSE(teclea(f, "B"));
  EXPECT_TRUE(teclea(f, "D"));
  f.Locales->field(QStringLiteral("DESLOCAL"))->setValue(QStringLiteral("GIMNASIO"));
  f.GuardarClick();
  EXPECT_EQ(locales(), QStringList({"A", "B", "C", "D"}));

  // Its own code re-typed in an edit is no clash, and changes nothing.
  situa(f, "B");
  f.Locales->edit();
  EXPECT_TRUE(teclea(f, "B"));
  EXPECT_FALSE(teclea(f, "A"));
  // The refused "A" left the field as it was, so saving cannot rename the room.
  EXPECT_EQ(f.Locales->field(QStringLiteral("CODLOCAL"))->asString().trimmed(), "B");
  f.GuardarClick();
  EXPECT_EQ(locales(), QStringList({"A", "B", "C", "D"}));
  EXPECT_EQ(existencias(), QStringList({"MESA A 5", "MESA B 1", "PROY A 2"}));
}

// Renaming a room takes two steps: typing the new code warns at once, and saving then asks for
// confirmation before the stock rows follow the room.
TEST_F(InventarioLocalesForm, UnNuevoCodigoSeLlevaLasExistenciasSoloSiSeConfirma) {
  TInventarioLocalesForm f(p);
  situa(f, "A");
  f.Locales->edit();
  ASSERT_TRUE(teclea(f, "E"));
  EXPECT_TRUE(messages().last().startsWith(QString::fromUtf8("¡ATENCIÓN!: HA CAMBIADO")));
  sink->answers << Button::Cancel;
  // Refused: the room stays in editing with the typed code.
  EXPECT_THROW(f.GuardarClick(), tav::data::ValidationError);
  EXPECT_TRUE(f.Locales->isEditing());
  EXPECT_EQ(f.Locales->field(QStringLiteral("CODLOCAL"))->asString().trimmed(), "E");
  EXPECT_EQ(existencias(), QStringList({"MESA A 5", "MESA B 1", "PROY A 2"}));

  sink->answers << Button::Ok;
  f.GuardarClick();
  EXPECT_FALSE(f.Locales->isEditing());
  EXPECT_EQ(locales(), QStringList({"B", "C", "E"}));
  EXPECT_EQ(existencias(), QStringList({"MESA B 1", "MESA E 5", "PROY E 2"}));
  // The form's own stock grid has to follow the room to E as well, showing MESA and PROY there.
  EXPECT_EQ(f.Existencias->recordCount(), 2);
  // A rename removes no units, so nothing is logged.
  EXPECT_TRUE(historia().isEmpty());
}

TEST_F(InventarioLocalesForm, BorrarUnLocalConExistenciasPreguntaYLasDaDeBaja) {
  TInventarioLocalesForm f(p);
  situa(f, "A");
  sink->answers << Button::No;  // the room holds 7 units: not deleted
  // Answering No aborts the deletion by throwing, before rooms or stock are touched.
  EXPECT_THROW(f.Locales->remove(), tav::data::ValidationError);
  EXPECT_EQ(sink->messages.last().defaultButton, Button::No);  // nor on Enter
  EXPECT_EQ(locales(), QStringList({"A", "B", "C"}));
  EXPECT_EQ(existencias(), QStringList({"MESA A 5", "MESA B 1", "PROY A 2"}));

  sink->answers << Button::Yes;
  f.Locales->remove();
  EXPECT_TRUE(messages().last().contains("7 unidades")) << messages().last().toStdString();
  EXPECT_EQ(locales(), QStringList({"B", "C"}));
  EXPECT_EQ(existencias(), QStringList({"MESA B 1"}));
  // The 7 units of the question are logged as one negative row for each article, 5 of MESA and 2
  // of PROY.
  EXPECT_EQ(historia(), QStringList({"MESA -5", "PROY -2"}));

  // An empty room goes without a question nor history.
  const int preguntas = messages().size();
  situa(f, "C");
  f.Locales->remove();
  EXPECT_EQ(locales(), QStringList({"B"}));
  EXPECT_EQ(messages().size(), preguntas);
  EXPECT_EQ(historia().size(), 2);
}

TEST_F(InventarioLocalesForm, TrasladarLlevaTodoElLocalAlElegidoEnElDialogo) {
  struct Caso {
    const char* destino;  // "" cancels the dialog
    QStringList esperado;
    const char* aviso;  // what the user is told at the end ("": nothing)
  };
  // The cases share one database and their order counts. The third moves A's stock to B, giving
  // MESA 1 + 5 = 6 and PROY 2, so the fourth finds room A empty and gets the other notice.
  const QList<Caso> casos = {
      {"", {"MESA A 5", "MESA B 1", "PROY A 2"}, ""},
      {"A", {"MESA A 5", "MESA B 1", "PROY A 2"}, ""},  // the room itself
      {"B", {"MESA B 6", "PROY B 2"}, "Trasladadas 7 unidades del local A al local B."},
      {"C", {"MESA B 6", "PROY B 2"}, "El local A no tenía artículos que trasladar."},
  };
  for (const auto& c : casos) {
    TInventarioLocalesForm f(p);
    situa(f, "A");
    // Queued before TrasladarClick(), which blocks while the dialog is open; the lambda then plays
    // the user, either cancelling or choosing a room and accepting.
    QTimer::singleShot(0, &f, [&f, &c] {
      auto* d = f.findChild<TTrasladarArticulosForm*>();
      ASSERT_NE(d, nullptr);
      if (*c.destino == 0) return d->reject();
      d->ElegirLocal(QString::fromLatin1(c.destino));
      EXPECT_TRUE(d->Descripcion->isVisibleTo(d));
      d->TrasladarClick();
    });
    // Messages pile up over the loop, so just those added from here on belong to the current case.
    const int avisos = messages().size();
    f.TrasladarClick();
    EXPECT_EQ(existencias(), c.esperado) << c.destino;
    EXPECT_EQ(messages().mid(avisos).join(u'|'), QString::fromUtf8(c.aviso)) << c.destino;
    EXPECT_TRUE(historia().isEmpty());
  }
}

TEST_F(InventarioLocalesForm, SoloLecturaNoTrasladaNada) {
  TInventarioLocalesForm f(p);
  tav::common::SoloLectura(2, &f);
  situa(f, "A");
  bool preguntado = false;
  // Should the dialog appear after all, the lambda carries out the move, so the stock check below
  // would fail too and the test would not hang.
  QTimer::singleShot(0, &f, [&f, &preguntado] {
    if (auto* d = f.findChild<TTrasladarArticulosForm*>()) {
      preguntado = true;
      d->ElegirLocal("B");
      d->TrasladarClick();
    }
  });
  f.TrasladarClick();
  EXPECT_FALSE(preguntado);  // the dialog is not offered on a form that cannot change the stock
  EXPECT_EQ(existencias(), QStringList({"MESA A 5", "MESA B 1", "PROY A 2"}));
  EXPECT_FALSE(f.BotonGuardar->isEnabled());
  EXPECT_FALSE(f.BotonTrasladar->isEnabled());
  // The button to the transfers form stays usable, unlike those that save or move from here.
  EXPECT_TRUE(f.BotonTraspasos->isEnabled());
}

TEST_F(InventarioLocalesForm, LaFichaDelLocalLlevaSusArticulosConFamiliaYElTipoImpreso) {
  for (const char* t : {"ART_FAM", "ART_SFAM", "CENTRO"}) create(QString::fromLatin1(t));
  row(QStringLiteral("ART_FAM"), {{"FAMILIA", "MOB"}, {"DESCRIPCIO", "MOBILIARIO"}});
  row(QStringLiteral("ART_SFAM"), {{"FAMILIA", "MOB"}, {"SUBFAMILIA", "ME"}, {"DESCRIPCIO", "MESAS"}});
  {
    // The first form stays inside this block so that it is destroyed before ARTICULO is created
    // again; the second one then opens on the new table.
    TInventarioLocalesForm f(p);
    situa(f, "A");
    f.Locales->edit();
    f.Locales->field(QStringLiteral("TIPO"))->setValue(QStringLiteral("2"));
    f.Locales->field(QStringLiteral("SUPERFICIE"))->setValue(1234.5);
    f.GuardarClick();
  }
  create(QStringLiteral("ARTICULO"));
  // MESA now has a family, subfamily and brand, while PROY is still missing from ARTICULO.
  row(QStringLiteral("ARTICULO"), {{"CODIGO", "MESA"}, {"DESCRIPCIO", "MESA ALUMNO"},
                                   {"FAMILIA", "MOB"}, {"SUBFAMILIA", "ME"}, {"MARCA", "ACME"}});
  TInventarioLocalesForm f(p);
  situa(f, "A");
  f.ImprimirClick();
  EXPECT_EQ(servicios.informes, QStringList{"UnLocal.TLI"});
  // The stored "2" is printed as its full description, so the text is worked out when the
  // temporary table is filled.
  EXPECT_EQ(column("TempLoc0", "TIPO", FolderKind::Workstation),
            QStringList{QString::fromUtf8("2. LABORATORIOS Y AULAS TECNOLÓGICO-PRÁCTICAS")});
  EXPECT_EQ(column("TempLoc1", "FAMILIA", FolderKind::Workstation),
            QStringList({"MOBILIARIO", ""}));  // the unknown article keeps empty details
  EXPECT_EQ(column("TempLoc1", "SUBFAMILIA", FolderKind::Workstation), QStringList({"MESAS", ""}));
  EXPECT_TRUE(informetest::enOrden(
      informetest::textoPdf(
          tav::common::GeneraInforme(p, tavtest::sourceDir() + "/resources/programa/UnLocal.TLI")),
      {"Inventario. Ficha del Local", "AULA A", "2. LABORATORIOS", "1.234,50", "MESA",
       "MESA ALUMNO", "MOBILIARIO", "ACME", "5", "PROY", "2", "Total de unidades: 7"}));

  // A room without stock: its row, and no line.
  situa(f, "C");
  f.ImprimirClick();
  // Printing again replaces both temporary tables: nothing of room A may remain, even though C has
  // no stock lines to write over A's.
  EXPECT_EQ(column("TempLoc0", "CODLOCAL", FolderKind::Workstation), QStringList{"C"});
  EXPECT_EQ(column("TempLoc0", "TIPO", FolderKind::Workstation), QStringList{""});
  EXPECT_TRUE(column("TempLoc1", "CODLOCAL", FolderKind::Workstation).isEmpty());
}

}  // namespace

namespace {

// The rooms list in either order, ten rooms at a time, and the picture of the stock row's
// article beside the grid.
TEST_F(InventarioLocalesForm, OrdenesPaginasEImagenDelArticulo) {
  // Codes and descriptions run in opposite directions, from Z00 "Z SALA" to Z11 "O SALA", so the
  // last row tells which order is active: Z00 by description, Z11 by code.
  for (int i = 0; i < 12; ++i)
    row(QStringLiteral("LOCALES"), {{"CODLOCAL", QString("Z%1").arg(i, 2, 10, QChar('0'))},
                                    {"DESLOCAL", QString("%1 SALA").arg(QChar('Z' - i))}});
  QImage imagen(30, 20, QImage::Format_RGB32);
  imagen.fill(Qt::blue);
  // IMAGEN holds a bare file name that is resolved against PathFotos, so the picture has to be
  // saved there under the same name.
  ASSERT_TRUE(imagen.save(QDir(p.PathFotos).filePath("PROY.bmp")));
  row(QStringLiteral("ARTICULO"),
      {{"CODIGO", "PROY"}, {"DESCRIPCIO", "PROYECTOR"}, {"IMAGEN", "PROY.bmp"}});
  TInventarioLocalesForm f(p);
  auto actual = [&] { return f.Locales->field(QStringLiteral("CODLOCAL"))->asString().trimmed(); };
  f.Locales->last();
  EXPECT_EQ(actual(), "Z00");  // description order: "Z SALA" last
  f.BotonOrdenClave->click();
  f.Locales->first();
  EXPECT_EQ(actual(), "A");
  f.NavegadorLocales->click(tav::ui::NavButton::ForwardPage);
  EXPECT_EQ(actual(), "Z07");  // ten rows on: A B C Z00 .. Z06, then Z07
  f.BotonOrdenTNCG->click();
  EXPECT_EQ(actual(), "Z07");  // the order changes, the room stays

  situa(f, "A");
  f.Existencias->first();
  ASSERT_EQ(f.Existencias->field(QStringLiteral("CODARTICUL"))->asString().trimmed(), "MESA");
  // isVisibleTo() is used because the form is never shown, and isVisible() would be false whatever
  // the viewer did.
  EXPECT_FALSE(f.Visor->ImagenArticulo->isVisibleTo(&f));  // an article without a picture
  f.Existencias->next();
  EXPECT_TRUE(f.Visor->ImagenArticulo->isVisibleTo(&f));
}

}  // namespace
