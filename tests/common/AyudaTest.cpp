// Help: a browsable copy of the help file is preferred to the old one, the file is opened through
// the services at the topic asked for, a message says why when there is none or the desktop cannot
// open it, and the keyword search lists the HTML copy's topics.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "Instalacion.h"
#include "common/Ayuda.h"
#include "common/TBuscarAyudaForm.h"

using namespace tav::common;

namespace {

using Ayuda = tavtest::Instalacion;

TEST_F(Ayuda, OpensTheBestCopyOfTheHelpFileOrSaysWhy) {
  struct Caso {
    QStringList ficheros;  // in the program folder
    const char* abre;      // the one opened, or none
    bool abreElEscritorio;
    QString mensaje;    // "%1": the file's path
    const char* ancla;  // where the topic of the form's context is
  };
  const Caso casos[] = {
      {{},
       nullptr,
       true,
       "No hay fichero de ayuda: copie la ayuda como TAV32p.htm o TAV32p.pdf en la carpeta del "
       "programa.",
       ""},
      {{"tav32p.hlp"}, "tav32p.hlp", true, {}, ""},  // names are matched without regard to case
      {{"TAV32P.HLP", "TAV32p.pdf"}, "TAV32p.pdf", true, {}, "nameddest=80100"},
      {{"TAV32p.HLP", "TAV32p.pdf", "tav32p.htm"}, "tav32p.htm", true, {}, "80100"},
      {{"TAV32p.HLP"}, "TAV32p.HLP", false, "No se puede abrir el fichero de ayuda %1.", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ficheros.join(",").toStdString());
    for (const QString& f : QDir(p.PathPrograma).entryList({"tav32p.*"}, QDir::Files))
      QFile::remove(p.PathPrograma + f);
    for (const QString& f : c.ficheros) {
      QFile fichero(p.PathPrograma + f);
      ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
    }
    servicios.urls.clear();
    servicios.abreUrls = c.abreElEscritorio;
    sink->messages.clear();

    MostrarAyuda(nullptr, p, 80100);

    const QString abierto =
        c.abre ? QDir(p.PathPrograma).absoluteFilePath(QString::fromLatin1(c.abre)) : QString();
    QUrl url = QUrl::fromLocalFile(abierto);
    if (*c.ancla) url.setFragment(QString::fromLatin1(c.ancla));
    EXPECT_EQ(servicios.urls, c.abre ? QList<QUrl>{url} : QList<QUrl>{});
    // The contents: the top of the file, whatever its kind.
    if (c.abre && c.abreElEscritorio) {
      servicios.urls.clear();
      MostrarAyuda(nullptr, p, 0);
      EXPECT_EQ(servicios.urls, QList<QUrl>{QUrl::fromLocalFile(abierto)});
    }
    EXPECT_EQ(messages(), c.mensaje.isEmpty()
                              ? QStringList{}
                              : QStringList{c.mensaje.arg(QDir::toNativeSeparators(abierto))});
  }
}

TEST(TemasDeAyuda, AreTheHeadingsWithAnIdInOrderAsPlainText) {
  const QString html = QStringLiteral(
      "<h1 id=\"0\">Contenido</h1><p>Texto</p>"
      "<H2 class=\"t\" ID='82200'>Textos <i>para</i>\n imprimir</H2>"
      "<h2>Sin ancla</h2><h3 id=\"vacio\"> </h3>"
      "<h3 id=20500>Informes &amp; etiquetas</h3>");
  EXPECT_EQ(TemasAyuda(html), (QList<TemaAyuda>{{"Contenido", "0"},
                                                {"Textos para imprimir", "82200"},
                                                {"Informes & etiquetas", "20500"}}));
  EXPECT_TRUE(TemasAyuda(QStringLiteral("<p>nada</p>")).isEmpty());
}

TEST(BuscarAyudaDialogo, NarrowsTheTopicsByEveryWordTypedWithoutCaseOrAccents) {
  uitest::ensureApplication();
  TBuscarAyudaForm d({{"Textos para imprimir", "82200"},
                      {"Recuperación de notas", "1"},
                      {"Informes de alumnos", "20500"}});
  EXPECT_EQ(d.windowTitle(), "Buscar Ayuda sobre");
  EXPECT_EQ(d.Mostrados().size(), 3);
  d.EditPalabras->setText("  RECUPERACION ");
  EXPECT_EQ(d.Mostrados(), QStringList{"Recuperación de notas"});
  EXPECT_EQ(d.Elegido(), "1");
  d.EditPalabras->setText("de alum");
  EXPECT_EQ(d.Mostrados(), QStringList{"Informes de alumnos"});
  d.EditPalabras->setText("nada de esto");
  EXPECT_TRUE(d.Mostrados().isEmpty());
  EXPECT_EQ(d.Elegido(), "");
  EXPECT_FALSE(d.BotonMostrar->isEnabled());
}

TEST_F(Ayuda, KeywordSearchOpensTheTopicChosenOrTheContentsWithoutAnHtmlCopy) {
  // Without an HTML copy: the file at its contents, where its viewer searches.
  {
    QFile pdf(p.PathPrograma + "TAV32p.pdf");
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
  }
  BuscarAyuda(nullptr, p);
  EXPECT_EQ(servicios.urls,
            QList<QUrl>{QUrl::fromLocalFile(QDir(p.PathPrograma).absoluteFilePath("TAV32p.pdf"))});

  QFile html(p.PathPrograma + "TAV32p.htm");
  ASSERT_TRUE(html.open(QIODevice::WriteOnly));
  html.write("<h1 id=\"0\">Contenido</h1><h2 id=\"82200\">Textos para imprimir</h2>");
  html.close();
  for (const bool acepta : {false, true}) {
    servicios.urls.clear();
    // The dialog is answered as the user would: a word typed, then "&Mostrar" or "&Cancelar".
    QTimer::singleShot(0, [acepta] {
      auto* d = qobject_cast<TBuscarAyudaForm*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      d->EditPalabras->setText("textos");
      (acepta ? d->BotonMostrar : d->BotonCancelar)->click();
    });
    BuscarAyuda(nullptr, p);
    QUrl tema = QUrl::fromLocalFile(QDir(p.PathPrograma).absoluteFilePath("TAV32p.htm"));
    tema.setFragment("82200");
    EXPECT_EQ(servicios.urls, acepta ? QList<QUrl>{tema} : QList<QUrl>{});
  }
}

}  // namespace
