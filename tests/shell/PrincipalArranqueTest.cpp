// Program start: one instance per installation, and the start-up of the main window when no
// school year can be used yet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "ClaveTestSupport.h"
#include "DemoInstalacion.h"
#include "UiTestSupport.h"
#include "dbf/Table.h"
#include "shell/InstanciaUnica.h"
#include "shell/TPrincipal.h"
#include "shell/TConfiguracionForm2.h"
#include "common/TableSchema.h"
#include "core/IniFile.h"
#include "ui/MessageBox.h"

using namespace tav::common;
using namespace tav::shell;

namespace {

// Keeps the order in which the messages were recorded, so a test can compare the whole list at
// once and an unexpected extra message fails it too.
QStringList textos(const tav::ui::MessageSink& sink) {
  QStringList r;
  for (const auto& m : sink.messages) r << m.text;
  return r;
}

TEST(PrincipalArranque, ASecondInstanceIsRefusedAndTheLockEndsWithItsHolder) {
  uitest::ensureApplication();
  tav::ui::MessageSink sink;
  QTemporaryDir raiz;
  // Held by pointer so that the lock can be given up halfway through the test, while its folder
  // stays in place for the third instance.
  auto primera = std::make_unique<InstanciaUnica>(raiz.path());
  ASSERT_EQ(primera->estado(), InstanciaUnica::Estado::Obtenida);
  EXPECT_TRUE(ComprobarInstanciaUnica(*primera));

  {
    // The block ends the refused instance before the child process tries. The child being refused
    // in its turn shows that ending a refused instance does not free the holder's lock.
    InstanciaUnica segunda(raiz.path());
    EXPECT_EQ(segunda.estado(), InstanciaUnica::Estado::YaFunciona);
    EXPECT_FALSE(ComprobarInstanciaUnica(segunda));
  }
  // A single text after two checks: the check on the holder said nothing, and the refusal was
  // reported once.
  EXPECT_EQ(textos(sink), QStringList{"Tav32 ya está funcionando"});

  // Another process is refused as well.
  const pid_t hijo = fork();
  // The child answers through its exit status, 0 for refused. _exit runs no destructors, so the
  // child's copies of the holder and of the temporary folder do nothing on the way out; a normal
  // return would delete the folder under the parent.
  if (hijo == 0) {
    InstanciaUnica otra(raiz.path());
    _exit(otra.estado() == InstanciaUnica::Estado::YaFunciona ? 0 : 1);
  }
  // If fork fails, hijo is -1 and waitpid also gives -1, so the comparison below holds. The test
  // still fails, because -1 left in estado has its low seven bits set and WIFEXITED is false for
  // it.
  int estado = -1;
  ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);

  // Once the holder is gone the lock file left behind does not keep anyone out.
  primera.reset();
  // The file being there while the next instance succeeds shows that the lock is not the mere
  // existence of the file.
  EXPECT_TRUE(QFile::exists(raiz.filePath("Tav32.lck")));
  InstanciaUnica tercera(raiz.path());
  EXPECT_EQ(tercera.estado(), InstanciaUnica::Estado::Obtenida);
}

TEST(PrincipalArranque, AnInstanceKilledWhileRunningLeavesNoLock) {
  QTemporaryDir raiz;
  // The pipe puts the two processes in order: the parent's read waits until the child has tried
  // for the lock, otherwise the parent might get there first and take it.
  int tubo[2];
  ASSERT_EQ(pipe(tubo), 0);
  const pid_t hijo = fork();
  if (hijo == 0) {
    InstanciaUnica mia(raiz.path());
    const char c = mia.estado() == InstanciaUnica::Estado::Obtenida ? 'S' : 'N';
    (void)!write(tubo[1], &c, 1);
    pause();  // killed below, holding the lock
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(tubo[0], &c, 1), 1);
  ASSERT_EQ(c, 'S');
  EXPECT_EQ(InstanciaUnica(raiz.path()).estado(), InstanciaUnica::Estado::YaFunciona);
  // SIGKILL cannot be caught, so no destructor of the child runs and the release is left to the
  // system. The kill may return before the child has ended; waitpid makes sure it has before the
  // lock is tried again.
  kill(hijo, SIGKILL);
  waitpid(hijo, nullptr, 0);
  EXPECT_EQ(InstanciaUnica(raiz.path()).estado(), InstanciaUnica::Estado::Obtenida);
  close(tubo[0]);
  close(tubo[1]);
}

