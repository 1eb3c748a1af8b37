// The buttons of the inventory forms that open the forms of other menu entries ("Locales",
// "Artículos", "Traspasos", the families) follow the rights of those entries: a user denied the
// entry finds the button disabled with the reason in its hint, and cannot open the form through
// it; one who may only read the entry gets the form read-only, refusing every change. The articles
// and the rooms forms, which open each other, never open a second copy of the one below.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "Instalacion.h"
#include "UiTestSupport.h"
#include "common/Accesos.h"
#include "core/UserError.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/Services.h"
#include "services/TFamiliasInventarioForm.h"
#include "services/TInventarioArticulosForm.h"
#include "services/TInventarioDepartForm.h"
#include "services/TInventarioLocalesForm.h"
#include "services/TInventarioTraspasos2Form.h"
#include "services/TInventarioTraspasosForm.h"

using namespace tav::services;

namespace {

class InventarioBotonesDeEntrada : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"LOCALES", "INVENTEX", "INVENTAB", "ARTICULO", "DPTOS", "ART_FAM",
                          "ART_SFAM", "CENTRO"})
      create(QString::fromLatin1(t));
    row(QStringLiteral("LOCALES"), {{"CODLOCAL", "A"}, {"DESLOCAL", "AULA A"}});
    row(QStringLiteral("DPTOS"), {{"CODIGO", "X"}, {"DPTO", "EQUIS"}});
    row(QStringLiteral("ARTICULO"), {{"CODIGO", "MESA"}, {"DESCRIPCIO", "MESA ALUMNO"}});
    row(QStringLiteral("INVENTEX"),
        {{"CODARTICUL", "MESA"}, {"CODLOCAL", "A"}, {"DEPART", "X"}, {"NUMARTICUL", 4}});
    registrarFormularios(p.Formularios);
  }
};

// One button of one form: the form, its button, the handler the button runs, the code of the
// menu entry it stands for and what the user reads of that entry.
struct Caso {
  const char* nombre;
  std::function<QDialog*(tav::common::ContextoPrincipal&)> forma;
  std::function<QPushButton*(QDialog*)> boton;
  std::function<void(QDialog*)> pulsa;
  const char* codigo;
  const char* entrada;
};

template <class F>
QDialog* Forma(tav::common::ContextoPrincipal& p) {
  return new F(p);
}

const QList<Caso>& Casos() {
  using A = TInventarioArticulosForm;
  using L = TInventarioLocalesForm;
  using D = TInventarioDepartForm;
  static const QList<Caso> casos{
      {"Artículos > Locales", Forma<A>, [](QDialog* f) { return static_cast<A*>(f)->BotonLocales; },
       [](QDialog* f) { static_cast<A*>(f)->LocalesClick(); }, "IL", "Inventario > Locales"},
      {"Artículos > Familias", Forma<A>,
       [](QDialog* f) { return static_cast<A*>(f)->BotonFamilias; },
       [](QDialog* f) { static_cast<A*>(f)->FamiliasClick(); }, "IF",
       "Inventario > Familias y Subfamilias"},
      {"Artículos > Traspasos", Forma<A>,
       [](QDialog* f) { return static_cast<A*>(f)->BotonTraspasos; },
       [](QDialog* f) { static_cast<A*>(f)->TraspasosClick(); }, "IR",
       "Inventario > Traspaso de Artículos"},
      {"Locales > Artículos", Forma<L>,
       [](QDialog* f) { return static_cast<L*>(f)->BotonArticulos; },
       [](QDialog* f) { static_cast<L*>(f)->ArticulosClick(); }, "IA", "Inventario > Artículos"},
      {"Locales > Traspasos", Forma<L>,
       [](QDialog* f) { return static_cast<L*>(f)->BotonTraspasos; },
       [](QDialog* f) { static_cast<L*>(f)->TraspasosClick(); }, "IT",
       "Inventario > Traspasos entre Locales"},
      {"Departamentos > Artículos", Forma<D>,
       [](QDialog* f) { return static_cast<D*>(f)->BotonArticulos; },
       [](QDialog* f) { static_cast<D*>(f)->ArticulosClick(); }, "IA", "Inventario > Artículos"},
      {"Departamentos > Locales", Forma<D>,
       [](QDialog* f) { return static_cast<D*>(f)->BotonLocales; },
       [](QDialog* f) { static_cast<D*>(f)->LocalesClick(); }, "IL", "Inventario > Locales"},
  };
  return casos;
}

