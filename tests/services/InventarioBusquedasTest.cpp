// The searches of the inventory forms, the rooms form opened from an article, and what the
// inventory windows tell the user on hovering and in their grid titles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "InstalacionInventario.h"
#include "UiTestSupport.h"
#include "common/Accesos.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/TInventarioArticulosForm.h"
#include "services/TInventarioBajasForm.h"
#include "services/TInventarioDepartForm.h"
#include "services/TInventarioLocalesForm.h"
#include "services/TInventarioTraspasos2Form.h"
#include "services/TInventarioTraspasosForm.h"
#include "services/TLibrosForm.h"
#include "ui/LocateDialog.h"
#include "ui/SearchDialog.h"

using namespace tav::services;

namespace {

QString Texto(const tav::data::TableDataset* t, const char* campo) {
  return t->field(QString::fromLatin1(campo))->asString().trimmed();
}

// Runs `accion` (a click that opens a modal dialog of type D) and, once D is up, `dentro` on it;
// false when no such dialog opened.
template <class D>
bool EnElDialogo(const std::function<void()>& accion, const std::function<void(D&)>& dentro) {
  bool abierto = false;
  QTimer::singleShot(0, [&] {
    if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
      abierto = true;
      dentro(*d);
      if (d->isVisible()) d->reject();
    }
  });
  accion();
  return abierto;
}

// Types `texto` into the incremental search and accepts (or cancels) it.
std::function<void(tav::ui::SearchDialog&)> Teclea(const QString& texto, const QString& titulo,
                                                   bool aceptar = true) {
  return [=](tav::ui::SearchDialog& d) {
    EXPECT_EQ(d.windowTitle(), titulo);
    QTest::keyClicks(d.edit(), texto);
    (aceptar ? d.okButton() : d.cancelButton())->click();
  };
}

class InventarioBusquedas : public tavtest::InstalacionInventario {
 protected:
  void SetUp() override {
    inventario({"A", "B", "C"});
    for (const char* t : {"DPTOS", "ART_FAM", "ART_SFAM", "CENTRO"}) create(QString::fromLatin1(t));
    row(QStringLiteral("LOCALES"), {{"CODLOCAL", "LAB"}, {"DESLOCAL", "LABORATORIO"}});
    row(QStringLiteral("ARTICULO"), {{"CODIGO", "PROY"}, {"DESCRIPCIO", "PROYECTOR"}});
    for (const auto& [codigo, nombre] :
         {std::pair{"LEN", "LENGUA"}, std::pair{"MAT", "MATEMATICAS"}, std::pair{"MUS", "MUSICA"}})
      row(QStringLiteral("DPTOS"), {{"CODIGO", codigo}, {"DPTO", nombre}});
    stock("MESA", "A", "MAT", 5);
    stock("PROY", "B", "MUS", 1);
    stock("PROY", "LAB", "MAT", 2);
  }
};

TEST_F(InventarioBusquedas, LosDepartamentosSeBuscanPorCodigoYPorNombre) {
  TInventarioDepartForm f(p);
  struct Caso {
    const char* campo;
    const char* valor;
    const char* encontrado;
    int filas;  // its stock rows, which the grid shows
  };
  for (const Caso& c : {Caso{"DPTO", "musi", "MUS", 1}, Caso{"CODIGO", "le", "LEN", 0},
                        Caso{"DPTO", "mate", "MAT", 2}, Caso{"CODIGO", "mu", "MUS", 1}}) {
    QStringList campos;
    ASSERT_TRUE(EnElDialogo<tav::ui::LocateDialog>(
        [&] { f.BotonBuscar->click(); },
        [&](tav::ui::LocateDialog& d) {
          EXPECT_EQ(d.windowTitle(), QStringLiteral("Buscar"));
          for (int i = 0; i < d.fieldBox()->count(); ++i) campos << d.fieldBox()->itemText(i);
          d.setSearch(QString::fromLatin1(c.campo), QString::fromLatin1(c.valor));
          d.findFirst();
        }));
    EXPECT_EQ(campos, QStringList({"Código Dpto.", "Departamento"}));
    EXPECT_EQ(Texto(f.Dptos, "CODIGO"), QString::fromLatin1(c.encontrado)) << c.valor;
    // The grid follows the department found.
    EXPECT_EQ(f.Existencias->recordCount(), c.filas) << c.valor;
  }
}

