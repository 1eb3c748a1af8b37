/*
 * Checks the menu bar of the TQRInform window from outside, finding it as a child widget and
 * reading or triggering its actions. A fixture builds a fresh window over a temporary install root
 * and a provider that does nothing. One test turns the whole menu tree into lines of text and
 * compares them with a fixed list, so order, shortcuts and ticks are covered together. The other
 * triggers single items and looks for their effect on the designer's armed tool, its elements and
 * the property panel.
 */
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "design/ReportDesigner.h"
#include "designer/EjecucionInforme.h"
#include "designer/TQRInform.h"
#include "report/Report.h"

namespace tav::designer {
namespace {

using design::Tool;
using report::Element;

// Answers no to the selection and gives empty results elsewhere, which is enough here because
// neither test previews or prints.
class ProveedorVacio : public ProveedorInforme {
 public:
  bool PedirSeleccion(QWidget*) override { return false; }
  report::Document Preparar(const report::Report&) override { return {}; }
  QStringList Avisos() const override { return {}; }
  QStringList Campos() const override { return {}; }
};

// The menu bar as text: a menu's title, then its items indented below it; "-" a separator,
// "[x]" a ticked item, "<keys>" its shortcut.
void describir(const QList<QAction*>& acciones, const QString& sangria, QStringList& out) {
  for (QAction* a : acciones) {
    // Separators are handled first, as they carry no text to print; for example the one below
    // "Salvar &como..." becomes "  -".
    if (a->isSeparator()) {
      out << sangria + QLatin1Char('-');
      continue;
    }
    QString linea = sangria + a->text();
    if (a->isCheckable()) linea += a->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
    if (!a->shortcut().isEmpty())
      linea += QStringLiteral(" <%1>").arg(a->shortcut().toString(QKeySequence::PortableText));
    out << linea;
    // A submenu follows its own title, two spaces deeper: "&Texto" inside "&Nuevo" inside
    // "&Editar" ends up with four.
    if (a->menu()) describir(a->menu()->actions(), sangria + QStringLiteral("  "), out);
  }
}

class TQRInformMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs the application object before a widget can be made, so this comes ahead of the
    // window.
    uitest::ensureApplication();
    principal = std::make_unique<common::ContextoPrincipal>(core::InstallRoot(raiz.path()));
    ventana = std::make_unique<TQRInform>(*principal, kInformeLibre, proveedor);
    ventana->PropiedadesAlInsertar = false;
  }
  // Looks only at the direct items of a top-level menu and compares the raw text, so callers must
  // include the "&". A name that matches nothing gives null, which callers dereference unchecked.
  QAction* item(const QString& menu, const QString& texto) const {
    for (QAction* m : ventana->findChild<QMenuBar*>()->actions())
      if (m->text() == menu)
        for (QAction* a : m->menu()->actions())
          if (a->text() == texto) return a;
    return nullptr;
  }

  // Members are destroyed in reverse order: the window goes first, then the provider and context
  // it was built with, and the temporary folder last.
  QTemporaryDir raiz;
  std::unique_ptr<common::ContextoPrincipal> principal;
  ProveedorVacio proveedor;
  std::unique_ptr<TQRInform> ventana;
};

