// A folder of the year (the photographs, BAK, a restore's staging folders) replaced by a link to
// a folder outside the installation, or by anything else than a folder: backups and restores
// write nothing there, change nothing of it, and say which folder is in the way.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>

#include "CambioTrasComprobar.h"
#include "Instalacion.h"
#include "core/PlainFolder.h"
#include "exchange/CopiaSeguridad.h"
#include "exchange/TECopiaSeg.h"
#include "zip/ZipArchive.h"

using namespace tav::exchange;
using tav::core::NotAPlainFolderError;

namespace {

void escribir(const QString& fichero, const QByteArray& datos) {
  QFile f(fichero);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(datos);
}

QByteArray leer(const QString& fichero) {
  QFile f(fichero);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nada)");
}

mode_t modo(const QString& ruta) {
  struct stat st {};
  return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 ? st.st_mode : 0;
}

PreguntasRecuperacion siATodo() {
  PreguntasRecuperacion r;
  r.sustituir = [](const QString&) { return true; };
  r.otraCarpeta = [](const QString&) { return true; };
  r.accesos = [](const QString&) { return true; };
  r.registro = [] { return true; };
  return r;
}

// The installation's year (C:\TAVDATOS\C2025) with two photographs, and a folder outside the
// installation, open to all, holding a file of somebody else's.
class CarpetasPlantadas : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    escribir(QDir(p.PathFotos).filePath("0001.JPG"), "foto 1");
    escribir(QDir(p.PathFotos).filePath("0002.JPG"), "foto 2");
    rehacerFuera();
  }

  // The folder outside with its one file, open to all.
  void rehacerFuera() {
    for (const QString& f : QDir(fuera.path()).entryList(QDir::Files | QDir::Hidden))
      QFile::remove(fuera.filePath(f));
    escribir(fuera.filePath("AJENO.TXT"), "ajeno");
    ASSERT_TRUE(QFile::setPermissions(fuera.path(), QFileDevice::Permissions(0x7777)));
    modoFuera = modo(fuera.path());
  }

  // `carpeta` (of the year) replaced by a link to the folder outside.
  void enlazar(const QString& carpeta) {
    ASSERT_TRUE(QDir(carpeta).removeRecursively());
    ASSERT_TRUE(QFile::link(fuera.path(), carpeta));
  }

  // The folder outside as it was: its one file, its contents, its mode.
  void fueraIntacta() const {
    EXPECT_EQ(QDir(fuera.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"AJENO.TXT"});
    EXPECT_EQ(leer(fuera.filePath("AJENO.TXT")), "ajeno");
    EXPECT_EQ(modo(fuera.path()), modoFuera);
  }

  // What `hacer` throws: the folder in the way, by its stored name, and that it is no folder.
  void diceQueEstaEnMedio(const std::function<void()>& hacer, const QString& nombre) {
    try {
      hacer();
      ADD_FAILURE() << "nothing was said";
    } catch (const NotAPlainFolderError& e) {
      EXPECT_TRUE(e.message().contains("No se usa la carpeta " + nombre + ":") &&
                  e.message().contains("no una carpeta"))
          << e.message().toStdString();
    } catch (const tav::core::UserError& e) {
      ADD_FAILURE() << "something else was said: " << e.message().toStdString();
    }
  }

  QTemporaryDir fuera;
  mode_t modoFuera = 0;
};

using tavtest::CambioTrasComprobar;

// The photographs folder a link: their restore puts nothing where it points and says so, the
// backup of the photographs takes nothing from there, and no staging folder is left behind.
TEST_F(CarpetasPlantadas, PhotosBackedUpAndRestoredNeverThroughALinkAtTheirFolder) {
  QTemporaryDir copia;
  CopiarFotos(p, copia.path(), {});
  ASSERT_TRUE(QFileInfo::exists(QDir(copia.path()).filePath(kCopiaFotos)));
  enlazar(p.PathFotos);

  diceQueEstaEnMedio([&] { Recuperar(p, copia.path(), true, {}, siATodo()); },
                     "C:\\TAVDATOS\\C2025\\Fotos");
  fueraIntacta();
  EXPECT_FALSE(QFileInfo::exists(p.PathFotos + ".RECUPERA"));

  QTemporaryDir otra;
  diceQueEstaEnMedio([&] { CopiarFotos(p, otra.path(), {}); }, "C:\\TAVDATOS\\C2025\\Fotos");
  EXPECT_TRUE(QDir(otra.path()).isEmpty());
  fueraIntacta();
}