TEST_F(InventarioBotonesDeEntrada, DenegadaLaEntradaElBotonNoLaAbreYDiceDePorQue) {
  for (const Caso& c : Casos()) {
    SCOPED_TRACE(c.nombre);
    const QString motivo =
        QStringLiteral("El usuario actual no tiene acceso a ") + QString::fromUtf8(c.entrada);
    for (const bool denegada : {false, true}) {
      p.Accesos = denegada ? QString::fromLatin1(c.codigo) + u',' : QString();
      std::unique_ptr<QDialog> f(c.forma(p));
      QPushButton* b = c.boton(f.get());
      EXPECT_EQ(b->isEnabled(), !denegada);
      EXPECT_EQ(b->toolTip().contains(motivo), denegada) << b->toolTip().toStdString();
      if (!denegada) continue;
      // Reached some other way, the handler refuses with the same reason and opens nothing.
      try {
        c.pulsa(f.get());
        ADD_FAILURE() << "se abrió";
      } catch (const tav::core::UserError& e) {
        EXPECT_EQ(e.message(), motivo);
      }
      EXPECT_TRUE(f->findChildren<QDialog*>().isEmpty());
    }
  }
  // Every other button stays as it was: a denied entry disables only its own.
  p.Accesos = QStringLiteral("IL,");
  TInventarioArticulosForm f(p);
  EXPECT_TRUE(f.BotonFamilias->isEnabled());
  EXPECT_TRUE(f.BotonTraspasos->isEnabled());
  EXPECT_EQ(f.BotonLocales->toolTip(),
            QStringLiteral("Crear, borrar y modificar Locales\nEl usuario actual no tiene acceso "
                           "a Inventario > Locales"));
}

// The rooms form opened from the articles and the department forms: editable for a user who may
// change the rooms, read-only for one who may only read them (the entry itself or the whole
// inventory heading), whatever the calling form allows.
TEST_F(InventarioBotonesDeEntrada, LeidaSoloLaEntradaElFormularioSeAbreDeSoloLectura) {
  struct Derecho {
    const char* lectura;
    bool soloLectura;
  };
  for (const Derecho& d : {Derecho{"", false}, Derecho{"IL,", true}, Derecho{"I,", true}}) {
    for (const bool desdeDepartamentos : {false, true}) {
      SCOPED_TRACE(std::string(d.lectura) + (desdeDepartamentos ? " departamentos" : " artículos"));
      p.AccesLect = QString::fromLatin1(d.lectura);
      // The room and its stock as they were before each case.
      create(QStringLiteral("LOCALES"));
      row(QStringLiteral("LOCALES"), {{"CODLOCAL", "A"}, {"DESLOCAL", "AULA A"}});
      create(QStringLiteral("INVENTEX"));
      row(QStringLiteral("INVENTEX"),
          {{"CODARTICUL", "MESA"}, {"CODLOCAL", "A"}, {"DEPART", "X"}, {"NUMARTICUL", 4}});
      std::unique_ptr<QDialog> f(desdeDepartamentos
                                     ? static_cast<QDialog*>(new TInventarioDepartForm(p))
                                     : static_cast<QDialog*>(new TInventarioArticulosForm(p)));
      bool abierto = false, deLectura = false, cambiaSala = false, cambiaExistencias = false;
      QTimer::singleShot(0, f.get(), [&] {
        auto* l = f->findChild<TInventarioLocalesForm*>();
        if (!l) return;
        abierto = true;
        deLectura = l->Locales->isReadOnly() && l->Existencias->isReadOnly();
        // Every change is refused: the room's description and the units of its stock.
        try {
          l->Locales->edit();
          l->Locales->field(QStringLiteral("DESLOCAL"))->setValue(QStringLiteral("CAMBIADA"));
          l->Locales->post();
          cambiaSala = true;
        } catch (const std::exception&) {
        }
        try {
          l->Existencias->edit();
          l->Existencias->field(QStringLiteral("NUMARTICUL"))->setValue(9);
          l->Existencias->post();
          cambiaExistencias = true;
        } catch (const std::exception&) {
        }
        if (l->Locales->isEditing()) l->Locales->cancel();
        if (l->Existencias->isEditing()) l->Existencias->cancel();
        l->reject();
      });
      if (desdeDepartamentos)
        static_cast<TInventarioDepartForm*>(f.get())->LocalesClick();
      else
        static_cast<TInventarioArticulosForm*>(f.get())->LocalesClick();
      ASSERT_TRUE(abierto);
      EXPECT_EQ(deLectura, d.soloLectura);
      EXPECT_EQ(cambiaSala, !d.soloLectura);
      EXPECT_EQ(cambiaExistencias, !d.soloLectura);
      const auto sala = rows(QStringLiteral("LOCALES")).value(0);
      EXPECT_EQ(sala["DESLOCAL"].toString().trimmed() == QLatin1String("CAMBIADA"), !d.soloLectura);
    }
  }
}

