// The organisation document's assistant: the forms it docks step by step, the level each is
// docked with, and how it ends.
#include "orgdoc/TDocExpert.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "FormTestSupport.h"
#include "Instalacion.h"
#include "orgdoc/TDocForm.h"
#include "ui/Forms.h"

using tav::orgdoc::TDocExpert;
using tav::orgdoc::TDocForm;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Stands in for a data form of another folder: the tabs and buttons the assistant looks for.
class FormularioAjeno : public QDialog {
 public:
  // The caption of a button doubles as its object name, so boton() can find it. QTabWidget makes
  // the first tab added the current one, so another tab being current shows that the assistant
  // chose it.
  FormularioAjeno(QWidget* parent, const QStringList& pestanas, const QStringList& botones)
      : QDialog(parent) {
    auto* l = new QVBoxLayout(this);
    Paginas = new QTabWidget(this);
    for (const QString& t : pestanas) Paginas->addTab(new QWidget, t);
    l->addWidget(Paginas);
    for (const QString& b : botones) {
      auto* boton = new QPushButton(b, this);
      boton->setObjectName(b);
      l->addWidget(boton);
    }
  }
  QTabWidget* Paginas;
  // Gives null when the form has no button of that name; the tests dereference it, so they must
  // ask for names given to ponerFormulario.
  QPushButton* boton(const char* nombre) const {
    return findChild<QPushButton*>(QString::fromLatin1(nombre));
  }
};

class DocExpert : public tavtest::Instalacion {
 protected:
  // In both forms the tab the tests expect is not the first, and BotonGuardar stands beside the
  // closing buttons as the one that must stay visible.
  DocExpert() {
    ponerFormulario("TCargosForm", {u("Categorías"), u("Especialidades"), u("Cargos")},
                    {u("BotonSalir"), u("BotonGuardar")});
    ponerFormulario("TDatosProfeForm", {u("Filiación"), u("D.académicos"), u("Actividad")},
                    {u("BotonCancelar"), u("BotonCerrar"), u("BotonGuardar")});
  }
  // Registers a factory that notes the class in creados each time it runs, so the list gives the
  // order and number of forms built. The lambda keeps the bare pointer `clase`, which must outlive
  // the registration; string literals do.
  void ponerFormulario(const char* clase, QStringList pestanas, QStringList botones) {
    p.Formularios.formulario(QString::fromLatin1(clase),
                             [this, clase, pestanas, botones](auto&, QWidget* propietario) {
                               creados << QString::fromLatin1(clase);
                               return new FormularioAjeno(propietario, pestanas, botones);
                             });
  }
  // The cast is unchecked and holds only because the forms docked in these tests come from the
  // factories of this fixture. With nothing docked it gives null.
  static FormularioAjeno* acoplado(const TDocExpert& e) {
    return static_cast<FormularioAjeno*>(e.Acoplado());
  }
  QStringList creados;
};

TEST_F(DocExpert, LaPagina1DAcoplaCargosYLuegoProfesoresYVuelveAtras) {
  TDocExpert e(p);
  e.Pagina = QStringLiteral("1D");
  e.show();
  EXPECT_EQ(e.windowTitle(), u("Página 1D del D.O.C."));

  // QPointer turns null when the form is deleted, which lets the test see after the click that the
  // old form is gone.
  QPointer<FormularioAjeno> cargos = acoplado(e);
  ASSERT_TRUE(cargos);
  EXPECT_EQ(creados, QStringList({"TCargosForm"}));
  // Docked means a child of Anfitrion and not a window of its own, though the form is a QDialog,
  // which is a window by default.
  EXPECT_EQ(cargos->parentWidget(), e.Anfitrion);
  EXPECT_FALSE(cargos->isWindow());
  EXPECT_TRUE(cargos->isVisible());
  EXPECT_EQ(cargos->Paginas->tabText(cargos->Paginas->currentIndex()), u("Cargos"));
  EXPECT_TRUE(cargos->boton("BotonSalir")->isHidden());
  EXPECT_FALSE(cargos->boton("BotonGuardar")->isHidden());
  EXPECT_EQ(e.MemoExplica->toPlainText(),
            u("Comprobar la existencia de otros Cargos de Coordinación"));
  EXPECT_FALSE(e.BAnterior->isEnabled());
  EXPECT_TRUE(e.BSiguiente->isEnabled());

  e.BSiguiente->click();
  EXPECT_FALSE(cargos);  // freed before the next form is made
  QPointer<FormularioAjeno> profes = acoplado(e);
  ASSERT_TRUE(profes);
  EXPECT_EQ(profes->Paginas->tabText(profes->Paginas->currentIndex()), u("D.académicos"));
  EXPECT_TRUE(profes->boton("BotonCancelar")->isHidden());
  EXPECT_TRUE(profes->boton("BotonCerrar")->isHidden());
  EXPECT_FALSE(e.BSiguiente->isEnabled());  // the last step
  EXPECT_TRUE(e.BAnterior->isEnabled());

  e.BAnterior->click();
  EXPECT_FALSE(profes);
  ASSERT_TRUE(acoplado(e));
  // Going back builds TCargosForm a second time; the first one is not kept for reuse.
  EXPECT_EQ(creados, QStringList({"TCargosForm", "TDatosProfeForm", "TCargosForm"}));
  EXPECT_FALSE(e.BAnterior->isEnabled());

  // Escape in the docked form closes the assistant, not the docked form alone: no step is left
  // empty.
  tav::ui::installFormKeys();  // as the program does as it starts
  formtest::sendKey(acoplado(e), Qt::Key_Escape);
  EXPECT_FALSE(e.isVisible());
  ASSERT_TRUE(acoplado(e));
  // isHidden() and not isVisible(): once the assistant closes, a child is invisible in any case,
  // but it counts as hidden only if it was itself told to hide.
  EXPECT_FALSE(acoplado(e)->isHidden());
}