// The backup to BAK, as the backup window makes it, with BAK a link: no archive goes where it
// points, its mode is left as it was, and the window names BAK.
TEST_F(CarpetasPlantadas, ABackupToBakThatIsALinkWritesNothingThere) {
  escribir(QDir(p.PathDatos).filePath("ALUMNOS.DBF"), "tabla");
  const QString bak = QDir(p.PathDatos).filePath("BAK");
  QDir().mkpath(bak);
  enlazar(bak);
  TECopiaSeg f(p);
  ASSERT_TRUE(f.RadioBak->isChecked());
  f.BCopiar->click();
  ASSERT_FALSE(sink->messages.isEmpty());
  EXPECT_TRUE(sink->messages.last().text.contains("No se usa la carpeta C:\\TAVDATOS\\C2025\\BAK:"))
      << sink->messages.last().text.toStdString();
  fueraIntacta();
}

// BAK exchanged for a link to the folder outside right after the backup has checked it, as any
// workstation may do: the archives are written, read back and put in place in the folder that
// was checked, and nothing of them goes where the link points.
TEST_F(CarpetasPlantadas, ABackupToBakIsMadeInTheFolderCheckedWhateverIsPutAtItsName) {
  escribir(QDir(p.PathDatos).filePath("ALUMNOS.DBF"), "tabla");
  const QString bak = QDir(p.PathDatos).filePath("BAK");
  const QString apartada = QDir(p.PathDatos).filePath("BAK.apartada");
  QDir().mkpath(bak);
  tav::core::setFolderCheckedHook([&](const QString& carpeta) {
    if (carpeta != bak || QFileInfo(bak).isSymLink()) return;
    ASSERT_TRUE(QDir().rename(bak, apartada));
    ASSERT_TRUE(QFile::link(fuera.path(), bak));
  });
  {
    TECopiaSeg f(p);
    ASSERT_TRUE(f.RadioBak->isChecked());
    f.BCopiar->click();
  }
  tav::core::setFolderCheckedHook({});
  ASSERT_FALSE(sink->messages.isEmpty());
  EXPECT_TRUE(sink->messages.last().text.contains("comprobado en C:\\TAVDATOS\\C2025\\BAK:"))
      << sink->messages.last().text.toStdString();
  fueraIntacta();
  ASSERT_EQ(QDir(apartada).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList({"Tav32Dat.zip", "Tav32Reg.zip"}));
  QStringList entradas;
  for (const auto& e : tav::zip::ZipReader(QDir(apartada).filePath("Tav32Dat.zip")).entries())
    entradas << e.name;
  EXPECT_EQ(entradas, QStringList{"ALUMNOS.DBF"});
}

// The staging folders of a restore (the one beside the photographs, its new and its old files)
// each a link: a restore started, or one cut short that the next start finishes, sets nothing
// aside there, brings nothing in from there, and names the folder; the photographs stay.
TEST_F(CarpetasPlantadas, TheStagingFoldersOfARestoreAreNeverFollowed) {
  QTemporaryDir copia;
  CopiarFotos(p, copia.path(), {});
  const QString preparada = p.PathFotos + ".RECUPERA";
  // A photographs restore cut short once its new files were ready: the new first photograph
  // waits in "nuevos", the old one is still in place.
  const auto cortada = [&] {
    QDir().mkpath(preparada + "/nuevos");
    escribir(preparada + "/nuevos/0001.JPG", "foto nueva");
    escribir(preparada + "/LISTO", {});
  };
  const struct {
    const char* enlace;
    bool alRecuperar;  // met by a restore, else by the finishing of the one cut short
  } casos[] = {{"", true}, {"nuevos", false}, {"antiguos", false}};
  for (const auto& caso : casos) {
    const QString enlace = preparada + (*caso.enlace ? QStringLiteral("/") + caso.enlace : "");
    SCOPED_TRACE(enlace.toStdString());
    rehacerFuera();
    for (const QString& f : QDir(p.PathFotos).entryList(QDir::Files))
      QFile::remove(QDir(p.PathFotos).filePath(f));
    escribir(QDir(p.PathFotos).filePath("0001.JPG"), "foto 1");
    escribir(QDir(p.PathFotos).filePath("0002.JPG"), "foto 2");
    if (caso.alRecuperar) {
      ASSERT_TRUE(QFile::link(fuera.path(), enlace));
      diceQueEstaEnMedio([&] { Recuperar(p, copia.path(), true, {}, siATodo()); },
                         p.Raiz.shownPath(enlace));
    } else {
      cortada();
      if (QString(caso.enlace) == "nuevos") {
        ASSERT_TRUE(QDir(enlace).removeRecursively());
      }
      ASSERT_TRUE(QFile::link(fuera.path(), enlace));
      diceQueEstaEnMedio([&] { CompletaRecuperacionInterrumpida(p); }, p.Raiz.shownPath(enlace));
    }
    fueraIntacta();
    EXPECT_EQ(leer(QDir(p.PathFotos).filePath("0001.JPG")), "foto 1");
    EXPECT_EQ(QDir(p.PathFotos).entryList(QDir::Files), (QStringList{"0001.JPG", "0002.JPG"}));
    ASSERT_TRUE(QFile::remove(enlace));
    ASSERT_TRUE(QDir(preparada).removeRecursively());
  }
}