TEST_F(InventarioBusquedas, LasBusquedasDeLocalesEligenElOrigenYElDestinoDelTraspaso) {
  TInventarioTraspasosForm f(p);
  const QString titulo = QStringLiteral("Buscar Local");
  // Typed in lower case: the search types in upper case, as the descriptions are kept.
  ASSERT_TRUE(EnElDialogo<tav::ui::SearchDialog>([&] { f.BotonBuscarOrigen->click(); },
                                                 Teclea(QStringLiteral("labo"), titulo)));
  EXPECT_EQ(f.LocalOrigen->currentData().toString(), QStringLiteral("LAB"));
  // Choosing the origin by the search lists its rows as the drop-down does.
  ASSERT_EQ(f.Rejilla->Filas().size(), 1);
  EXPECT_EQ(f.Rejilla->Filas()[0].Articulo, QStringLiteral("PROY"));
  EXPECT_FALSE(f.BotonTraspasar->isHidden());

  ASSERT_TRUE(EnElDialogo<tav::ui::SearchDialog>([&] { f.BotonBuscarDestino->click(); },
                                                 Teclea(QStringLiteral("AULA B"), titulo)));
  EXPECT_EQ(f.LocalDestino->currentData().toString(), QStringLiteral("B"));
  EXPECT_EQ(f.LocalOrigen->currentData().toString(), QStringLiteral("LAB"));

  // A cancelled search leaves the box as it was.
  ASSERT_TRUE(EnElDialogo<tav::ui::SearchDialog>([&] { f.BotonBuscarDestino->click(); },
                                                 Teclea(QStringLiteral("AULA C"), titulo, false)));
  EXPECT_EQ(f.LocalDestino->currentData().toString(), QStringLiteral("B"));

  // The rooms chosen are the ones the transfer moves between.
  f.Rejilla->MarcarTodos(true);
  f.TraspasarClick();
  EXPECT_EQ(existencias(), QStringList({"MESA A 5", "PROY B 1", "PROY B 2"}));
}

TEST_F(InventarioBusquedas, LaBusquedaDeArticulosEligeElArticuloDelTraspaso) {
  TInventarioTraspasos2Form f(p);
  ASSERT_TRUE(EnElDialogo<tav::ui::SearchDialog>(
      [&] { f.BotonBuscarArticulo->click(); },
      Teclea(QStringLiteral("proy"), QString::fromUtf8("Buscar Artículo"))));
  EXPECT_EQ(f.Articulo->currentData().toString(), QStringLiteral("PROY"));
  QStringList locales;
  for (const auto& fila : f.Rejilla->Filas()) locales << fila.Local;
  EXPECT_EQ(locales, QStringList({"B", "LAB"}));
}

TEST_F(InventarioBusquedas, LocalesAbreLosLocalesEnElLocalDelArticulo) {
  for (const int nivel : {0, 2}) {
    TInventarioArticulosForm f(p);
    tav::common::SoloLectura(nivel, &f);
    ASSERT_TRUE(f.Articulos->locate(QStringLiteral("CODIGO"), QStringLiteral("PROY")));
    ASSERT_TRUE(f.Existencias->locate(QStringLiteral("CODLOCAL"), QStringLiteral("LAB")));
    EXPECT_FALSE(f.BotonLocales->isHidden());
    QString local;
    bool deLectura = false;
    ASSERT_TRUE(EnElDialogo<TInventarioLocalesForm>(
        [&] { f.BotonLocales->click(); },
        [&](TInventarioLocalesForm& l) {
          local = Texto(l.Locales, "CODLOCAL");
          deLectura = l.Locales->isReadOnly();
        }));
    // Not the first room in description order ("AULA A"): the one of the stock row.
    EXPECT_EQ(local, QStringLiteral("LAB")) << nivel;
    EXPECT_EQ(deLectura, nivel == 2) << nivel;
  }
  // An article with no stock opens the rooms form where it starts.
  row(QStringLiteral("ARTICULO"), {{"CODIGO", "SILLA"}, {"DESCRIPCIO", "SILLA"}});
  TInventarioArticulosForm f(p);
  ASSERT_TRUE(f.Articulos->locate(QStringLiteral("CODIGO"), QStringLiteral("SILLA")));
  QString local;
  ASSERT_TRUE(EnElDialogo<TInventarioLocalesForm>(
      [&] { f.BotonLocales->click(); },
      [&](TInventarioLocalesForm& l) { local = Texto(l.Locales, "CODLOCAL"); }));
  EXPECT_EQ(local, QStringLiteral("A"));
}