TEST_F(DocExpert, UnaPaginaSinPasosAbreVaciaYNoSeMueve) {
  TDocExpert e(p);
  e.Pagina = QStringLiteral("13");
  e.show();
  EXPECT_EQ(e.Acoplado(), nullptr);
  // On a page with no steps the button stays enabled, so pressing it repeatedly must neither dock
  // a form nor fail.
  e.BSiguiente->click();
  e.BSiguiente->click();
  EXPECT_EQ(e.Acoplado(), nullptr);
  EXPECT_TRUE(e.BSiguiente->isEnabled());
  EXPECT_TRUE(e.MemoExplica->toPlainText().isEmpty());
  EXPECT_TRUE(creados.isEmpty());
}

TEST_F(DocExpert, CadaFormularioSeAcoplaConElNivelDeSuEntradaDelMenu) {
  // One set of access lists and the level expected from it: 0 leaves the form editable, 2 makes it
  // read-only. Each code in a list ends with a comma.
  struct Caso {
    const char* accesos;
    const char* lectura;
    int nivel;  // -1: not docked
  };
  const Caso casos[] = {
      {"", "", 0},
      {"", "PD,", 2},  // the teachers' entry read-only
      {"", "P,", 2},   // the whole heading read-only
      {"", "DY,", 0},  // another entry's level does not count
      {"PD,", "", -1},  // denied: nothing is docked
  };
  for (const Caso& c : casos) {
    // The lists are set before the assistant is made, and each case makes its own, so no docked
    // form carries over the level of the case before.
    p.Accesos = QString::fromLatin1(c.accesos);
    p.AccesLect = QString::fromLatin1(c.lectura);
    TDocExpert e(p);
    e.Pagina = QStringLiteral("1B");
    e.show();
    FormularioAjeno* f = acoplado(e);
    if (c.nivel < 0) {
      EXPECT_EQ(f, nullptr) << c.accesos;
      // A denied step still explains itself: the note is filled though no form is docked.
      // `continue` then skips the checks that need a form.
      EXPECT_FALSE(e.MemoExplica->toPlainText().isEmpty());
      continue;
    }
    ASSERT_NE(f, nullptr) << c.lectura;
    EXPECT_EQ(e.NivelAcoplado(), c.nivel) << c.lectura;
    // The flag is asked of a widget inside the docked form, and of BFinalizar below, to show that
    // read-only covers the form's contents and stops short of the assistant around it.
    EXPECT_EQ(tav::ui::isReadOnlyForm(f->Paginas), c.nivel == 2) << c.lectura;
    EXPECT_EQ(f->boton("BotonGuardar")->isEnabled(), c.nivel == 0) << c.lectura;
    EXPECT_FALSE(tav::ui::isReadOnlyForm(e.BFinalizar));  // the assistant itself is not
  }
}

// The assistant opened from the window on page 1D, ended by pressing `boton` of it.
class DocFormConAsistente : public DocExpert {
 protected:
  // The assistant is modal, so the click on BotonExperto returns only after it closes. The timer
  // must therefore be set before the click: it fires inside the assistant's own event loop,
  // records the page and the docked form, and presses `boton`.
  void abrirYTerminar(TDocForm& f, const char* boton) {
    for (int i = 0; i < f.ListBoxPagina->count(); ++i)
      if (tav::orgdoc::CodigoDePagina(f.ListBoxPagina->item(i)->text()) == QLatin1String("1D"))
        f.ListBoxPagina->setCurrentRow(i);
    QTimer::singleShot(0, [this, boton] {
      auto* e = qobject_cast<TDocExpert*>(QApplication::activeModalWidget());
      // With no assistant open there is nothing to press, and the recorded members keep their
      // former values.
      if (!e) return;
      paginaDelAsistente = e->Pagina;
      acoplado_ = e->Acoplado();
      e->findChild<QPushButton*>(QString::fromLatin1(boton))->click();
    });
    f.BotonExperto->click();
  }
  QString paginaDelAsistente;
  QPointer<QDialog> acoplado_;
};

TEST_F(DocFormConAsistente, CancelarNoImprimeYFinalizarImprime) {
  TDocForm f(p);
  QStringList construidas;
  tav::orgdoc::TablaPaginas paginas;
  // Only notes that the page was built, which tells a build apart from a print.
  paginas[QStringLiteral("1D")] = [&](tav::orgdoc::ContextoDoc& c) { construidas << c.Pagina; };
  f.PonerPaginas(paginas);
  abrirYTerminar(f, "BCancelar");
  EXPECT_EQ(paginaDelAsistente, QStringLiteral("1D"));
  // Shows that a form was really docked; otherwise the null check that follows would pass without
  // proving anything.
  ASSERT_FALSE(creados.isEmpty());
  EXPECT_FALSE(acoplado_);  // freed with the assistant
  EXPECT_TRUE(servicios.informes.isEmpty());
  EXPECT_TRUE(construidas.isEmpty());

  // The same window is used again, so cancelling must leave it able to open the assistant and
  // print.
  abrirYTerminar(f, "BFinalizar");
  EXPECT_EQ(construidas, QStringList({"1D"}));
  EXPECT_EQ(servicios.informes, QStringList({"DOC1D.TDO"}));
}

}  // namespace
