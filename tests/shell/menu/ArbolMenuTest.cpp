// The main window's menus, popups and speed buttons as a user meets them, written out as text and
// compared with the tree kept in datos/ArbolMenu.txt: captions, order, object names, what each
// entry opens and how it passes the level, enabled states, tooltips and the levels the rights
// give. Three situations: nothing registered; the program's own registrations; those with every
// report template installed and a user with denied and read-only codes.
// After a deliberate change of the menu, TAV_REESCRIBIR_ARBOL=1 rewrites the kept tree (read the
// difference before committing it).
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>

#include "BuildFolders.h"
#include "Subsistemas.h"
#include "shell/Shell.h"
#include "shell/TPrincipal.h"

using namespace tav::shell;

namespace {

const QString kArbol = tavtest::sourceDir() + "/tests/shell/menu/datos/ArbolMenu.txt";

QString entrada(const TPrincipal& w, const QObject* c) {
  const Entrada* e = w.EntradaDe(c);
  if (!e) return QStringLiteral("-");
  QStringList r{QString::number(int(e->tipo)), e->destino, QString::number(int(e->lectura))};
  if (e->propietario == Propietario::Aplicacion) r << QStringLiteral("aplicacion");
  if (e->tagFormulario >= 0) r << QStringLiteral("tag=%1").arg(e->tagFormulario);
  if (!e->parametro.isEmpty()) r << QStringLiteral("parametro=") + e->parametro;
  if (e->limpiaExped) r << QStringLiteral("limpia");
  if (!e->tipoReunion.isEmpty()) r << QStringLiteral("reunion=") + e->tipoReunion;
  if (e->requiereDiaInicio) r << QStringLiteral("diainicio");
  if (e->deshabilitadaEnDiseno) r << QStringLiteral("deshabilitada");
  return r.join(QLatin1Char('|'));
}

QString estado(const TPrincipal& w, const QObject* c, bool habilitado, const QString& tip) {
  return QStringLiteral("[%1 nivel=%2 tag=%3 tip=\"%4\" entrada=%5]")
      .arg(habilitado ? QStringLiteral("activo") : QStringLiteral("inactivo"))
      .arg(w.NivelDe(c))
      .arg(c->property("Tag").toInt())
      .arg(QString(tip).replace(QLatin1Char('\n'), QStringLiteral("\\n")))
      .arg(entrada(w, c));
}

void volcarMenu(const TPrincipal& w, const QMenu* m, int sangria, QStringList& r) {
  for (QAction* a : m->actions()) {
    const QString pre(sangria * 2, QLatin1Char(' '));
    if (a->isSeparator()) {
      r << pre + QStringLiteral("----");
    } else if (a->menu()) {
      r << pre + QStringLiteral("submenu \"%1\" %2 visible=%3 %4")
                     .arg(a->text(), a->objectName())
                     .arg(a->isVisible())
                     .arg(estado(w, a, a->isEnabled(), a->toolTip()));
      volcarMenu(w, a->menu(), sangria + 1, r);
    } else {
      r << pre + QStringLiteral("item \"%1\" %2 %3")
                     .arg(a->text(), a->objectName(), estado(w, a, a->isEnabled(), a->toolTip()));
    }
  }
}

QString volcar(const TPrincipal& w) {
  QStringList r;
  for (QAction* a : w.menuBar()->actions()) {
    r << QStringLiteral("cabecera \"%1\" %2 %3")
             .arg(a->text(), a->objectName(), estado(w, a, a->isEnabled(), QString()));
    volcarMenu(w, a->menu(), 1, r);
  }
  for (QMenu* p : w.MenusEmergentes()) {
    r << QStringLiteral("popup %1").arg(p->objectName());
    volcarMenu(w, p, 1, r);
  }
  for (int i = 1;; ++i) {
    const auto* l = w.findChild<QLabel*>(QStringLiteral("EtiquetaGrupo%1").arg(i));
    if (!l) break;
    r << QStringLiteral("grupo \"%1\" en %2,%3").arg(l->text()).arg(l->x()).arg(l->y());
  }
  for (QToolButton* b : w.BotonesRapidos())
    r << QStringLiteral("boton \"%1\" %2 en %3,%4 %5")
             .arg(b->text(), b->objectName())
             .arg(b->x())
             .arg(b->y())
             .arg(estado(w, b, b->isEnabled(), b->toolTip()));
  return r.join(QLatin1Char('\n'));
}

TEST(ArbolMenu, IsTheOneKeptAsTheUserMeetsIt) {
  QTemporaryDir raiz;
  auto w = std::make_unique<TPrincipal>(tav::core::InstallRoot(raiz.path()));
  w->ConstruirLanzador();
  QDir().mkpath(w->Raiz.programFolder());
  QString texto;

  w->Registrar([](tav::common::RegistroFormularios&) {});
  w->AplicaAccesos();
  texto += QStringLiteral("== nada registrado\n") + volcar(*w) + QLatin1Char('\n');

  w->Registrar([](tav::common::RegistroFormularios& registro) {
    registrarFormularios(registro);
    RegistrarSubsistemas(registro);
  });
  texto += QStringLiteral("== lo que el programa registra\n") + volcar(*w) + QLatin1Char('\n');

  // Every template the entries name, and a user with codes denied and codes read-only.
  for (QAction* a : w->findChildren<QAction*>())
    if (const Entrada* e = w->EntradaDe(a); e && e->tipo == Entrada::Tipo::Plantilla) {
      QFile f(QDir(w->Raiz.programFolder()).filePath(e->destino));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
  w->Accesos = QStringLiteral("I,MI,EL,GO,UE,");
  w->AccesLect = QStringLiteral("F,MD,MQ,GA,GF,PD,GD,ES,UC,");
  w->AplicaAccesos();
  texto += QStringLiteral("== plantillas y derechos\n") + volcar(*w) + QLatin1Char('\n');

  if (qEnvironmentVariableIsSet("TAV_REESCRIBIR_ARBOL")) {
    QDir().mkpath(QFileInfo(kArbol).path());
    QFile f(kArbol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto.toUtf8());
  }
  QFile f(kArbol);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << kArbol.toStdString();
  const QStringList esperadas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  const QStringList obtenidas = texto.split(QLatin1Char('\n'));
  // Line by line, so that a failure names the first entry that differs.
  for (qsizetype i = 0; i < qMin(esperadas.size(), obtenidas.size()); ++i)
    ASSERT_EQ(obtenidas[i].toStdString(), esperadas[i].toStdString()) << "línea " << i + 1;
  EXPECT_EQ(obtenidas.size(), esperadas.size());
}

}  // namespace
