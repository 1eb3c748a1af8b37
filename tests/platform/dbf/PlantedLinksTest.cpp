// A table's files lie in a folder every workstation writes: whatever sits at the name of a table,
// memo, index or journal file may have been planted there. A link at the name is never followed,
// to read or to write, and a pipe in a file's place is refused rather than waited on.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <iostream>
#include <map>

#include "core/PlainFolder.h"
#include "dbf/Table.h"

using namespace tav::dbf;

namespace {

const TableDef kAlumnos{{FieldDef::C("K", 4), FieldDef::M("OBS")}, {TagDef::on("K")}};

void appendRow(const QString& table) {
  auto t = Table::open(table, {OpenMode::Shared});
  Record r = t->blank();
  r.setValue("K", QStringLiteral("A1"));
  r.setValue("OBS", QStringLiteral("una nota que va al .DBT"));
  t->append(r);
}

// Every file of a folder with its bytes.
std::map<QString, QByteArray> contentsOf(const QDir& dir) {
  std::map<QString, QByteArray> out;
  for (const QString& name : dir.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
    QFile f(dir.filePath(name));
    out[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no se lee)");
  }
  return out;
}

// Runs `action` in a child process that a hang cannot keep (a pipe read waits for ever): true
// when it threw the engine's input/output error with exactly `message`.
bool refusesWith(const std::function<void()>& action, const QString& message) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(5);
    int status = 2;  // no error
    try {
      action();
    } catch (const DbfError& e) {
      status = e.kind() == ErrorKind::Io && e.message() == message ? 0 : 1;
      if (status) std::cerr << "other error: " << e.message().toStdString() << "\n";
    } catch (...) {
      status = 3;
    }
    ::_exit(status);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) std::cerr << "the child hung or died (signal " << WTERMSIG(status) << ")\n";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

enum class Planted { LinkToTheFile, LinkToNothingYet, Pipe };

struct Case {
  const char* what;
  const char* name;  // the name in the data folder that holds the planted thing
  Planted planted;
  std::function<void(const QDir& datos)> action;
};

}  // namespace

TEST(PlantedLinks, NoFileOfATableIsReachedThroughALinkOrAPipe) {
  const TableDef conMemo{{FieldDef::C("K", 4), FieldDef::M("OBS")}, {}};
  const TableDef conIndice{{FieldDef::C("K", 4)}, {TagDef::on("K")}};
  const auto openShared = [](const QDir& d) { appendRow(d.filePath("ALUMNOS")); };
  const auto openReadOnly = [](const QDir& d) {
    Table::open(d.filePath("ALUMNOS"), {OpenMode::ReadOnly})->read(1);
  };
  const std::vector<Case> cases = {
      {"a new table", "NUEVA.DBF", Planted::LinkToNothingYet,
       [&](const QDir& d) { Table::create(d.filePath("NUEVA"), conIndice); }},
      {"a table made again", "ALUMNOS.DBF", Planted::LinkToTheFile,
       [&](const QDir& d) { Table::create(d.filePath("ALUMNOS"), kAlumnos); }},
      {"the memo of a new table", "NUEVA.DBT", Planted::LinkToNothingYet,
       [&](const QDir& d) { Table::create(d.filePath("NUEVA"), conMemo); }},
      {"the index of a new table", "NUEVA.MDX", Planted::LinkToNothingYet,
       [&](const QDir& d) { Table::create(d.filePath("NUEVA"), conIndice); }},
      {"a table written", "ALUMNOS.DBF", Planted::LinkToTheFile, openShared},
      {"a table read", "ALUMNOS.DBF", Planted::LinkToTheFile, openReadOnly},
      {"a memo written", "ALUMNOS.DBT", Planted::LinkToTheFile, openShared},
      {"an index written", "ALUMNOS.MDX", Planted::LinkToTheFile, openShared},
      {"an index read", "ALUMNOS.MDX", Planted::LinkToTheFile, openReadOnly},
      {"a journal made", "ALUMNOS.JNL", Planted::LinkToNothingYet, openShared},
      {"a journal written", "ALUMNOS.JNL", Planted::LinkToTheFile, openShared},
      {"a pipe read as a table", "ALUMNOS.DBF", Planted::Pipe, openReadOnly},
      {"a pipe written as a table", "ALUMNOS.DBF", Planted::Pipe, openShared},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir datosDir, fueraDir;  // the data folder, and a place outside the installation
    const QDir datos(datosDir.path()), fuera(fueraDir.path());
    Table::create(datos.filePath("ALUMNOS"), kAlumnos);
    appendRow(datos.filePath("ALUMNOS"));  // makes the journal too
    const QString name = QString::fromLatin1(c.name);
    const QString atName = datos.filePath(name);
    switch (c.planted) {
      case Planted::LinkToTheFile:  // the real file moved outside, a link left in its place
        ASSERT_TRUE(QFile::rename(atName, fuera.filePath(name)));
        ASSERT_TRUE(QFile::link(fuera.filePath(name), atName));
        break;
      case Planted::LinkToNothingYet:
        QFile::remove(atName);
        ASSERT_TRUE(QFile::link(fuera.filePath(name), atName));
        break;
      case Planted::Pipe:
        ASSERT_TRUE(QFile::remove(atName));
        ASSERT_EQ(::mkfifo(QFile::encodeName(atName).constData(), 0600), 0);
        break;
    }
    const QString folder = QDir::toNativeSeparators(datos.path());
    const QString message =
        c.planted == Planted::Pipe
            ? QStringLiteral("«%1», en la carpeta «%2», no es un fichero sino una tubería, un "
                             "dispositivo o una carpeta: no se abre. Bórrelo o sustitúyalo por el "
                             "fichero verdadero.")
                  .arg(name, folder)
            : QStringLiteral("El fichero «%1» de la carpeta «%2» es un enlace a otro sitio: no se "
                             "abre. Bórrelo o sustitúyalo por el fichero verdadero.")
                  .arg(name, folder);
    const auto outsideBefore = contentsOf(fuera);

    EXPECT_TRUE(refusesWith([&] { c.action(datos); }, message));
    EXPECT_EQ(contentsOf(fuera), outsideBefore);  // nothing made, emptied or written there
    if (c.planted != Planted::Pipe) {
      EXPECT_TRUE(QFileInfo(atName).isSymLink());
    }
  }
}

