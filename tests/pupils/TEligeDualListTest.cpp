// The subject-choice dialogs: the entries offered, the order moves leave them in, the buttons that
// follow the lists, and the codes given back.
#include <QListWidget>
#include <QPushButton>

#include "FormTestSupport.h"
#include "pupils/ficha/AsignaturasAlumno.h"
#include "pupils/ficha/TEligeComunesDualList.h"
#include "pupils/ficha/TEligeOptativasDualList.h"

using namespace tav::pupils;

namespace {

class DualList : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    create("ASIGNOM");
    for (const auto& [cod, nombre] : {std::pair{"MAT", "MATEMÁTICAS"},
                                      {"LEN", "LENGUA"},
                                      {"ING", "INGLÉS"},
                                      {"FRA", "FRANCÉS"}})
      row("ASIGNOM", {{"COD", cod}, {"ASIGNATURA", nombre}});
  }

  static QStringList textos(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
  }
  static QStringList seleccion(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
      if (l->item(i)->isSelected()) out << l->item(i)->text();
    return out;
  }
  static void seleccionar(QListWidget* l, std::initializer_list<int> filas) {
    l->clearSelection();
    for (int f : filas) l->item(f)->setSelected(true);
  }
  static QList<bool> activos(std::initializer_list<QPushButton*> botones) {
    QList<bool> out;
    for (QPushButton* b : botones) out << b->isEnabled();
    return out;
  }

  // XXX has no name: it is not offered, but the positions still count it.
  const QStringList codigos = {"MAT", "XXX", "LEN", "ING", "FRA"};
};

TEST_F(DualList, LasEntradasLlevanLaPosicionDelCodigoYSoloLasQueTienenNombre) {
  auto d = formtest::mostrar(new TEligeComunesDualList(p, {"MAT", "XXX", "LEN"}));
  EXPECT_EQ(d->windowTitle(), "Selección de Asignaturas Comunes");
  EXPECT_EQ(textos(d->ListaOrigen), QStringList({"0-MATEMÁTICAS", "2-LENGUA"}));
  EXPECT_EQ(activos({d->BotonIncluir, d->BotonIncluirTodas, d->BotonExcluir, d->BotonExcluirTodas}),
            QList<bool>({true, true, false, false}));
  EXPECT_EQ(d->HelpBoton->text(), "Ayuda");
  EXPECT_TRUE(d->AceptarBoton->isDefault());
  // Choosing the entry numbered 2 gives the third code.
  seleccionar(d->ListaOrigen, {1});
  d->BotonIncluir->click();
  uitest::saveScreenshot(d.get(), "TEligeComunesDualList");
  d->AceptarBoton->click();
  EXPECT_EQ(d->Elegidas(), QStringList({"LEN"}));
}

TEST_F(DualList, MoverLaSeleccionLaInvierteYDejaSeleccionadaLaSiguiente) {
  struct Caso {
    std::initializer_list<int> elegidas;
    QStringList destino, origen, seleccionTras;
  };
  const Caso casos[] = {
      // Entries 1 and 3 of the source: the later one arrives first.
      {{0, 2},
       {"3-INGLÉS", "0-MATEMÁTICAS"},
       {"2-LENGUA", "4-FRANCÉS"},
       {"2-LENGUA"}},
      // The last entry: the one now last is selected.
      {{3}, {"4-FRANCÉS"}, {"0-MATEMÁTICAS", "2-LENGUA", "3-INGLÉS"}, {"3-INGLÉS"}},
      // Nothing selected: nothing moves, the first entry is selected.
      {{},
       {},
       {"0-MATEMÁTICAS", "2-LENGUA", "3-INGLÉS", "4-FRANCÉS"},
       {"0-MATEMÁTICAS"}},
  };
  for (const Caso& c : casos) {
    auto d = formtest::mostrar(new TEligeOptativasDualList(p, codigos));
    seleccionar(d->ListaOrigen, c.elegidas);
    d->BotonIncluirOpt->click();
    EXPECT_EQ(textos(d->ListaDestinoOpt), c.destino);
    EXPECT_EQ(textos(d->ListaOrigen), c.origen);
    EXPECT_EQ(seleccion(d->ListaOrigen), c.seleccionTras);
  }
}

TEST_F(DualList, OptativasYEspecificasSeDevuelvenEnElOrdenDeSusListas) {
  auto d = formtest::mostrar(new TEligeOptativasDualList(p, codigos));
  EXPECT_EQ(d->windowTitle(), "Selección de Asignaturas Optativas y Específicas");
  seleccionar(d->ListaOrigen, {0, 2});
  d->BotonIncluirOpt->click();
  EXPECT_EQ(activos({d->BotonExcluirOpt, d->BotonExcluirTodasOpt, d->BotonExcluirEsp}),
            QList<bool>({true, true, false}));
  d->BotonIncluirTodasEsp->click();
  EXPECT_EQ(textos(d->ListaDestinoEsp), QStringList({"2-LENGUA", "4-FRANCÉS"}));
  // An empty source: no set of buttons may take from it.
  EXPECT_EQ(activos({d->BotonIncluirOpt, d->BotonIncluirTodasOpt, d->BotonIncluirEsp,
                     d->BotonIncluirTodasEsp}),
            QList<bool>({false, false, false, false}));
  // One back from the specific list, to the end of the source.
  seleccionar(d->ListaDestinoEsp, {1});
  d->BotonExcluirEsp->click();
  EXPECT_EQ(textos(d->ListaOrigen), QStringList({"4-FRANCÉS"}));
  EXPECT_TRUE(d->BotonIncluirOpt->isEnabled());
  uitest::saveScreenshot(d.get(), "TEligeOptativasDualList");
  d->AceptarBoton->click();
  EXPECT_EQ(d->Optativas(), QStringList({"ING", "MAT"}));
  EXPECT_EQ(d->Especificas(), QStringList({"LEN"}));
}

TEST_F(DualList, CancelarNoDevuelveNada) {
  auto d = formtest::mostrar(new TEligeOptativasDualList(p, codigos));
  d->BotonIncluirTodasOpt->click();
  d->CancelarBoton->click();
  EXPECT_TRUE(d->Optativas().isEmpty());
  EXPECT_TRUE(d->Especificas().isEmpty());
  auto c = formtest::mostrar(new TEligeComunesDualList(p, codigos));
  c->BotonIncluirTodas->click();
  EXPECT_EQ(textos(c->ListaDestino).size(), 4);
  c->CancelarBoton->click();
  EXPECT_TRUE(c->Elegidas().isEmpty());
}

}  // namespace