TEST(PrincipalArranque, ALockThatCannotBeMadeIsReported) {
  uitest::ensureApplication();
  tav::ui::MessageSink sink;
  QTemporaryDir dir;
  // A plain file stands where a parent folder is needed, so nothing can be created below it, even
  // by a user whom folder permissions would not stop.
  QFile fichero(dir.filePath("no-es-carpeta"));
  ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
  fichero.close();
  InstanciaUnica instancia(dir.filePath("no-es-carpeta/raiz"));
  EXPECT_EQ(instancia.estado(), InstanciaUnica::Estado::Error);
  // A lock that could not be tried refuses the start just as a taken one does, but with its own
  // message.
  EXPECT_FALSE(ComprobarInstanciaUnica(instancia));
  EXPECT_EQ(textos(sink), QStringList{"Error creando mutex"});
}

// An installation whose program folder has the template of CONFIGUR and the centres list, and
// whose workstation folder is still empty.
class ArranqueSinCurso : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::ensureApplication();
    // Made here and not with the fixture's members, so that the application exists first.
    sink = std::make_unique<tav::ui::MessageSink>();
    const auto tablas = tav::common::loadTableSchemas();
    const QString programa = raiz.filePath("programa");
    QDir().mkpath(programa + "/dbrefer");
    tav::dbf::Table::create(programa + "/dbrefer/CONFIGUR.DBF",
                            tav::common::findTable(tablas, "CONFIGUR", tav::common::FolderKind::Workstation)->def);
    tav::dbf::Table::create(programa + "/CENTROS.DBF",
                            tav::common::findTable(tablas, "CENTROS", tav::common::FolderKind::Program)->def);
    auto centros = tav::dbf::Table::open(programa + "/CENTROS.DBF");
    // The one centre, "A", is the one the year rows of the tests name in ID_CENTRO.
    auto r = centros->blank();
    r.setValue("ID_CENTRO", "A");
    r.setValue("NOMBRE", "COLEGIO");
    centros->append(r);
  }
  void TearDown() override { sink.reset(); }

  QTemporaryDir raiz;
  std::unique_ptr<tav::ui::MessageSink> sink;
};

TEST_F(ArranqueSinCurso, WithoutSchoolYearsTheYearsFormOffersAWayOut) {
  // The simulated user has to exist before FormCreate is called, since the form is answered while
  // that call is still running.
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
  tav::dbf::Table::create(terminal + "/CONFIGUR.DBF",
                          tav::common::findTable(tablas, "CONFIGUR", tav::common::FolderKind::Workstation)->def);
  // Adds one year row and lets go of the table on return, before start-up reads it. ANO_CENTRO
  // joins year and centre: 2025 gives "2025A".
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
  // This path has 59 characters, over the limit of 50 named in the message expected below. The
  // 2026 row is also current but its path is empty, so a complaint about length can come from this
  // row alone.
  fila(2025, QStringLiteral("C:\\TAV\\EstaCarpetaTieneUnNombreMuyLargoQueNoCabeEnLosCampos"), true);
  fila(2026, QString(), true);

  TPrincipal w{tav::core::InstallRoot(raiz.path())};
  clavetest::Usuario usuario({[](QDialog& d) { static_cast<TConfiguracionForm2&>(d).BotonSalirPrograma->click(); }});
  EXPECT_FALSE(w.FormCreate(1024));
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_TRUE(sink->messages[0].text.startsWith("La carpeta de datos del año académico actual tiene más de 50 caracteres"));
  // The rejected path is not left behind as the data folder.
  EXPECT_TRUE(w.PathDatos.isEmpty());
}