// The journal keeps old images of the table's rows: it is made as readable as the table and no
// more, through the open files, so a name swapped meanwhile changes nothing elsewhere.
TEST(PlantedLinks, AJournalTakesThePermissionsOfItsTable) {
  for (const mode_t mode : {mode_t(0600), mode_t(0640)}) {
    SCOPED_TRACE(mode);
    QTemporaryDir dir;
    const QDir datos(dir.path());
    Table::create(datos.filePath("ALUMNOS"), kAlumnos);
    const QByteArray dbf = QFile::encodeName(datos.filePath("ALUMNOS.DBF"));
    ASSERT_EQ(::chmod(dbf.constData(), mode), 0);
    QFile::remove(datos.filePath("ALUMNOS.JNL"));
    appendRow(datos.filePath("ALUMNOS"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(datos.filePath("ALUMNOS.JNL")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode);
  }
}

// A table of a folder inside the data folder (the photographs' Fotos), opened below the data
// folder: the folders on the way are opened name by name, so a link at the folder's name is
// refused, and whatever the table does once open (a journal made, a pack's new files and their
// renames, an index made or dropped) goes into the folder it opened, whatever is at the folder's
// name by then: never into somebody else's table of that name elsewhere.
TEST(PlantedLinks, ATableOpenedBelowItsBaseKeepsToTheFolderItOpened) {
  const TableDef conIndice{{FieldDef::C("K", 4), FieldDef::M("OBS")}, {TagDef::on("K")}};
  const TableDef sinIndice{{FieldDef::C("K", 4), FieldDef::M("OBS")}, {}};
  struct Step {
    const char* what;
    const TableDef& def;
    OpenMode mode;
    std::function<void(Table&)> action;
    std::function<bool(const QDir& opened)> done;  // looked at in the folder opened
  };
  const std::vector<Step> steps = {
      {"a row written, its journal made", conIndice, OpenMode::Shared,
       [](Table& t) {
         Record r = t.blank();
         r.setValue("K", QStringLiteral("B2"));
         t.append(r);
       },
       [](const QDir& d) { return d.exists("FOTOS.JNL"); }},
      {"a pack", conIndice, OpenMode::Exclusive,
       [](Table& t) {
         t.setDeleted(1, true);
         t.pack();
       },
       [](const QDir& d) {
         return Table::open(d.filePath("FOTOS"), {OpenMode::ReadOnly})->recordCount() == 0;
       }},
      {"an index made", sinIndice, OpenMode::Exclusive, [](Table& t) { t.addTag(TagDef::on("K")); },
       [](const QDir& d) { return d.exists("FOTOS.MDX"); }},
      {"the index dropped", conIndice, OpenMode::Exclusive, [](Table& t) { t.dropIndex(); },
       [](const QDir& d) { return !d.exists("FOTOS.MDX"); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    QTemporaryDir datosDir, fueraDir;
    const QDir datos(datosDir.path()), fuera(fueraDir.path());
    ASSERT_TRUE(datos.mkdir("Fotos"));
    const QDir fotos(datos.filePath("Fotos")), movida(datos.filePath("Fotos.movida"));
    Table::create(fotos.filePath("FOTOS"), s.def);
    {
      auto t = Table::open(fotos.filePath("FOTOS"), {OpenMode::Exclusive});
      Record r = t->blank();
      r.setValue("K", QStringLiteral("A1"));
      r.setValue("OBS", QStringLiteral("una nota"));
      t->append(r);
    }
    // Somebody else's table of that name outside, where a link at Fotos leads.
    for (const QString& f : fotos.entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(fotos.filePath(f), fuera.filePath(f)));
    const auto outsideBefore = contentsOf(fuera);
    const OpenOptions options{.mode = s.mode, .base = datos.path()};

    auto t = Table::open(fotos.filePath("FOTOS"), options);
    ASSERT_TRUE(QDir().rename(fotos.path(), movida.path()));
    ASSERT_TRUE(QFile::link(fuera.path(), datos.filePath("Fotos")));
    EXPECT_THROW(Table::open(datos.filePath("Fotos/FOTOS"), options),
                 tav::core::NotAPlainFolderError);
    EXPECT_NO_THROW(s.action(*t));
    t.reset();

    EXPECT_EQ(contentsOf(fuera), outsideBefore);
    EXPECT_TRUE(s.done(movida));
    EXPECT_TRUE(movida.entryList({"*.tmp", "*.swap"}, QDir::Files).isEmpty());
  }
}
