// The listings window: printing through the services, the preview that outlives it, a failing
// template, editing in the designer, help.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include "BuildFolders.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "UiTestSupport.h"
#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "common/TListadosForm.h"
#include "core/IniFile.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"
#include "report/PreviewWindow.h"
#include "report/Renderer.h"
#include "ui/Forms.h"
#include "ui/MessageBox.h"
#include "ui/Translations.h"

using namespace tav::common;

namespace {

using formtest::Fila;

class VentanaListados : public tavtest::Instalacion {
 protected:
  void anade(const QString& base, const QString& tabla, Fila valores) {
    formtest::anadeFila(p.Bases, base, tabla, valores);
  }
  QString plantilla(const QString& nombre) const { return p.PathPrograma + nombre; }
  ContextoPrincipal& ctx = p;

  void SetUp() override {
    copiarPlantillas();
    create("CENTRO");
    anade(tav::data::kTavDatos, "CENTRO", {{"NOMBRE", "IES Castillo de Peñafiel"}});
    create("PAISES");
    anade("TavDatos", "PAISES",
          {{"PAIS", "ESPAÑA"}, {"CODIGO", "724"}, {"NACIONALID", "ESPAÑOLA"}});
    anade("TavDatos", "PAISES",
          {{"PAIS", "MARRUECOS"}, {"CODIGO", "504"}, {"NACIONALID", "MARROQUÍ"}});
    ctx.FicheroInforme = plantilla("PAISES.TLD");
  }
  void TearDown() override {
    QList<QPointer<tav::report::PreviewWindow>> abiertas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<tav::report::PreviewWindow*>(w)) abiertas << p;
    for (const auto& p : abiertas) delete p.data();
  }
  static QList<tav::report::PreviewWindow*> vistas() {
    QList<tav::report::PreviewWindow*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<tav::report::PreviewWindow*>(w); p && p->isVisible()) out << p;
    return out;
  }
};

TEST_F(VentanaListados, LooksAsDescribed) {
  TListadosForm w(ctx);
  EXPECT_EQ(w.windowTitle(), "Listados e Informes");
  QStringList captions;
  for (QPushButton* b :
       {w.BotonImprimir, w.BotonVistaPrevia, w.BotonEditar, w.BotonAyuda, w.BotonSalir})
    captions << b->text();
  EXPECT_EQ(captions, QStringList({"&Imprimir", "Vista &Previa", "&Editar", "&Ayuda", "&Salir"}));
  EXPECT_TRUE(w.BotonImprimir->isDefault());
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  EXPECT_EQ(w.geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
  w.show();
  ASSERT_TRUE(uitest::waitFor([&] { return w.isVisible(); }));
  uitest::saveScreenshot(&w, "TListadosForm");
}

// Escape closes the window as "&Salir" does: it previews nothing.
TEST_F(VentanaListados, EscapeClosesWithoutAPreview) {
  tav::ui::installFormKeys();  // as the program does as it starts
  TListadosForm w(ctx);
  w.show();
  QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&w, &tecla);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_TRUE(vistas().isEmpty());
  EXPECT_TRUE(servicios.documentos.isEmpty());
}

TEST_F(VentanaListados, VistaPreviaOpensAPreviewThatOutlivesTheWindow) {
  {
    auto* w = new TListadosForm(ctx);
    QWidget* dueno = w->parentWidget();
    w->show();
    w->BotonVistaPrevia->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    delete w;
    const auto abiertas = vistas();
    ASSERT_EQ(abiertas.size(), 1);
    tav::report::PreviewWindow* vista = abiertas.first();
    EXPECT_FALSE(vista->isModal());
    EXPECT_EQ(vista->parentWidget(), dueno);  // the window that opened the listings window
    // The pages reach the preview in a page file, never as a whole document in memory.
    EXPECT_TRUE(vista->document().pages.empty());
    const QStringList textos = vista->pages().page(0).texts();
    EXPECT_TRUE(textos.contains("MARRUECOS"));
    EXPECT_TRUE(textos.contains("MARROQUÍ"));
    uitest::saveScreenshot(vista, "VistaPrevia_PAISES");
    tav::report::renderPageImage(vista->pages(), 0, 110)
        .save(tavtest::binaryDir() + "/screenshots/PAISES_pagina1.png");
    vista->close();
    EXPECT_TRUE(uitest::waitFor([] { return vistas().isEmpty(); }));
  }
  EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_F(VentanaListados, ImprimirPrintsTheTemplateThenCloses) {
  TListadosForm w(ctx);
  w.show();
  w.BotonImprimir->click();
  ASSERT_EQ(servicios.documentos.size(), 1);
  EXPECT_EQ(servicios.propietarios, QList<QWidget*>{&w});
  const QStringList impreso = servicios.documentos[0].pages.at(0).texts();
  EXPECT_TRUE(impreso.contains("ESPAÑA"));
  EXPECT_TRUE(impreso.contains("Países y Nacionalidades"));
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Accepted);
}