// The articles form opened from the rooms form, through the registry, takes the articles entry's
// level too.
TEST_F(InventarioBotonesDeEntrada, LosArticulosDesdeLocalesSiguenSuEntrada) {
  for (const bool lectura : {false, true}) {
    SCOPED_TRACE(lectura);
    p.AccesLect = lectura ? QStringLiteral("IA,") : QString();
    TInventarioLocalesForm f(p);
    bool abierto = false, deLectura = false;
    QTimer::singleShot(0, &f, [&] {
      auto* a = f.findChild<TInventarioArticulosForm*>();
      if (!a) return;
      abierto = true;
      deLectura = a->Articulos->isReadOnly() && a->Existencias->isReadOnly();
      a->reject();
    });
    f.ArticulosClick();
    ASSERT_TRUE(abierto);
    EXPECT_EQ(deLectura, lectura);
  }
}

// The articles and the rooms forms open each other. Opened from one another, the form on top hides
// its button back to the one below (Artículos > Locales offers no "Artículos", Locales >
// Artículos no "Locales"), so that the chain never stacks a second copy of the first form over
// it, also when the one below is docked in another window (the organisation-document assistant
// docks both); with the one below closed, the same form offers its button again.
TEST_F(InventarioBotonesDeEntrada, ArticulosYLocalesNoSeAbrenUnoSobreOtroDosVeces) {
  using A = TInventarioArticulosForm;
  using L = TInventarioLocalesForm;
  struct Cadena {
    const char* nombre;
    std::function<QDialog*(tav::common::ContextoPrincipal&)> forma;
    std::function<void(QDialog*)> pulsa;  // opens the other form over it, modally
    std::function<QPushButton*(QDialog*)> botonDeVuelta;  // the other form's button back to it
  };
  QWidget anfitrion;  // the window a form is docked in: the form is no window of its own
  const auto acoplado = [&anfitrion](auto forma) {
    return [&anfitrion, forma](tav::common::ContextoPrincipal& p) {
      QDialog* f = forma(p);
      f->setParent(&anfitrion);
      f->setWindowFlags(Qt::Widget);
      return f;
    };
  };
  const auto articulosEnLocales = [](QDialog* f) -> QPushButton* {
    auto* l = f->findChild<L*>();
    return l ? l->BotonArticulos : nullptr;
  };
  const auto localesEnArticulos = [](QDialog* f) -> QPushButton* {
    auto* a = f->findChild<A*>();
    return a ? a->BotonLocales : nullptr;
  };
  const auto abreLocales = [](QDialog* f) { static_cast<A*>(f)->LocalesClick(); };
  const auto abreArticulos = [](QDialog* f) { static_cast<L*>(f)->ArticulosClick(); };
  const QList<Cadena> cadenas = {
      {"Artículos > Locales", Forma<A>, abreLocales, articulosEnLocales},
      {"Locales > Artículos", Forma<L>, abreArticulos, localesEnArticulos},
      {"Artículos acoplado > Locales", acoplado(Forma<A>), abreLocales, articulosEnLocales},
      {"Locales acoplado > Artículos", acoplado(Forma<L>), abreArticulos, localesEnArticulos},
  };
  for (const Cadena& c : cadenas) {
    SCOPED_TRACE(c.nombre);
    std::unique_ptr<QDialog> f(c.forma(p));
    bool abierto = false, oculto = false;
    QTimer::singleShot(0, f.get(), [&] {
      QPushButton* b = c.botonDeVuelta(f.get());
      if (!b) return;
      abierto = true;
      oculto = b->isHidden();
      uitest::saveScreenshot(b->window(), QStringLiteral("inventario_%1_encima")
                                              .arg(b->window()->objectName()));
      static_cast<QDialog*>(b->window())->reject();
    });
    c.pulsa(f.get());
    ASSERT_TRUE(abierto);
    EXPECT_TRUE(oculto);
  }
  // Each one alone offers the other.
  EXPECT_FALSE(A(p).BotonLocales->isHidden());
  EXPECT_FALSE(L(p).BotonArticulos->isHidden());
}

}  // namespace
