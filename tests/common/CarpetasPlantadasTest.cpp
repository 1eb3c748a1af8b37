// The folders of the data folder the shared context opens (the pending-work records, the
// photographs) are opened only as the real folders at their names: anything planted there (a
// link to a folder outside the installation, a file, a pipe) is never followed, and is named.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>

#include "Instalacion.h"
#include "common/Reconstruccion.h"
#include "common/TrabajoPendiente.h"
#include "core/PlainFolder.h"
#include "data/Rows.h"
#include "data/TableDataset.h"

using namespace tav::common;
using tav::core::NotAPlainFolderError;

namespace {

mode_t modo(const QString& ruta) {
  struct stat st {};
  return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 ? st.st_mode : 0;
}

// A folder outside the installation, open to all, with a table and a text of somebody else's.
class CarpetasPlantadas : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::setPermissions(fuera.path(), QFileDevice::Permissions(0x7777)));
    create("FOTOS", FolderKind::Photos);
    for (const QString& f : QDir(p.PathFotos).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(QDir(p.PathFotos).filePath(f), fuera.filePath(f)));
    QFile avisos(fuera.filePath("APARTADOS.TXT"));  // the name of the start's notes
    ASSERT_TRUE(avisos.open(QIODevice::WriteOnly));
    avisos.write("de otro\n");
    avisos.close();
    antes = contenido();
  }

  // Every name outside with its mode and bytes.
  QStringList contenido() const {
    QStringList out{QString::number(modo(fuera.path()), 8)};
    for (const QString& f :
         QDir(fuera.path())
             .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
      QFile fichero(fuera.filePath(f));
      out << f + QString::number(modo(fuera.filePath(f)), 8) +
                 (fichero.open(QIODevice::ReadOnly) ? fichero.readAll().toHex() : QString());
    }
    return out;
  }

  QTemporaryDir fuera;
  QStringList antes;
};

struct Plantado {
  const char* que;
  std::function<bool(const QString& fuera, const QString& nombre)> planta;
};

const Plantado kPlantados[] = {
    {"a link to a folder outside",
     [](const QString& fuera, const QString& nombre) { return QFile::link(fuera, nombre); }},
    {"a link to a file outside",
     [](const QString& fuera, const QString& nombre) {
       return QFile::link(QDir(fuera).filePath("FOTOS.DBF"), nombre);
     }},
    {"a fifo",
     [](const QString&, const QString& nombre) {
       return ::mkfifo(QFile::encodeName(nombre).constData(), 0666) == 0;
     }},
    {"a plain file",
     [](const QString&, const QString& nombre) {
       QFile f(nombre);
       return f.open(QIODevice::WriteOnly);
     }},
};

// The folder of the pending work anything else than a folder: no work is recorded, and the
// refusal names it; nothing is made outside, and the start finds no work there.
TEST_F(CarpetasPlantadas, NoWorkIsRecordedThroughWhatIsAtThePendingWorkFoldersName) {
  const QString pendiente = CarpetaTrabajosPendientes(p.PathDatos);
  for (const Plantado& c : kPlantados) {
    SCOPED_TRACE(c.que);
    ASSERT_TRUE(c.planta(fuera.path(), pendiente));
    try {
      TrabajoPendiente trabajo(p.PathDatos, "Cuenta", {"1"});
      ADD_FAILURE() << "recorded";
    } catch (const NotAPlainFolderError& e) {
      EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(pendiente)))
          << e.message().toStdString();
    }
    EXPECT_FALSE(HayTrabajosPendientes(p.PathDatos));
    EXPECT_TRUE(CompletaTrabajosPendientes(p).isEmpty());
    EXPECT_EQ(contenido(), antes);
    ASSERT_TRUE(QFile::remove(pendiente));
  }
}

