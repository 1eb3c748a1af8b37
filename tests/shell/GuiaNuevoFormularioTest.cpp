// A new form added as docs/DEVELOPING.md tells the next developer to add one: a class of its own
// over a table of the year, put into the registry by its folder's registration function, a menu
// line naming it with its rights rule, and opened by name through the main window's own path
// down to the table. Skipping the registration must show, both in the check of the menu and in
// the entry that no longer opens.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>

#include "Instalacion.h"
#include "common/Accesos.h"
#include "common/NoDisponible.h"
#include "common/RegistroFormularios.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "shell/MenuDatos.h"
#include "shell/TPrincipal.h"

namespace guia {

using tav::common::ContextoPrincipal;
using tav::data::TableDataset;

// What the form found when it was shown, kept in the shared context as a folder keeps its own.
struct VistoGuia {
  int veces = 0;
  QStringList paises;
  bool soloLectura = false;
};

// The form: the countries of the year's data folder, read through a dataset it owns (so that the
// entry's rights rule reaches it).
class TGuiaPaisesForm : public QDialog {
  Q_OBJECT
 public:
  explicit TGuiaPaisesForm(ContextoPrincipal& principal, QWidget* parent = nullptr)
      : QDialog(parent), Principal(principal) {
    setWindowTitle(QStringLiteral("Países"));
    Paises = TableDataset::openOn(&principal.Bases, this, tav::data::kTavDatos,
                                  QStringLiteral("PAISES"), QStringLiteral("PAIS"));
  }

 protected:
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    VistoGuia& visto = Principal.Estado<VistoGuia>();
    ++visto.veces;
    visto.soloLectura = Paises->isReadOnly();
    visto.paises.clear();
    Paises->forEachRow([&] {
      visto.paises << tav::data::text(*Paises, QStringLiteral("PAIS"));
      return true;
    });
    QTimer::singleShot(0, this, &QDialog::accept);
  }

 private:
  ContextoPrincipal& Principal;
  TableDataset* Paises = nullptr;
};

// The folder's registration function, as <Folder>.cpp has it.
void registrarFormularios(tav::common::RegistroFormularios& registro) {
  registro.formulario<TGuiaPaisesForm>();
}

}  // namespace guia

namespace {

using namespace tav::shell;
using guia::VistoGuia;

// The line added to the menu file, under a heading of its own.
const QString kMenu = QStringLiteral(
    "cabecera \"&Guía\"\n"
    "  item \"&Países\"  formulario=TGuiaPaisesForm nivel=Tablas\n");

class GuiaNuevoFormulario : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    apuntar(w);
    create(QStringLiteral("PAISES"));
    row(QStringLiteral("PAISES"), {{"PAIS", QStringLiteral("FRANCIA")}, {"CODIGO", "250"}});
    row(QStringLiteral("PAISES"), {{"PAIS", QString::fromUtf8("ESPAÑA")}, {"CODIGO", "724"}});
  }

  // The item's entry and the rights code the main window gives it: the heading's letter and the
  // item's.
  const NodoMenu& item() const { return menu.cabeceras.at(0).hijos.at(0); }
  QString codigo() const {
    return LetraMenu(menu.cabeceras.at(0).caption) + LetraMenu(item().caption);
  }

  // Opens the entry as a click on it does, for a user whose read-only list is `lectura`.
  void abrir(const QString& lectura) {
    w.AccesLect = lectura;
    w.AbrirEntrada(item().entrada, tav::common::NivelAcceso(w, codigo()));
  }

  TPrincipal w{tav::core::InstallRoot(raiz.path())};
  const DefMenu menu = LeerMenu(kMenu);
};

TEST_F(GuiaNuevoFormulario, RegistradoSeAbreDesdeSuLineaHastaLaTablaConSusDerechos) {
  w.Registrar(guia::registrarFormularios);
  EXPECT_EQ(ComprobarMenu(menu, w.Formularios), QStringList());
  EXPECT_EQ(codigo(), QStringLiteral("GP"));

  abrir({});
  const VistoGuia& visto = w.Estado<VistoGuia>();
  EXPECT_EQ(visto.veces, 1);
  EXPECT_EQ(visto.paises, (QStringList{QString::fromUtf8("ESPAÑA"), QStringLiteral("FRANCIA")}));
  EXPECT_FALSE(visto.soloLectura);

  // nivel=Tablas: a user who may only read the entry's code gets the form's tables read-only.
  abrir(QStringLiteral("GP,"));
  EXPECT_EQ(visto.veces, 2);
  EXPECT_TRUE(visto.soloLectura);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
}

TEST_F(GuiaNuevoFormulario, SinRegistrarloElMenuLoSenalaYLaEntradaNoLoAbre) {
  w.Registrar([](tav::common::RegistroFormularios&) {});
  const QStringList errores = ComprobarMenu(menu, w.Formularios);
  ASSERT_EQ(errores.size(), 1);
  EXPECT_TRUE(errores.first().startsWith(QString::fromUtf8(
      "línea 2: «&Países» abre el formulario TGuiaPaisesForm, que no está registrado")))
      << errores.first().toStdString();

  abrir({});
  EXPECT_EQ(w.Estado<VistoGuia>().veces, 0);
  EXPECT_EQ(messages(), QStringList{tav::common::kNoDisponible});
}

}  // namespace

#include "GuiaNuevoFormularioTest.moc"
