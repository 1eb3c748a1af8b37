// The start-up of the main window: no school year usable yet, and the whole start-up on a
// demonstration installation.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <memory>

#include "BuildFolders.h"
#include "CapturaMensaje.h"
#include "ClaveTestSupport.h"
#include "EnProcesoConPlazo.h"
#include "EscrituraCortada.h"
#include "EscuelaDemo.h"
#include "Instalacion.h"
#include "common/TableSchema.h"
#include "common/TrabajoPendiente.h"
#include "core/IniFile.h"
#include "core/PlainFile.h"
#include "dbf/Table.h"
#include "shell/TConfiguracionForm2.h"
#include "shell/TPrincipal.h"
#include "ui/MessageBox.h"

using namespace tav::common;
using namespace tav::shell;

namespace {

QStringList textos(const tav::ui::MessageSink& sink) {
  QStringList r;
  for (const auto& m : sink.messages) r << m.text;
  return r;
}

// A demonstration installation of the test's own, to plant things in before a start.
struct DemoPropia {
  QTemporaryDir vacia;
  const tav::core::InstallRoot raiz{vacia.path()};
  const tav::demo::ResultadoDemo demo = tavtest::instalarDemo(raiz);
  const QString datos = demo.carpetaDatos;
  const QString terminal = raiz.hostPath("C:\\TAV32P");

  // The main window started over it, its first user signing in: whether he is in.
  bool arranca(TPrincipal& w) const {
    const auto& usuario = demo.usuarios.at(0);
    clavetest::Usuario entrada({clavetest::entra(usuario.nombre, usuario.clave)});
    return w.FormCreate(1024) && w.Usuario == usuario.nombre;
  }
};

// An installation whose program folder has the template of CONFIGUR and the centres list, and
// whose workstation folder is still empty.
class ArranqueSinCurso : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    const auto tablas = tav::common::loadTableSchemas();
    const QString programa = raiz.filePath("programa");
    QDir().mkpath(programa + "/dbrefer");
    tav::dbf::Table::create(
        programa + "/dbrefer/CONFIGUR.DBF",
        tav::common::findTable(tablas, "CONFIGUR", tav::common::FolderKind::Workstation)->def);
    tav::dbf::Table::create(
        programa + "/CENTROS.DBF",
        tav::common::findTable(tablas, "CENTROS", tav::common::FolderKind::Program)->def);
    auto centros = tav::dbf::Table::open(programa + "/CENTROS.DBF");
    auto r = centros->blank();
    r.setValue("ID_CENTRO", "A");
    r.setValue("NOMBRE", "COLEGIO");
    centros->append(r);
  }
};

TEST_F(ArranqueSinCurso, WithoutSchoolYearsTheYearsFormOffersAWayOut) {
  TPrincipal w{tav::core::InstallRoot(raiz.path())};
  clavetest::Usuario usuario({[](QDialog& d) {
    auto* f = qobject_cast<TConfiguracionForm2*>(&d);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->BotonSalirPrograma, nullptr);
    f->BotonSalirPrograma->click();
  }});
  EXPECT_FALSE(w.FormCreate(1024));
  EXPECT_EQ(usuario.vistos, QStringList{"TConfiguracionForm2"});
  // (The years form may add its own remarks on the empty table after this one.)
  ASSERT_FALSE(sink->messages.isEmpty());
  EXPECT_EQ(sink->messages[0].text, "No existe fichero de Configuración, Creeló desde Utilidades");
  // The template was copied into the workstation folder, which start-up made.
  EXPECT_FALSE(tav::core::findFileNoCase(raiz.filePath("c/TAV32P/CONFIGUR.DBF")).isEmpty());
  EXPECT_EQ(w.PathTerminal, tav::core::InstallRoot(raiz.path()).hostPath("C:\\TAV32P"));
}