// The window names the report as the office knows it: the heading printed at its top, else the
// caption it was asked with; never the template's file name.
TEST_F(VentanaListados, NamesTheReportByItsHeadingNeverByItsFile) {
  QFile rutas(plantilla("RUTAS.TLD"));
  ASSERT_TRUE(rutas.open(QIODevice::WriteOnly));
  rutas.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="RUTAS.TLD">
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <band kind="title" height="10"><label x="0" y="0" width="40" height="5" text="Página" size="9"/></band>
  <band kind="pageHeader" height="20">
    <field x="0" y="0" width="100" height="6" text="Centro.NOMBRE" size="20"/>
    <label x="0" y="9" width="180" height="8" text="Transporte  escolar. Rutas" size="14"/>
    <label x="0" y="15" width="60" height="4" text="Ruta" size="9"/>
  </band>
  <band kind="detail" height="5"><label x="0" y="0" width="60" height="4" text="Detalle grande" size="30"/></band>
</report>
)");
  rutas.close();
  QFile sinCabecera(plantilla("SINCAB.TLD"));
  ASSERT_TRUE(sinCabecera.open(QIODevice::WriteOnly));
  sinCabecera.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="SINCAB.TLD"><band kind="detail" height="5"><field x="0" y="0" width="60" height="4" text="NOMBRE"/></band></report>
)");
  sinCabecera.close();
  const struct {
    const char* plantilla;
    const char* titulo;  // the caption the caller gave
    const char* etiqueta;
  } casos[] = {
      {"PAISES.TLD", "Tablas", "Informe: Países y Nacionalidades"},
      {"RUTAS.TLD", "", "Informe: Transporte escolar. Rutas"},  // the largest label of the top bands
      {"SINCAB.TLD", "Transporte Escolar", "Informe: Transporte Escolar"},
      {"NOEXISTE.TLD", "", "Informe"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.plantilla);
    ctx.FicheroInforme = plantilla(c.plantilla);
    ctx.TituloInforme = QString::fromUtf8(c.titulo);
    TListadosForm w(ctx);
    EXPECT_EQ(w.LabelInforme->text(), QString::fromUtf8(c.etiqueta));
  }
}

TEST_F(VentanaListados, AFailingTemplateIsReportedAndTheWindowStaysOpen) {
  struct Caso {
    const char* plantilla;
    const char* mensaje;
    tav::ui::Icon icono;
  };
  const Caso casos[] = {
      {"VIASTIPO.TLD", "No existe la tabla «VIASTIPO»", tav::ui::Icon::Error},
      // Where the program looked for it is no concern of the user's.
      {"NOEXISTE.TLD", "no está instalado: falta su plantilla NOEXISTE.TLD en la carpeta del programa.",
       tav::ui::Icon::Information}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.plantilla);
    sink->messages.clear();
    ctx.FicheroInforme = plantilla(c.plantilla);
    TListadosForm w(ctx);
    w.show();
    for (QPushButton* b : {w.BotonImprimir, w.BotonVistaPrevia}) b->click();
    EXPECT_TRUE(servicios.documentos.isEmpty());
    EXPECT_TRUE(vistas().isEmpty());
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(sink->messages.size(), 2);
    EXPECT_EQ(sink->messages[0].icon, c.icono);
    EXPECT_TRUE(sink->messages[0].text.contains(QString::fromUtf8(c.mensaje)))
        << sink->messages[0].text.toStdString();
    EXPECT_FALSE(sink->messages[0].text.contains(p.PathPrograma));
  }
}