// A photographs restore during which one of its folders is exchanged for a link to the folder
// outside, once checked and before it is used: nothing is written, moved or removed there. The
// restore goes on in the folders it opened; when the one exchanged is the photographs folder
// itself, the restored files are not where the school will look for them, and the restore says
// so instead of saying they were restored.
TEST_F(CarpetasPlantadas, AFolderExchangedDuringARestoreIsNeverGoneThrough) {
  const struct {
    const char* cambiada;  // below the data folder
    const char* vista;     // exchanged once this one is checked
    bool restaurada;
  } casos[] = {{"Fotos.RECUPERA", "Fotos.RECUPERA/nuevos", true},
               {"Fotos.RECUPERA/nuevos", "Fotos.RECUPERA/nuevos", true},
               {"Fotos.RECUPERA/antiguos", "Fotos.RECUPERA/antiguos", true},
               {"Fotos", "Fotos.RECUPERA/nuevos", false}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.cambiada);
    rehacerFuera();
    tavtest::InstalacionTemporal i;
    const QDir datos(i.p.PathDatos);
    escribir(datos.filePath("Fotos/0001.JPG"), "foto 1");
    escribir(datos.filePath("Fotos/0002.JPG"), "foto 2");
    QTemporaryDir copia;
    CopiarFotos(i.p, copia.path(), {});
    escribir(datos.filePath("Fotos/0001.JPG"), "foto 1 cambiada");
    {
      const CambioTrasComprobar cambio(datos.filePath(caso.vista), datos.filePath(caso.cambiada),
                                       fuera.path());
      try {
        const ResultadoRecuperacion r = Recuperar(i.p, copia.path(), true, {}, siATodo());
        EXPECT_TRUE(caso.restaurada) << Resumen(r).toStdString();
        EXPECT_EQ(r.recuperadas, QStringList{kCopiaFotos});
      } catch (const tav::core::UserError& e) {
        EXPECT_FALSE(caso.restaurada) << e.what();
        EXPECT_TRUE(e.message().startsWith(
            "La carpeta C:\\TAVDATOS\\C2025\\Fotos se ha cambiado por otra mientras se "
            "recuperaba"))
            << e.what();
      }
    }
    fueraIntacta();
    if (caso.restaurada) {
      EXPECT_EQ(leer(datos.filePath("Fotos/0001.JPG")), "foto 1");
      EXPECT_EQ(leer(datos.filePath("Fotos/0002.JPG")), "foto 2");
    }
  }
}

// The start finds an empty staging folder, the last step of a finished clean-up, and its name is
// exchanged for a link once checked: the folder it removes is the one it opened, and nothing of
// what the link leads to.
TEST_F(CarpetasPlantadas, TheStartRemovesTheStagingFolderItOpenedNotWhatIsAtItsNameAfterwards) {
  const QString preparada = p.PathFotos + ".RECUPERA";
  ASSERT_TRUE(QDir().mkpath(preparada));
  {
    const CambioTrasComprobar cambio(preparada, preparada, fuera.path());
    EXPECT_EQ(CompletaRecuperacionInterrumpida(p), QStringList());
  }
  fueraIntacta();
  EXPECT_FALSE(QFileInfo(preparada).isSymLink());
  EXPECT_EQ(QDir(p.PathFotos).entryList(QDir::Files), (QStringList{"0001.JPG", "0002.JPG"}));
}

// A photographs restore cut short once its new files were ready, and a link at the photographs
// folder before the start: finishing it looks at what is there, names it, and moves nothing
// through it; the swap waits for a folder there.
TEST_F(CarpetasPlantadas, FinishingARestoreLooksAtWhatIsAtTheDestinationsName) {
  const QString preparada = p.PathFotos + ".RECUPERA";
  ASSERT_TRUE(QDir().mkpath(preparada + "/nuevos"));
  escribir(preparada + "/nuevos/0001.JPG", "foto nueva");
  escribir(preparada + "/LISTO", {});
  enlazar(p.PathFotos);
  const QStringList dicho = CompletaRecuperacionInterrumpida(p);
  ASSERT_EQ(dicho.size(), 1);
  EXPECT_TRUE(dicho[0].startsWith("No se usa la carpeta C:\\TAVDATOS\\C2025\\Fotos:"))
      << dicho[0].toStdString();
  fueraIntacta();
  EXPECT_EQ(leer(preparada + "/nuevos/0001.JPG"), "foto nueva");
}

}  // namespace