TEST_F(ArranqueSinCurso, AnUnusableCurrentYearIsExplainedBeforeTheYearsForm) {
  const auto tablas = tav::common::loadTableSchemas();
  const QString terminal = raiz.filePath("c/TAV32P");
  QDir().mkpath(terminal);
  tav::dbf::Table::create(
      terminal + "/CONFIGUR.DBF",
      tav::common::findTable(tablas, "CONFIGUR", tav::common::FolderKind::Workstation)->def);
  auto fila = [&](int ano, const QString& ruta, bool actual) {
    auto t = tav::dbf::Table::open(terminal + "/CONFIGUR.DBF");
    auto r = t->blank();
    r.setValue("ANO", ano);
    r.setValue("ID_CENTRO", "A");
    r.setValue("ANO_CENTRO", QStringLiteral("%1A").arg(ano));
    r.setValue("PATHDATOS", ruta);
    r.setValue("ACTUAL", actual);
    t->append(r);
  };
  // Several current rows: the first in stored order is the one taken.
  fila(2024, QStringLiteral("C:\\TAV\\C2024"), false);
  // A folder of more than 50 characters is taken; this one does not exist.
  fila(2025, QStringLiteral("C:\\TAV\\EstaCarpetaTieneUnNombreMuyLargoQueNoCabeEnLosCampos"), true);
  fila(2026, QString(), true);

  TPrincipal w{tav::core::InstallRoot(raiz.path())};
  clavetest::Usuario usuario(
      {[](QDialog& d) { static_cast<TConfiguracionForm2&>(d).BotonSalirPrograma->click(); }});
  EXPECT_FALSE(w.FormCreate(1024));
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_TRUE(sink->messages[0].text.startsWith(
      "La carpeta de datos del año académico actual no existe o no contiene las tablas"));
  EXPECT_TRUE(w.PathDatos.isEmpty());
}

// The whole start-up on a demonstration installation: current year, databases, login, rights.
TEST(ArranqueDemo, StartsOnTheCurrentYearWithTheUsersRights) {
  // The demonstration tool makes the installation itself, on an empty root.
  uitest::ensureApplication();
  tav::ui::MessageSink sink;
  QTemporaryDir vacia;
  const tav::core::InstallRoot demoRaiz(vacia.path());
  const auto demo = tavtest::instalarDemo(demoRaiz);
  const auto& profesor = demo.usuarios.at(1);
  // The teacher may not open the pupils' data and sees the grades read-only.
  {
    auto t = tav::dbf::Table::open(demo.carpetaDatos + "/ACCESOS.DBF");
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
      auto r = t->read(n);
      if (r.value("NOMBRE").toString().trimmed() != profesor.nombre) continue;
      t->lockRecord(n);
      r.setValue("ACCESOS", "MD,");
      r.setValue("ACCESLECT", "E,");
      t->update(r);
      t->unlockRecord(n);
    }
  }
  tav::core::IniFile(demo.carpetaDatos + "/DOC.INI")
      .writeString("Configuracion", "Mostrar Fotos", "s");

  TPrincipal w{demoRaiz};
  // None of the launcher exists while the login is shown.
  qsizetype cabecerasEnLaEntrada = -1;
  clavetest::Usuario usuario({[&](QDialog& d) {
    cabecerasEnLaEntrada = w.Cabeceras().size() + w.BotonesRapidos().size();
    clavetest::entra(profesor.nombre, profesor.clave)(d);
  }});
  ASSERT_TRUE(w.FormCreate(800));
  EXPECT_EQ(cabecerasEnLaEntrada, 0);
  EXPECT_EQ(w.Cabeceras().size(), 10);
  EXPECT_EQ(usuario.vistos, QStringList{"TClaveDialog"});
  EXPECT_EQ(w.Ano, tav::demo::kAno);
  EXPECT_EQ(QDir(w.PathDatos).canonicalPath(), QDir(demo.carpetaDatos).canonicalPath());
  EXPECT_EQ(QDir(w.Bases.path("TavDatos")).canonicalPath(),
            QDir(demo.carpetaDatos).canonicalPath());
  EXPECT_TRUE(w.PathPrograma.endsWith('/'));
  EXPECT_EQ(w.Usuario, profesor.nombre);
  EXPECT_FALSE(w.MostrarFotos);  // a lower-case "s" does not show them
  EXPECT_TRUE(QDir(demoRaiz.hostPath("C:\\TTEMP")).exists());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Brindaloz - Gestión   Curso: %1-%2 Usuario: %3")
                                 .arg(tav::demo::kAno)
                                 .arg(tav::demo::kAno + 1)
                                 .arg(profesor.nombre));
  EXPECT_FALSE(w.BotonRapido("MD")->isEnabled());
  EXPECT_EQ(w.NivelDe(w.BotonRapido("EA")), 2);
  EXPECT_EQ(w.NivelDe(w.Cabecera("E")->actions().at(1)), 2);  // "Evaluaciones por &Grupo"
  EXPECT_EQ(w.Cabecera("E")->menuAction()->property("Tag").toInt(), 2);
  EXPECT_TRUE(sink.messages.isEmpty()) << textos(sink).join(" | ").toStdString();
}