TEST_F(TQRInformMenusTest, EveryMenuHoldsItsItemsInTheirOrder) {
  QStringList menus;
  describir(ventana->findChild<QMenuBar*>()->actions(), {}, menus);
  const QStringList esperado = {
      "&Archivo",
      "  &Nuevo",
      "  &Abrir",
      "  &Salvar",
      "  Salvar &como...",
      "  -",
      "  &Vista Previa",
      "  &Imprimir",
      "  &Configurar impresora",
      "  -",
      "  Sa&lir",
      "&Editar",
      "  &Deshacer <Ctrl+Z>",
      "  &Rehacer <Ctrl+Y>",
      "  -",
      "  &Nuevo",
      "    &Texto",
      "    &Memo",
      "    &Imagen",
      "    &Forma",
      "    &Sistema",
      "    &Campo",
      "    Imagen de &base de datos",
      "    &Expresión",
      "  &Cortar <Ctrl+X>",
      "  C&opiar <Ctrl+C>",
      "  &Pegar <Ctrl+V>",
      "  &Borrar",
      "  &Alinear",
      "    &Izquierda",
      "    &Derecha",
      "    &Arriba",
      "    A&bajo",
      "  Cen&trar elementos",
      "    &Horizontal",
      "    &Vertical",
      "  Ce&ntrar en banda",
      "    &Horizontal",
      "    &Vertical",
      "  &Espacio igual",
      "    &Horizontal",
      "    &Vertical",
      "  &Mandar al fondo",
      "  Poner al &frente",
      "&Ver",
      "  Barra de herramientas [x]",
      "  Fuentes [x]",
      "  Elementos [x]",
      "  Barra de estado [x]",
      "  Zoom",
      "    Defecto",
      "    Incrementa",
      "    Decrementa",
      "  &Opciones",
      "&Opciones",
      "  &Opciones",
      "  &Datasets...",
      "&Ayuda",
      "  Información",
  };
  EXPECT_EQ(menus, esperado);
}

TEST_F(TQRInformMenusTest, ItemsArmAlignAndShowPanels) {
  auto* d = ventana->Disenador();
  // "&Editar/&Nuevo" arms the element of each item.
  const QList<QPair<QString, Tool>> nuevos = {{"&Texto", Tool::Label},
                                             {"&Campo", Tool::Field},
                                             {"&Expresión", Tool::Expression}};
  for (const auto& [texto, tool] : nuevos) {
    // Back to Select on each round, so the tool armed by the previous item cannot make the check
    // pass.
    d->arm(Tool::Select);
    QAction* a = nullptr;
    for (QAction* x : item("&Editar", "&Nuevo")->menu()->actions())
      if (x->text() == texto) a = x;
    ASSERT_NE(a, nullptr) << texto.toStdString();
    a->trigger();
    EXPECT_EQ(d->armedTool(), tool) << texto.toStdString();
  }
  d->arm(Tool::Select);

  // The alignment submenus are enabled only when their alignment can be done, and align.
  QMenu* alinear = item("&Editar", "&Alinear")->menu();
  // Nothing is selected yet, so the submenu is off; it comes on once the two labels below are
  // selected together.
  EXPECT_FALSE(alinear->isEnabled());
  const auto a = d->insertElement(0, Element::label(QStringLiteral("A"), {{10, 2}, QSizeF(20, 5)}));
  const auto b = d->insertElement(0, Element::label(QStringLiteral("B"), {{40, 9}, QSizeF(20, 5)}));
  d->setSelection({a, b});
  EXPECT_TRUE(alinear->isEnabled());
  alinear->actions().at(0)->trigger();  // "&Izquierda"
  // The labels start at x 10 and 40 and at y 2 and 9, so neither coordinate agrees before its
  // action runs.
  EXPECT_DOUBLE_EQ(d->element(b)->rect.x(), d->element(a)->rect.x());
  alinear->actions().at(2)->trigger();  // "&Arriba"
  EXPECT_DOUBLE_EQ(d->element(b)->rect.y(), d->element(a)->rect.y());

  // "&Ver" hides and shows its panels.
  QWidget* propiedades = ventana->findChild<QWidget*>(QStringLiteral("PropertyPanel"));
  ASSERT_NE(propiedades, nullptr);
  // The item starts ticked, so the first trigger hides the panel and the second shows it. The
  // window itself is not shown here, so isHidden is asked: isVisible would be false in both cases.
  item("&Ver", "Fuentes")->trigger();
  EXPECT_TRUE(propiedades->isHidden());
  item("&Ver", "Fuentes")->trigger();
  EXPECT_FALSE(propiedades->isHidden());
}

}  // namespace
}  // namespace tav::designer