// The whole start-up on a demonstration installation: current year, databases, login, rights.
TEST(PrincipalArranqueDemo, StartsOnTheCurrentYearWithTheUsersRights) {
  uitest::ensureApplication();
  tav::ui::MessageSink sink;
  QTemporaryDir dir;
  const tav::core::InstallRoot raiz(dir.path());
  tav::demo::OpcionesDemo opciones;
  opciones.programa = QStringLiteral(TAV_BINARY_DIR "/programa");
  const auto demo = tav::demo::InstalarDemo(raiz, opciones);
  const auto& profesor = demo.usuarios.at(1);
  // The teacher may not open the pupils' data and sees the grades read-only.
  {
    auto t = tav::dbf::Table::open(demo.carpetaDatos + "/ACCESOS.DBF");
    // Record numbers run from 1 up to and including the count.
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
      auto r = t->read(n);
      if (r.value("NOMBRE").toString().trimmed() != profesor.nombre) continue;
      t->lockRecord(n);
      // Written before start-up so that the login finds them: "MD," ends in the disabled MD
      // button, and "E," in level 2 for the E heading, its entry and the EA button.
      r.setValue("ACCESOS", "MD,");
      r.setValue("ACCESLECT", "E,");
      t->update(r);
      t->unlockRecord(n);
    }
  }
  tav::core::IniFile(demo.carpetaDatos + "/DOC.INI").writeString("Configuracion", "Mostrar Fotos", "s");

  TPrincipal w{raiz};
  clavetest::Usuario usuario({clavetest::teclea(profesor.clave)});
  ASSERT_TRUE(w.FormCreate(800));
  EXPECT_EQ(usuario.vistos, QStringList{"TClaveDialog"});
  EXPECT_EQ(w.Ano, tav::demo::kAno);
  // Canonical paths compare the folders themselves, whatever the trailing slash or links in how
  // each path is written.
  EXPECT_EQ(QDir(w.PathDatos).canonicalPath(), QDir(demo.carpetaDatos).canonicalPath());
  EXPECT_EQ(QDir(w.Bases.path("TavDatos")).canonicalPath(), QDir(demo.carpetaDatos).canonicalPath());
  // File names are appended to this path directly, so it must bring its own separator.
  EXPECT_TRUE(w.PathPrograma.endsWith('/'));
  EXPECT_EQ(w.Usuario, profesor.nombre);
  EXPECT_FALSE(w.MostrarFotos);  // a lower-case "s" does not show them
  EXPECT_TRUE(QDir(raiz.hostPath("C:\\TTEMP")).exists());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Brindaloz - Gestión   Curso: %1 Usuario: %2").arg(tav::demo::kAno).arg(profesor.nombre));
  EXPECT_FALSE(w.BotonRapido("MD")->isEnabled());
  EXPECT_EQ(w.NivelDe(w.BotonRapido("EA")), 2);
  EXPECT_EQ(w.NivelDe(w.Cabecera("E")->actions().at(1)), 2);  // "Evaluaciones por &Grupo"
  EXPECT_EQ(w.Cabecera("E")->menuAction()->property("Tag").toInt(), 2);
  EXPECT_TRUE(sink.messages.isEmpty()) << textos(sink).join(" | ").toStdString();
}

TEST(PrincipalArranqueDemo, AFailedLoginEndsTheProgram) {
  uitest::ensureApplication();
  tav::ui::MessageSink sink;
  QTemporaryDir dir;
  const tav::core::InstallRoot raiz(dir.path());
  tav::demo::OpcionesDemo opciones;
  opciones.programa = QStringLiteral(TAV_BINARY_DIR "/programa");
  tav::demo::InstalarDemo(raiz, opciones);
  TPrincipal w{raiz};
  // One wrong password for each login dialog. After the third, FormCreate gives up and no user is
  // set.
  clavetest::Usuario usuario({clavetest::teclea("mala1"), clavetest::teclea("mala2"), clavetest::teclea("mala3")});
  EXPECT_FALSE(w.FormCreate(1024));
  EXPECT_EQ(usuario.vistos.size(), 3);
  EXPECT_TRUE(w.Usuario.isEmpty());
}

}  // namespace