TEST(ArranqueDemo, AFailedLoginEndsTheProgram) {
  // The demonstration tool makes the installation itself, on an empty root.
  uitest::ensureApplication();
  tav::ui::MessageSink sink;
  QTemporaryDir vacia;
  const tav::core::InstallRoot demoRaiz(vacia.path());
  tav::demo::OpcionesDemo opciones;
  opciones.programa = tavtest::binaryDir() + "/programa";
  tavtest::instalarDemo(demoRaiz, opciones);
  TPrincipal w{demoRaiz};
  clavetest::Usuario usuario(
      {clavetest::teclea("mala1"), clavetest::teclea("mala2"), clavetest::teclea("mala3")});
  EXPECT_FALSE(w.FormCreate(1024));
  EXPECT_EQ(usuario.vistos.size(), 3);
  EXPECT_TRUE(w.Usuario.isEmpty());
  EXPECT_FALSE(w.isVisible());
}

// A pipe, or a file past the size of any settings file (a sparse one of a terabyte), put at
// DOC.INI by anybody who writes the data folder: the start-up goes on past the login (in a process
// of its own, killed if it waits), with the defaults, and tells the user why, naming the file.
TEST(ArranqueDemo, APipeOrAFileTooLargeAtDocIniNeitherFreezesTheStartNorGoesUnsaid) {
  uitest::ensureApplication();
  const struct {
    const char* que;
    std::function<bool(const QString&)> pon;
    const char* captura;
  } casos[] = {
      {"tubería",
       [](const QString& ruta) { return ::mkfifo(QFile::encodeName(ruta).constData(), 0666) == 0; },
       "arranque_tuberia_doc_ini"},
      {"fichero disperso de 1 TB",
       [](const QString& ruta) {
         QFile f(ruta);
         return f.open(QIODevice::WriteOnly) && f.resize(qint64(1) << 40);
       },
       "arranque_doc_ini_enorme"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    tav::ui::MessageSink sink;
    const DemoPropia d;
    const QString docIni = d.datos + "/DOC.INI";
    QFile::remove(docIni);
    ASSERT_TRUE(c.pon(docIni));
    const int estado = tavtest::EnProcesoConPlazo(
        [&] {
          TPrincipal w{d.raiz};
          const bool arranca = d.arranca(w);
          const QStringList dichos = textos(sink);
          // By the name the school knows it by.
          const bool dicho = dichos.filter(d.raiz.shownPath(docIni)).size() == 1;
          for (const auto& m : sink.messages)
            if (m.text.contains("DOC.INI")) uitest::saveMessageScreenshot(m, c.captura);
          if (!arranca || !dicho) qWarning("%s", qPrintable(dichos.join(" | ")));
          return arranca && dicho && w.MostrarFotos;
        },
        120);
    EXPECT_EQ(estado, 0) << (estado < 0 ? "the start-up waited on what is at DOC.INI" : "");
  }
}

// Whatever anybody put in the way of a plain file the start reads or writes in the year's
// folder or the workstation's (a folder with something in it, a link leading nowhere, a pipe)
// never ends the start nor holds it up: the year opens and the user is in. What is left in the
// way is told by the name the school knows the file by (DOC.INI, a folder at SOLIC.DAT, which is
// only to be taken away: the start makes the file); the workstation's key and a lock file are set
// aside, and that is told too. A link or a pipe at SOLIC.DAT is simply replaced by the file.
TEST(ArranqueDemo, ANameInTheWayOfAFileTheStartNeedsNeverEndsTheStart) {
  uitest::ensureApplication();
  const DemoPropia d;
  const QString &datos = d.datos, &terminal = d.terminal;
  const struct {
    QString ruta;
    bool dichoSiempre;  // else told only when it cannot be replaced (a folder)
  } nombres[] = {
      {datos + "/SOLIC.DAT", false},       {datos + "/DOC.INI", true},
      {terminal + "/TAVCORREO.KEY", true}, {datos + "/ESTRUCT.LCK", true},
      {terminal + "/ESTRUCT.LCK", true},   {CarpetaTrabajosPendientes(datos) + "/ABRIR.LCK", true},
  };
  const struct {
    const char* caso;
    std::function<bool(const QString&)> planta;
  } casos[] = {
      {"a folder", [](const QString& r) { return QDir().mkpath(r + "/dentro"); }},
      {"a link to nothing",
       [&](const QString& r) { return QFile::link(d.vacia.filePath("nada"), r); }},
      {"a pipe",
       [](const QString& r) { return ::mkfifo(QFile::encodeName(r).constData(), 0666) == 0; }},
  };
  QDir().mkpath(CarpetaTrabajosPendientes(datos));
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    for (const auto& n : nombres) {
      QFile::remove(n.ruta);
      QDir(n.ruta).removeRecursively();
      ASSERT_TRUE(c.planta(n.ruta)) << n.ruta.toStdString();
    }
    const bool carpeta = QLatin1String(c.caso) == QLatin1String("a folder");
    const int estado = tavtest::EnProcesoConPlazo(
        [&] {
          tav::ui::MessageSink sink;
          TPrincipal w{d.raiz};
          const bool arranca = d.arranca(w);
          const QString dichos = textos(sink).join(" | ");
          bool bien = arranca;
          for (const auto& n : nombres)
            if ((n.dichoSiempre || carpeta) && !dichos.contains(d.raiz.shownPath(n.ruta)) &&
                !dichos.contains(QDir::toNativeSeparators(n.ruta))) {
              qWarning("not told: %s", qPrintable(n.ruta));
              bien = false;
            }
          const QString solic =
              QStringLiteral("No se usa el fichero %1: en su lugar hay una carpeta. Bórrela: el "
                             "programa creará el fichero la próxima vez que se inicie.")
                  .arg(d.raiz.shownPath(datos + "/SOLIC.DAT"));
          if (carpeta && !textos(sink).contains(solic)) {
            qWarning("not told to take the folder at SOLIC.DAT away");
            bien = false;
          }
          if (!bien) qWarning("%s", qPrintable(dichos));
          return bien;
        },
        120);
    EXPECT_EQ(estado, 0) << (estado < 0 ? "the start waited" : "");
  }
}

