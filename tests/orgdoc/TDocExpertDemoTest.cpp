// The assistant over the demonstration school with the real forms of the other folders: every
// step docks its form, with the tab it names made active and the form's own closing buttons
// hidden.
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "EscuelaDemo.h"
#include "orgdoc/TDocExpert.h"
#include "pupils/Pupils.h"
#include "services/Services.h"
#include "setup/Setup.h"
#include "shell/Shell.h"
#include "staff/Staff.h"

using tav::orgdoc::PasoDoc;
using tav::orgdoc::TDocExpert;

namespace {

class DocExpertDemo : public tavtest::EscuelaDemoTest {};

TEST_F(DocExpertDemo, CadaPasoAcoplaSuFormularioConSuPestanaYSinSusBotonesDeCerrar) {
  auto c = contexto();
  tav::setup::registrarFormularios(c->Formularios);
  tav::shell::registrarFormularios(c->Formularios);
  tav::pupils::registrarFormularios(c->Formularios);
  tav::staff::registrarFormularios(c->Formularios);
  tav::services::registrarFormularios(c->Formularios);

  // A fresh assistant for each step of the table keeps one step's docked form out of the next. A
  // failed ASSERT ends the whole test, so the later steps then go unchecked.
  for (const PasoDoc& paso : tav::orgdoc::PasosDoc()) {
    SCOPED_TRACE(paso.clase.toStdString() + " " + paso.paginas.first().toStdString());
    TDocExpert e(*c);
    e.Pagina = paso.paginas.first();
    e.show();
    // show() leaves the assistant on step 1, so step 3 of a page takes two clicks.
    for (int i = 1; i < paso.paso; ++i) e.BSiguiente->click();
    ASSERT_EQ(e.Paso, paso.paso);
    QDialog* form = e.Acoplado();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(e.MemoExplica->toPlainText(), paso.nota);
    if (!paso.pestana.isEmpty()) {
      bool activa = false;
      // A form may hold several tab widgets, and one of them showing the named tab is enough. The
      // '&' of a caption's accelerator is removed before comparing.
      for (QTabWidget* t : form->findChildren<QTabWidget*>())
        activa |= t->tabText(t->currentIndex()).remove(QLatin1Char('&')).trimmed() ==
                  paso.pestana.trimmed();
      EXPECT_TRUE(activa) << paso.pestana.toStdString();
    }
    int ocultos = 0;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
      // A step may name a button by its object name or by its caption without '&'.
      const bool nombrado = paso.ocultos.contains(b->objectName()) ||
                            paso.ocultos.contains(b->text().remove(QLatin1Char('&')).trimmed());
      if (nombrado) {
        ++ocultos;
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
      }
    }
    // Without this, a step whose names match no button would pass with nothing checked.
    EXPECT_GE(ocultos, 1);
  }
}

}  // namespace