TEST_F(VentanaListados, EditarOpensTheTemplateInTheDesignerWhenOneIsRegisteredThenCloses) {
  {
    TListadosForm w(ctx);
    EXPECT_FALSE(w.BotonEditar->isEnabled());
  }
  QStringList editadas;
  ctx.Formularios.rutina(
      TListadosForm::kRutinaEditar, [&](ContextoPrincipal& p, QWidget*, int nivel) {
        editadas << QString("%1 %2").arg(QFileInfo(p.FicheroInforme).fileName()).arg(nivel);
      });
  {
    TListadosForm w(ctx);
    w.show();
    ASSERT_TRUE(w.BotonEditar->isEnabled());
    w.BotonEditar->click();
    EXPECT_EQ(editadas, QStringList{"PAISES.TLD 0"});
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(sink->messages.isEmpty());
  }
  {
    // A template not installed is said so, as for printing; a read-only window edits nothing.
    ctx.FicheroInforme = plantilla("NOEXISTE.TLD");
    TListadosForm w(ctx);
    w.BotonEditar->click();
    EXPECT_EQ(editadas.size(), 1);
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(sink->messages[0].text.contains("NOEXISTE.TLD"));
  }
  ctx.FicheroInforme = plantilla("PAISES.TLD");
  TListadosForm w(ctx);
  SoloLectura(AccesoLectura, &w);
  EXPECT_FALSE(w.BotonEditar->isEnabled());
  w.BotonEditar->click();
  EXPECT_EQ(editadas.size(), 1);
}

TEST_F(VentanaListados, AyudaWithoutAHelpFileSaysSoAndSalirCloses) {
  TListadosForm w(ctx);
  w.show();
  w.BotonAyuda->click();
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_TRUE(sink->messages[0].text.startsWith("No hay fichero de ayuda"));
  // The copy the school can put in place, not the old file the desktop cannot show.
  EXPECT_TRUE(sink->messages[0].text.contains("TAV32p.htm"));
  EXPECT_FALSE(sink->messages[0].text.contains(".HLP"));
  EXPECT_TRUE(w.isVisible());
  w.BotonSalir->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_TRUE(vistas().isEmpty());
}

// The button of the preview's bar with that caption.
QToolButton* botonDeBarra(tav::report::PreviewWindow* vista, const QString& caption) {
  for (QToolButton* b : vista->findChildren<QToolButton*>())
    if (b->text() == caption) return b;
  return nullptr;
}

// A form shown modally, as every form is, prints through the listings window: the preview comes
// up in front of it, active, fitting the screen with every button in view, usable while the form
// is still open.
TEST_F(VentanaListados, APreviewOpenedFromAModalFormIsInFrontAndUsable) {
  QDialog form;
  form.setWindowTitle("Datos del Centro");
  QPointer<tav::report::PreviewWindow> vista;
  bool activa = false, todoEnVista = false, cerrada = false;
  QString titulo;
  // Should a click open something unexpected, the test fails instead of waiting for ever.
  QTimer::singleShot(15000, &form, [&] {
    while (QWidget* m = QApplication::activeModalWidget()) {
      if (m == &form) break;
      static_cast<QDialog*>(m)->reject();
    }
    form.reject();
  });
  QTimer::singleShot(0, &form, [&] {
    // "Imprimir" of the form: the listings window, modal over it; the user previews.
    QTimer::singleShot(0, &form, [&] {
      if (auto* l = qobject_cast<TListadosForm*>(QApplication::activeModalWidget()))
        l->BotonVistaPrevia->click();
    });
    MostrarListados(ctx, plantilla("PAISES.TLD"), form.windowTitle());
    if (vistas().size() == 1) vista = vistas().first();
    if (!vista) return form.reject();
    titulo = vista->windowTitle();
    activa = uitest::waitFor([&] { return QApplication::activeWindow() == vista; });

    // The preview fits the screen, every button of its bar in view.
    const QRect pantalla = vista->screen()->availableGeometry();
    todoEnVista = vista->width() <= pantalla.width() && vista->height() <= pantalla.height();
    for (QToolButton* b : vista->findChildren<QToolButton*>())
      todoEnVista = todoEnVista && b->isVisible() &&
                    vista->rect().contains(QRect(b->mapTo(vista, QPoint()), b->size()));

    // "Cerrar" clicked as the user clicks it, while the form is still modal.
    uitest::saveScreenshot(vista, "VistaPrevia_desde_formulario");
    botonDeBarra(vista, "Cerrar")->click();
    cerrada = uitest::waitFor([&] { return !vista || !vista->isVisible(); });
    form.accept();
  });
  form.exec();
  EXPECT_EQ(titulo, "Datos del Centro");  // the report as the office asked for it
  EXPECT_TRUE(activa);
  EXPECT_TRUE(todoEnVista);
  EXPECT_TRUE(cerrada);
  EXPECT_TRUE(sink->messages.isEmpty());
}

}  // namespace
