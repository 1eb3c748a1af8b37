// The menu file read and checked: the program's own file against the forms and routines every
// folder registers, and small texts with one fault each, which the check or the reader must name.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include "Subsistemas.h"
#include "common/RegistroFormularios.h"
#include "shell/MenuDatos.h"
#include "shell/Shell.h"
#include "shell/TPrincipal.h"

using namespace tav::shell;
using tav::common::RegistroFormularios;

namespace {

// Fills a fresh registry with the program's two registration functions, so that ComprobarMenu can
// be given the names without a window. The tests that build a window pass the same two calls to
// Registrar; the lists must stay alike, or the check and the window would judge the menu by
// different registrations.
RegistroFormularios registroDelPrograma() {
  RegistroFormularios r;
  registrarFormularios(r);
  RegistrarSubsistemas(r);
  return r;
}

std::string juntos(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

TEST(MenuDatos, TheProgramsMenuPassesTheCheck) {
  const RegistroFormularios registro = registroDelPrograma();
  const QStringList errores = ComprobarMenu(MenuDelPrograma(), registro);
  EXPECT_TRUE(errores.isEmpty()) << juntos(errores);

  // Built with those registrations, every entry marked as not available shows as such.
  QTemporaryDir raiz;
  // The root is a temporary folder declared before the window, so it is removed after the window
  // is destroyed.
  TPrincipal w{tav::core::InstallRoot(raiz.path())};
  w.ConstruirLanzador();
  w.Registrar([](RegistroFormularios& r) {
    registrarFormularios(r);
    RegistrarSubsistemas(r);
  });
  int marcadas = 0;
  // Walks a menu and its nodes in step, pairing them by position: there must be one action per
  // node, in the same order, and the size assertion guards the indexing. It is a std::function
  // because the lambda calls itself by name. A failed assertion returns from the current call
  // alone; its caller goes on with the next menu.
  std::function<void(QMenu*, const QList<NodoMenu>&)> recorrer = [&](QMenu* menu,
                                                                      const QList<NodoMenu>& nodos) {
    const QList<QAction*> acciones = menu->actions();
    ASSERT_EQ(acciones.size(), nodos.size()) << menu->title().toStdString();
    for (qsizetype i = 0; i < nodos.size(); ++i) {
      // The submenu is entered before its own mark is looked at, so its children are checked
      // whether or not it is marked itself.
      if (nodos[i].clase == NodoMenu::Clase::Submenu) recorrer(acciones[i]->menu(), nodos[i].hijos);
      if (!nodos[i].noDisponible) continue;
      ++marcadas;
      EXPECT_FALSE(acciones[i]->isEnabled()) << nodos[i].caption.toStdString();
      EXPECT_EQ(acciones[i]->toolTip(), "No disponible en esta versión") << nodos[i].caption.toStdString();
    }
  };
  const QList<QMenu*> cabeceras = w.Cabeceras();
  ASSERT_EQ(cabeceras.size(), MenuDelPrograma().cabeceras.size());
  for (qsizetype i = 0; i < cabeceras.size(); ++i)
    recorrer(cabeceras[i], MenuDelPrograma().cabeceras[i].hijos);
  for (qsizetype i = 0; i < w.MenusEmergentes().size(); ++i)
    recorrer(w.MenusEmergentes()[i], MenuDelPrograma().popups[i].hijos);
  // With no marked entry the expectations inside the walk would not run, and the test would pass
  // having proved nothing.
  EXPECT_GT(marcadas, 0);
}

// An item's hint is its tooltip, shown as the pointer rests on it in the menu.
TEST(MenuDatos, ItemsShowTheirHints) {
  const DefMenu leido = LeerMenu(QStringLiteral("cabecera \"&Gestion\"\n"
                                                "  item \"Uno\"  mensaje=\"Hola\" indicacion=\"Dice hola\"\n"));
  EXPECT_EQ(leido.cabeceras.first().hijos.first().hint, QStringLiteral("Dice hola"));

  QTemporaryDir raiz;
  TPrincipal w{tav::core::InstallRoot(raiz.path())};
  w.ConstruirLanzador();
  w.Registrar([](RegistroFormularios& r) {
    registrarFormularios(r);
    RegistrarSubsistemas(r);
  });
  // The captions are written as the action's text holds them, ampersand included, since the
  // comparison below is exact.
  const QList<std::pair<QString, QString>> casos = {
      {QStringLiteral("Servicios generales"),
       QString::fromUtf8("Enseñanza, transporte, comedor y residencia")},
      {QString::fromUtf8("Conectar con el Generador de Grupos Versión &5"),
       QStringLiteral("Recoger Datos de Grupos")},
  };
  for (const auto& [texto, indicacion] : casos) {
    // Gathering the tooltips of all the actions with the caption also checks how many there are:
    // no match gives an empty text and two matches give the hint twice with a bar between, and
    // neither equals the expected hint.
    QStringList tips;
    for (QAction* a : w.findChildren<QAction*>())
      if (a->text() == texto) tips << a->toolTip();
    EXPECT_EQ(tips.join(u'|').toStdString(), indicacion.toStdString()) << texto.toStdString();
  }
}

// A small menu that the check passes, and one fault at a time put into it.
TEST(MenuDatos, TheCheckNamesEachFault) {
  // One form and one routine are enough for the text below. TFuturo is left unregistered on
  // purpose: its entry is marked «no-disponible», which the check accepts for a form that does not
  // exist yet.
  RegistroFormularios registro;
  registro.formulario(QStringLiteral("TUno"), [](auto&, QWidget*) { return nullptr; });
  registro.rutina(QStringLiteral("Rutina"), [](auto&, QWidget*, int) {});
  const QString base = QStringLiteral(
      "cabecera \"Alu&mnos\"\n"
      "  item \"&Datos\" formulario=TUno nivel=Tablas\n"
      "  submenu \"&Informes\" total=MI\n"
      "    item \"&Lista\" rutina=Rutina\n"
      "    item \"Otra\" formulario=TFuturo no-disponible\n"
      "  item \"&Nada\" no-disponible\n"
      "popup Emergente\n"
      "  item \"Uno\" formulario=TUno\n"
      "grupo \" Matrícula \"\n"
      "  boton MD \"Datos\" cabecera=M item=\"&Datos\" total=MD\n"
      "  boton MI \"Informes\" popup=Emergente\n");
  // The base must pass first, since each case below expects exactly one error and puts it down to
  // its own change.
  const QStringList limpio = ComprobarMenu(LeerMenu(base), registro);
  ASSERT_TRUE(limpio.isEmpty()) << juntos(limpio);

  struct Caso {
    const char* cambia;
    const char* por;
    const char* error;
  } const casos[] = {
      {"formulario=TUno nivel", "formulario=TDos nivel",
       "línea 2: «&Datos» abre el formulario TDos, que no está registrado"},
      {"rutina=Rutina", "rutina=Otra", "línea 4: «&Lista» abre la rutina Otra, que no está"},
      {"formulario=TFuturo no-disponible", "formulario=TUno no-disponible",
       "línea 5: «Otra» está marcada «no-disponible» pero el formulario TUno ya está registrado"},
      {"\"&Nada\" no-disponible", "\"&Nada\"", "línea 6: «&Nada» no abre nada y no está marcada"},
      {"total=MI", "total=MX", "línea 3: el código de derechos «MX» no es de ninguna"},
      {"item=\"&Datos\"", "item=\"&Otros\"",
       "línea 10: el botón MD comparte «&Otros» de la cabecera M, que no existe"},
      {"popup=Emergente", "popup=Ninguno", "línea 11: el botón MI despliega el popup Ninguno"},
      {"boton MI", "boton EA", "línea 11: el botón EA no empieza por la letra de una cabecera"},
      {"boton MI", "boton MZ", "línea 11: el botón MZ no tiene dibujo"},
  };
  for (const Caso& c : casos) {
    // A fresh copy for each case, so that faults do not pile up.
    QString texto = base;
    // A fragment no longer in the base would leave the text unchanged, and the case would fail
    // further down for a misleading reason.
    ASSERT_TRUE(texto.contains(QString::fromUtf8(c.cambia))) << c.cambia;
    texto.replace(QString::fromUtf8(c.cambia), QString::fromUtf8(c.por));
    const QStringList errores = ComprobarMenu(LeerMenu(texto), registro);
    // One fault must give one message, without setting off others; this also makes first() below
    // valid.
    ASSERT_EQ(errores.size(), 1) << c.por << "\n" << juntos(errores);
    EXPECT_TRUE(errores.first().startsWith(QString::fromUtf8(c.error))) << juntos(errores);
  }
}

TEST(MenuDatos, TheReaderNamesTheLineItCannotRead) {
  struct Caso {
    const char* texto;
    const char* error;
  } const casos[] = {
      {"cabecera \"A&b\"\n  item \"x\" formulario=T nivel=Todo",
       "MENU.txt, línea 2: nivel «Todo» desconocido"},
      {"cabecera \"A&b\"\n  item \"x\" formulario=T rutina=R", "línea 2: más de una acción"},
      {"cabecera \"A&b\"\n  item \"x", "línea 2: faltan las comillas de cierre"},
      {"cabecera \"A&b\"\n\n   item \"x\"", "línea 3: sangría impar"},
      {"cabecera \"A&b\"\n    item \"x\"", "línea 2: «item» fuera de una cabecera"},
      {"  item \"x\"", "línea 1: «item» fuera de una cabecera"},
      {"cabecera \"A&b\"\n  item \"x\" formulario=T color=rojo", "línea 2: no se entiende «color=rojo»"},
      {"cabecera \"A&b\"\n  item \"x\" plantilla=A.TLA nivel=Tablas",
       "línea 2: «nivel=» solo vale para un formulario o una rutina"},
      {"cabecera \"A&b\"\n  item \"x\"\"y\"", "línea 2: falta un espacio después de «x»"},
      {"grupo \"G\"\n  boton AB \"h\"", "línea 2: un botón comparte una entrada"},
      {"cabecera \"A&b\"\n  boton AB \"h\" popup=P", "línea 2: un botón va dentro de un grupo"},
      {"popup P\n  submenu \"s\"", "línea 2: un popup no tiene submenús"},
      {"cabecera \"A&b\"\n  menu \"s\"", "línea 2: clase de línea «menu» desconocida"},
  };
  for (const Caso& c : casos) {
    try {
      LeerMenu(QString::fromUtf8(c.texto));
      // Reached when LeerMenu accepts the faulty text. The failure is recorded without leaving the
      // test, so the remaining cases still run.
      ADD_FAILURE() << "leído: " << c.texto;
    } catch (const ErrorMenu& e) {
      // The expected text is searched for anywhere in the message, because the message puts the
      // file's name before the line, as the first case spells out.
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.error)))
          << c.texto << "\n" << e.message().toStdString();
    }
  }
}

}  // namespace