// The folder of the pending work exchanged for a link to a folder outside, holding a record of
// somebody else's, at the moment it has been checked: work is recorded in, and finished from, the
// folder that was checked; nothing outside is written, done or removed.
TEST_F(CarpetasPlantadas, PendingWorkGoesOnlyThroughTheFolderThatWasChecked) {
  QStringList hechos;
  p.Formularios.trabajo("Cuenta", [&](ContextoPrincipal&, const QStringList& a) {
    hechos << a.join(u' ');
  });
  QFile suyo(fuera.filePath("00000000000000000001-fuera.PND"));
  ASSERT_TRUE(suyo.open(QIODevice::WriteOnly));
  suyo.write("Cuenta\nfuera\n");
  suyo.close();
  antes = contenido();
  const QString pendiente = QDir::cleanPath(CarpetaTrabajosPendientes(p.PathDatos));
  const QString movida = pendiente + ".movida";
  const auto registros = [&] { return QDir(movida).entryList({"*.PND"}, QDir::Files); };
  const struct {
    const char* que;
    std::function<void()> antesDe, haz;
    QStringList hechos;
  } casos[] = {
      {"work recorded and finished", [] {},
       [&] {
         TrabajoPendiente trabajo(p.PathDatos, "Cuenta", {"1"});
         EXPECT_EQ(registros().size(), 1);
         EXPECT_EQ(contenido(), antes);
         trabajo.Terminado();
       },
       {}},
      {"abandoned work finished at the start",
       [&] { TrabajoPendiente abandonado(p.PathDatos, "Cuenta", {"1"}); },
       [&] { EXPECT_TRUE(CompletaTrabajosPendientes(p).isEmpty()); }, {"1"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    hechos.clear();
    c.antesDe();
    bool cambiada = false;
    tav::core::setFolderCheckedHook([&](const QString& ruta) {
      if (ruta != pendiente || cambiada) return;
      cambiada = true;
      ASSERT_TRUE(QDir().rename(ruta, movida));
      ASSERT_TRUE(QFile::link(fuera.path(), ruta));
    });
    {
      const auto sinGancho = qScopeGuard([] { tav::core::setFolderCheckedHook({}); });
      c.haz();
    }
    ASSERT_TRUE(cambiada);
    EXPECT_EQ(hechos, c.hechos);
    EXPECT_TRUE(registros().isEmpty());
    EXPECT_EQ(contenido(), antes);
    ASSERT_TRUE(QFile::remove(pendiente));
    ASSERT_TRUE(QDir().rename(movida, pendiente));
  }
}

// The photographs folder anything else than a folder: no table of it opens, for reading or
// writing, and the refusal names the folder as the school knows it and says the photographs
// cannot be used; pointing the year at it says the same and goes on. Put right, the photographs
// open again at once.
TEST_F(CarpetasPlantadas, NoPhotographsTableOpensThroughWhatIsAtTheirFoldersName) {
  const QString fotos = p.PathFotos;
  for (const Plantado& c : kPlantados) {
    SCOPED_TRACE(c.que);
    ASSERT_TRUE(QDir(fotos).removeRecursively());
    ASSERT_TRUE(c.planta(fuera.path(), fotos));
    for (const auto access : {tav::data::Access::ReadOnly, tav::data::Access::Writable}) {
      try {
        auto t = tav::data::openTable(p.Bases, tav::data::kTavFotos, "FOTOS", "EXPED", access);
        t->append();
        t->field("EXPED")->setValue("1");
        t->post();
        ADD_FAILURE() << "opened";
      } catch (const NotAPlainFolderError& e) {
        EXPECT_TRUE(e.message().contains("No se usa la carpeta C:\\TAVDATOS\\C2025\\Fotos:") &&
                    e.message().contains("no se pueden usar las fotos"))
            << e.message().toStdString();
      }
    }
    EXPECT_THROW(p.CarpetaFotos(), NotAPlainFolderError);
    EXPECT_FALSE(p.FotosUtilizables());
    EXPECT_TRUE(p.ApuntarFotos(fotos).contains("C:\\TAVDATOS\\C2025\\Fotos"));
    EXPECT_EQ(contenido(), antes);

    ASSERT_TRUE(QFile::remove(fotos));
    ASSERT_TRUE(QDir().mkdir(fotos));
    create("FOTOS", FolderKind::Photos);
    EXPECT_TRUE(p.ApuntarFotos(fotos).isEmpty());
    EXPECT_TRUE(tav::data::openTable(p.Bases, tav::data::kTavFotos, "FOTOS")->isEmpty());
  }
}

// The photographs folder exchanged for a link to a folder outside right after the database looked
// at it, before the table is opened: the table is opened through the folders looked at, name by
// name from the data folder, so the exchange is refused in the check's own words, and the table
// outside (somebody else's, with a row of his) is neither read nor written.
TEST_F(CarpetasPlantadas, APhotographsTableOpensOnlyThroughTheFolderLookedAt) {
  {
    auto ajena = tav::dbf::Table::open(QDir(fuera.path()).filePath("FOTOS"));
    tav::dbf::Record r = ajena->blank();
    r.setValue("EXPED", "AJENO");
    ajena->append(r);
  }
  antes = contenido();
  const QString fotos = QDir::cleanPath(QFileInfo(p.PathFotos).absoluteFilePath());
  const QString apartada = fotos + ".apartada";
  for (const auto access : {tav::data::Access::ReadOnly, tav::data::Access::Writable}) {
    SCOPED_TRACE(access == tav::data::Access::ReadOnly ? "read" : "written");
    bool cambiada = false;
    tav::core::setFolderCheckedHook([&](const QString& carpeta) {
      if (cambiada || carpeta != fotos) return;
      cambiada = true;
      ASSERT_TRUE(QDir().rename(fotos, apartada));
      ASSERT_TRUE(QFile::link(fuera.path(), fotos));
    });
    QStringList leidos;
    QString mensaje;
    try {
      auto t = tav::data::openTable(p.Bases, tav::data::kTavFotos, "FOTOS", "EXPED", access);
      for (bool hay = t->first(); hay; hay = t->next()) leidos << tav::data::text(*t, "EXPED");
      if (access == tav::data::Access::Writable) {
        t->append();
        t->field("EXPED")->setValue("1");
        t->post();
      }
    } catch (const tav::core::UserError& e) {
      mensaje = e.message();
    }
    tav::core::setFolderCheckedHook({});
    EXPECT_TRUE(cambiada);
    EXPECT_TRUE(leidos.isEmpty()) << leidos.join(u',').toStdString();
    EXPECT_TRUE(mensaje.contains("No se usa la carpeta C:\\TAVDATOS\\C2025\\Fotos:") &&
                mensaje.contains("no se pueden usar las fotos"))
        << mensaje.toStdString();
    EXPECT_EQ(contenido(), antes);
    ASSERT_TRUE(QFile::remove(fotos));
    ASSERT_TRUE(QDir().rename(apartada, fotos));
  }
}

// The staging folders of a table's rebuild (ALUMNOS.NUEVO, ALUMNOS.ANTIGUO) planted as links: the
// start's finishing of rebuilds cut short neither empties nor takes from where they point, and a
// rebuild of the table refuses, naming the folder in the way; the table stays as it was.
TEST_F(CarpetasPlantadas, ARebuildNeverEmptiesNorTakesFromWhatIsAtItsStagingFoldersNames) {
  create("ALUMNOS");
  row("ALUMNOS", {{"EXPED", "1"}});
  for (const char* sufijo : {".NUEVO", ".ANTIGUO"}) {
    SCOPED_TRACE(sufijo);
    const QString enlace = QDir(p.PathDatos).filePath(QStringLiteral("ALUMNOS") + sufijo);
    ASSERT_TRUE(QFile::link(fuera.path(), enlace));
    EXPECT_NO_THROW(CompletaReconstrucciones(p.PathDatos));
    try {
      SustituyeTabla(p.PathDatos, "ALUMNOS", [](const QString&) {});
      ADD_FAILURE() << "rebuilt";
    } catch (const tav::core::UserError& e) {
      EXPECT_TRUE(e.message().contains("No se usa la carpeta " + QDir::toNativeSeparators(enlace)))
          << e.message().toStdString();
    }
    EXPECT_EQ(contenido(), antes);
    EXPECT_EQ(column("ALUMNOS", "EXPED"), QStringList{"1"});
    ASSERT_TRUE(QFile::remove(enlace));
  }
}

}  // namespace