// Temporary files that replacements killed half-way left, on any workstation, in the year's
// folder, the workstation's and the folders in them, are removed by the next start; one that
// another workstation is writing at that moment is let be, and becomes its file.
TEST(ArranqueDemo, TheStartRemovesWhatKilledReplacementsLeftAndNoLiveOne) {
  uitest::ensureApplication();
  const DemoPropia d;
  const QString &datos = d.datos, &terminal = d.terminal;
  QDir().mkpath(CarpetaTrabajosPendientes(datos));
  for (const QString& ruta : {datos + "/DOC.INI", datos + "/SOLIC.DAT", terminal + "/DIALOGOS.INI",
                              CarpetaTrabajosPendientes(datos) + "/X.PEN", datos + "/Fotos/F.INI"})
    ASSERT_TRUE(tavtest::EscrituraMuerta(ruta)) << ruta.toStdString();
  const auto temporales = [&] {
    QStringList out;
    for (const QString& raiz : {datos, terminal}) {
      QDirIterator it(raiz, {"*.tavtmp*"}, QDir::Files | QDir::Hidden,
                      QDirIterator::Subdirectories);
      while (it.hasNext()) out << it.next();
    }
    return out;
  };
  ASSERT_EQ(temporales().size(), 5);
  tavtest::EscrituraViva viva(datos + "/DOC.INI", "[Configuracion]\r\n");
  ASSERT_TRUE(viva.Lista());
  {
    tav::ui::MessageSink sink;
    TPrincipal w{d.raiz};
    ASSERT_TRUE(d.arranca(w)) << textos(sink).join(" | ").toStdString();
  }
  const QStringList quedan = temporales();
  ASSERT_EQ(quedan.size(), 1) << quedan.join(' ').toStdString();
  EXPECT_TRUE(QFileInfo(quedan[0]).fileName().startsWith(".DOC.INI.tavtmp"));
  ASSERT_TRUE(viva.Termina());
  EXPECT_EQ(tav::core::readPlainFile(datos + "/DOC.INI"), QByteArray("[Configuracion]\r\n"));
  EXPECT_EQ(temporales(), QStringList());
}