// Opened from the rooms form, the articles form does not offer a second rooms form over it.
TEST_F(InventarioBusquedas, DesdeLosLocalesNoSeOfreceOtroFormularioDeLocales) {
  TInventarioLocalesForm locales(p);
  TInventarioArticulosForm f(p, &locales);
  EXPECT_TRUE(f.BotonLocales->isHidden());
}

TEST_F(InventarioBusquedas, IndicacionesYTitulosDeDosLineas) {
  for (const char* t : {"LIBROS", "LIBROS_2", "EDITORIA", "NIVELES", "NIVCUR", "ASIGCUR", "ASIGNOM"})
    create(QString::fromLatin1(t));
  struct Indicacion {
    std::function<QWidget*()> formulario;
    const char* control;
    QString texto;
  };
  const QList<Indicacion> indicaciones = {
      {[&] { return new TInventarioArticulosForm(p); }, "BotonLocales",
       QStringLiteral("Crear, borrar y modificar Locales")},
      {[&] { return new TInventarioDepartForm(p); }, "SpeedButton1",
       QStringLiteral("Buscar un Departamento")},
      {[&] { return new TInventarioDepartForm(p); }, "BotonCerrar",
       QString::fromUtf8("Volver al Menú Principal")},
      {[&] { return new TInventarioTraspasosForm(p); }, "LocalOrigenBuscar",
       QStringLiteral("Seleccionar el Local de Origen")},
      {[&] { return new TInventarioTraspasosForm(p); }, "LocalDestinoBuscar",
       QStringLiteral("Seleccionar un Local Destino")},
      {[&] { return new TInventarioTraspasos2Form(p); }, "ArticuloBuscar",
       QString::fromUtf8("Seleccionar un Artículo")},
      {[&] { return new TLibrosForm(p); }, "Label4", QStringLiteral("Libro que se abandona ...")},
  };
  for (const Indicacion& c : indicaciones) {
    std::unique_ptr<QWidget> f(c.formulario());
    auto* w = f->findChild<QWidget*>(QString::fromLatin1(c.control));
    ASSERT_TRUE(w) << c.control;
    EXPECT_EQ(w->toolTip(), c.texto) << c.control;
  }

  // "~" in a title breaks it into two lines, in the transfer grids as in every other grid.
  struct Titulo {
    std::function<QWidget*()> formulario;
    int columna;
    QString texto;
  };
  const QList<Titulo> titulos = {
      {[&] { return new TInventarioTraspasosForm(p); }, 5, QStringLiteral("Tras-\npasar")},
      {[&] { return new TInventarioBajasForm(p, QStringLiteral("MESA")); }, 5,
       QStringLiteral("Unid.\nBaja")},
      {[&] { return new TInventarioTraspasos2Form(p); }, 6,
       QStringLiteral("Traspasar\nal Local")},
  };
  for (const Titulo& c : titulos) {
    std::unique_ptr<QWidget> f(c.formulario());
    auto* rejilla = f->findChild<RejillaTraspasos*>();
    ASSERT_TRUE(rejilla);
    EXPECT_EQ(rejilla->horizontalHeaderItem(c.columna)->text(), c.texto);
  }
}

// Pictures of the three windows with their new buttons, to look at.
TEST_F(InventarioBusquedas, Capturas) {
  TInventarioArticulosForm articulos(p);
  ASSERT_TRUE(articulos.Articulos->locate(QStringLiteral("CODIGO"), QStringLiteral("PROY")));
  articulos.show();
  TInventarioDepartForm dptos(p);
  dptos.show();
  TInventarioTraspasosForm traspasos(p);
  traspasos.ElegirOrigen(QStringLiteral("A"));
  traspasos.ElegirDestino(QStringLiteral("LAB"));
  traspasos.show();
  for (const auto& [w, nombre] :
       {std::pair<QWidget*, const char*>{&articulos, "inventario-articulos-locales"},
        {&dptos, "inventario-departamentos-buscar"},
        {&traspasos, "inventario-traspasos-buscar-locales"}}) {
    QApplication::processEvents();
    EXPECT_TRUE(QFile::exists(uitest::saveScreenshot(w, QString::fromLatin1(nombre))));
  }
  // The rooms search, with a room typed.
  QString captura;
  EnElDialogo<tav::ui::SearchDialog>([&] { traspasos.BotonBuscarDestino->click(); },
                                     [&](tav::ui::SearchDialog& d) {
                                       QTest::keyClicks(d.edit(), QStringLiteral("lab"));
                                       captura = uitest::saveScreenshot(
                                           &d, QStringLiteral("inventario-buscar-local"));
                                     });
  EXPECT_TRUE(QFile::exists(captura));
}

}  // namespace