// Something that is no key at the workstation's key is told by the start with what it costs, and
// kept as it was under another name; put there again before a later start, it is told again and
// kept beside the first, never over it.
TEST(ArranqueDemo, WhatIsNoKeyAtTheKeysNameIsToldAtEachStartAndKeptAsItWas) {
  uitest::ensureApplication();
  const DemoPropia d;
  const QString llave = d.terminal + "/TAVCORREO.KEY";
  const auto contenido = [](const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nada)");
  };
  const QString apartados[] = {llave + ".APARTADO", llave + ".2.APARTADO"};
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    const QByteArray plantado = "no es una llave " + QByteArray::number(vez) + "\n";
    {
      QFile f(llave);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(plantado) == plantado.size());
    }
    tav::ui::MessageSink sink;
    TPrincipal w{d.raiz};
    ASSERT_TRUE(d.arranca(w)) << textos(sink).join(" | ").toStdString();
    const QStringList dichos = textos(sink).filter(d.raiz.shownPath(llave) + ",");
    ASSERT_EQ(dichos.size(), 1) << textos(sink).join(" | ").toStdString();
    EXPECT_TRUE(dichos[0].contains(d.raiz.shownPath(apartados[vez])) &&
                dichos[0].contains("remesa") && dichos[0].contains("SUPERVISOR") &&
                dichos[0].contains("password del correo"))
        << dichos[0].toStdString();
    EXPECT_EQ(contenido(apartados[vez]), plantado);
  }
  EXPECT_EQ(contenido(apartados[0]), QByteArray("no es una llave 0\n"));
}

// The replacements being written while the start cleans up are told from the killed ones by
// their writer's hold alone, wherever they lie and whoever writes them: one this very program is
// writing in the workstation's folder, one another workstation is writing in a folder of the
// year's. Each beside a killed one of the same file: the killed ones go, the live ones stay and
// become their files.
TEST(ArranqueDemo, AReplacementBeingWrittenIsLetBeWhoeverHoldsItAndItsKilledTwinGoes) {
  uitest::ensureApplication();
  const DemoPropia d;
  const QString propio = d.terminal + "/DIALOGOS.INI";
  const QString ajeno = CarpetaTrabajosPendientes(d.datos) + "/X.PEN";
  QDir().mkpath(CarpetaTrabajosPendientes(d.datos));
  for (const QString& ruta : {propio, ajeno})
    ASSERT_TRUE(tavtest::EscrituraMuerta(ruta)) << ruta.toStdString();
  const auto temporales = [](const QString& ruta) {
    const QFileInfo f(ruta);
    return QDir(f.path()).entryList({"." + f.fileName() + ".tavtmp*"}, QDir::Files | QDir::Hidden);
  };
  const QStringList muertos = temporales(propio) + temporales(ajeno);
  ASSERT_EQ(muertos.size(), 2);

  tav::core::PlainFileReplacement enEstePrograma(propio);
  enEstePrograma.write(QByteArray("[Dialogos]\r\n"));
  tavtest::EscrituraViva enOtroPuesto(ajeno, "trabajo");
  ASSERT_TRUE(enOtroPuesto.Lista());
  {
    tav::ui::MessageSink sink;
    TPrincipal w{d.raiz};
    ASSERT_TRUE(d.arranca(w)) << textos(sink).join(" | ").toStdString();
  }
  for (const QString& ruta : {propio, ajeno}) {
    SCOPED_TRACE(ruta.toStdString());
    const QStringList quedan = temporales(ruta);
    ASSERT_EQ(quedan.size(), 1) << quedan.join(' ').toStdString();
    EXPECT_FALSE(muertos.contains(quedan[0]));
  }
  enEstePrograma.commit();
  ASSERT_TRUE(enOtroPuesto.Termina());
  EXPECT_EQ(tav::core::readPlainFile(propio), QByteArray("[Dialogos]\r\n"));
  EXPECT_EQ(tav::core::readPlainFile(ajeno), QByteArray("trabajo"));
}

}  // namespace
