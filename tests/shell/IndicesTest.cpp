// The index repair: every index rebuilt from the catalogue, every table packed, a table in use
// stopping the run, and its form.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "Instalacion.h"
#include "common/TWaitForm.h"
#include "dbf/Cursor.h"
#include "dbf/Errors.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"
#include "shell/Indices.h"
#include "shell/TIndexarForm.h"
#include "ui/MessageBox.h"

using namespace tav::common;
using namespace tav::shell;

using tav::dbf::OpenMode;
using tav::dbf::Table;

namespace {

// An installation whose folders (data, photographs, workstation, register, program) hold every
// table of the generated templates.
class IndexRebuild : public tavtest::Instalacion {
 protected:
  // Copies the tables from the built templates, each into the folder of its kind, so the tests
  // work on full-size sets of files they may damage or delete. A copy that fails ends the setup
  // with a fatal failure.
  void SetUp() override {
    static const QVector<TableSchema> tables = loadTableSchemas();
    // The paths are given by position, so their order must follow the fields of TableFolders; two
    // swapped paths would compile and put tables in the wrong folder.
    folders_ = {p.PathDatos, p.PathTerminal, p.PathPrograma, p.PathFotos, p.PathRegistro};
    const QString templates = tavtest::kProgramaConstruido + QStringLiteral("/dbrefer");
    for (const TableSchema& t : tables) {
      const QString sub = templateSubfolder(t.folder);
      // A folder kind without a subfolder has its templates directly in dbrefer.
      const QString from = templates + (sub.isEmpty() ? QString() : '/' + sub) + '/' + t.name;
      const QString to = folders_.path(t.folder);
      // Not each table has all three files: one without tags has no .MDX and one without memo
      // fields no .DBT, so a missing template is passed over.
      for (const char* ext : {".DBF", ".MDX", ".DBT"})
        if (QFile::exists(from + ext)) {
          ASSERT_TRUE(QFile::copy(from + ext, to + '/' + t.name + ext));
        }
    }
  }

  QString file(FolderKind kind, const QString& name, const char* ext) const {
    return folders_.path(kind) + '/' + name + ext;
  }
  // Appends `live` rows, then `dead` rows marked deleted.
  void addRows(FolderKind kind, const QString& table, const char* field, int live, int dead) {
    auto t = Table::open(folders_.tablePath(kind, table), {OpenMode::Exclusive});
    // Values count from 1 through both groups: 3 live and 2 dead rows get "1" to "5", with "4" and
    // "5" marked deleted.
    for (int i = 0; i < live + dead; ++i) {
      tav::dbf::Record r = t->blank();
      r.setValue(field, QString::number(i + 1));
      t->append(r);
      // Marking comes after append(), since a row has its record number only once it is in the
      // table. The mark leaves the record in place until a pack.
      if (i >= live) t->setDeleted(r.recno(), true);
    }
  }
  // Deleted rows count until they are packed away, which is how the tests tell a packed table from
  // an untouched one.
  std::uint32_t records(FolderKind kind, const QString& table) const {
    return Table::open(folders_.tablePath(kind, table), {OpenMode::ReadOnly, true})->recordCount();
  }
  // Byte 28 of a dBASE header is the flag that says the table has a production .MDX. It is read
  // from the raw file because opening the table fails when the flag is set and the index is
  // missing.
  static char byte28(const QString& dbf) {
    QFile f(dbf);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return f.readAll().at(28);
  }
  // An empty result means the index agrees with the records, and "no index" that the table opened
  // without one. A damaged or missing index file shows up as an exception from here, not as a
  // returned text.
  static QString checkIndex(const QString& dbf) {
    auto t = Table::open(dbf, {OpenMode::ReadOnly});
    if (!t->index()) return QStringLiteral("no index");
    return t->index()->check(t->recordCount(),
                             [&t](std::uint32_t recno) { return t->read(recno).raw(); });
  }
  // The program folder is left out, so a test that wants its index gone removes it itself. A
  // failed assertion leaves this helper, not the test that called it.
  void removeEveryIndexFile() {
    for (const QString& dir :
         {folders_.data, folders_.photos, folders_.workstation, folders_.registro})
      for (const QString& mdx : QDir(dir).entryList({"*.MDX"}, QDir::Files))
        ASSERT_TRUE(QFile::remove(dir + '/' + mdx));
  }

  TableFolders folders_;
};

}  // namespace

TEST_F(IndexRebuild, IndexFilesDeletedByHandComeBackAndPackDropsDeletedRows) {
  addRows(FolderKind::Data, "ALUMNOS", "EXPED", 3, 2);
  addRows(FolderKind::Data, "CENTRO", "NOMBRE", 1, 1);  // untagged: packed from the second list
  addRows(FolderKind::Photos, "FOTOS", "EXPED", 2, 1);
  addRows(FolderKind::Workstation, "CONFIGUR", "ANO_CENTRO", 1, 1);
  addRows(FolderKind::Register, "ENTRADAS", "NUMERO", 1, 1);
  removeEveryIndexFile();
  // Removed so that its absence after the repair shows that the program folder was passed over.
  ASSERT_TRUE(QFile::remove(folders_.program + "/CENTROS.MDX"));
  ASSERT_EQ(byte28(folders_.tablePath(FolderKind::Data, "ALUMNOS")), 1);  // still claims an index
  // Deleting the .MDX does not clear the flag in the .DBF, so a plain open refuses the table. The
  // rebuild has to get past this state to be of use.
  EXPECT_THROW(Table::open(folders_.tablePath(FolderKind::Data, "ALUMNOS")), tav::dbf::DbfError);

  struct Fase {
    QString texto;
    int minimo, maximo;
  };
  QVector<Fase> fases;
  QVector<QPair<QString, int>> pasos;
  // One object serves both runs, so the steps of the rebuild and of the pack end up in the same
  // list; rebuildSteps marks where the second run begins.
  AvanceIndexado avance;
  avance.fase = [&](const QString& t, int mn, int mx) { fases.append({t, mn, mx}); };
  avance.paso = [&](const QString& t, int p) { pasos.append({t, p}); };
  IndexFiles(folders_, avance);
  const int rebuildSteps = int(pasos.size());
  PackFiles2(folders_, avance);
  // A table that could not be packed would have left an error message here.
  EXPECT_TRUE(sink->messages.isEmpty());

  // The files are compared with the catalogue itself: the header flag set, the same tags in the
  // same order, and each index in agreement with its records.
  for (const TIndexList& e : LoadIndexes()) {
    const QString dbf = folders_.tablePath(e.carpeta, e.tabla);
    SCOPED_TRACE(dbf.toStdString());
    EXPECT_EQ(byte28(dbf), 1);
    auto t = Table::open(dbf, {OpenMode::ReadOnly});
    QStringList names;
    for (const auto& tag : e.tags) names << tag.name;
    EXPECT_EQ(t->tagNames(), names);
    EXPECT_EQ(checkIndex(dbf), QString());
  }
  // Tagged tables outside the catalogue are rebuilt as well.
  for (const char* name : {"ALUEXPED_HA", "DESPACHO", "HOR_DESP", "PROVIN", "VIASTIPO2"}) {
    EXPECT_EQ(checkIndex(folders_.tablePath(FolderKind::Data, name)), QString()) << name;
  }
  // A search by key shows that the rebuilt index can be used and not just that it passes the
  // check. The row for SEVILLA comes from the template, as this test adds none to PROVIN.
  auto provin = Table::open(folders_.tablePath(FolderKind::Data, "PROVIN"), {OpenMode::ReadOnly});
  tav::dbf::Cursor byName(*provin, "PROVINCIA");
  EXPECT_TRUE(byName.findKey("SEVILLA"));
  // Each in its own folder, nowhere else.
  EXPECT_TRUE(QFile::exists(file(FolderKind::Workstation, "CONFIGUR", ".MDX")));
  EXPECT_FALSE(QFile::exists(file(FolderKind::Data, "CONFIGUR", ".MDX")));
  EXPECT_TRUE(QFile::exists(file(FolderKind::Photos, "FOTOS", ".MDX")));
  EXPECT_FALSE(QFile::exists(file(FolderKind::Data, "FOTOS", ".MDX")));
  EXPECT_TRUE(QFile::exists(file(FolderKind::Register, "ENTRADAS", ".MDX")));
  // Program-folder tables ship with the program and are never re-indexed.
  EXPECT_FALSE(QFile::exists(folders_.program + "/CENTROS.MDX"));

  // Live rows only: ALUMNOS goes from 5 records to 3, FOTOS from 3 to 2 and the other three from 2
  // to 1.
  EXPECT_EQ(records(FolderKind::Data, "ALUMNOS"), 3u);
  EXPECT_EQ(records(FolderKind::Data, "CENTRO"), 1u);
  EXPECT_EQ(records(FolderKind::Photos, "FOTOS"), 2u);
  EXPECT_EQ(records(FolderKind::Workstation, "CONFIGUR"), 1u);
  EXPECT_EQ(records(FolderKind::Register, "ENTRADAS"), 1u);

  // What the progress panel shows.
  ASSERT_EQ(fases.size(), 2);
  EXPECT_EQ(fases[0].texto, "Reconstruyendo los ficheros de índice");
  EXPECT_EQ(fases[0].minimo, 1);
  EXPECT_GE(fases[0].maximo, 85);
  EXPECT_EQ(fases[1].texto, "Empaquetando las Bases de Datos          ");
  EXPECT_EQ(fases[1].maximo, 92);
  // Step texts are compared with their trailing blanks, 20 after the table and tag, so trimming or
  // padding them differently breaks these checks.
  EXPECT_TRUE(pasos.contains(qMakePair(QString("MESCOLAR->MUMERO") + QString(20, ' '), 51)));
  EXPECT_TRUE(pasos.contains(qMakePair(QString("CONFIGUR->ANO_CENTRO") + QString(20, ' '), 86)));
  const auto packed = pasos.mid(rebuildSteps);
  // The pack makes 92 steps, 85 from the catalogue and 7 from the untagged list. The second list
  // starts again at position 85, so packed[84] and packed[85] both report 85 and the last step
  // reports 91. Its texts carry 30 blanks instead of 20.
  ASSERT_EQ(packed.size(), 92);
  EXPECT_EQ(packed[0], qMakePair(QString("ACCESOS.DBF") + QString(20, ' '), 1));
  EXPECT_EQ(packed[84], qMakePair(QString("CONFIGUR.DBF") + QString(20, ' '), 85));
  EXPECT_EQ(packed[85], qMakePair(QString("CENTRO.DBF") + QString(30, ' '), 85));
  EXPECT_EQ(packed[91], qMakePair(QString("REM_DAT.DBF") + QString(30, ' '), 91));
}

TEST_F(IndexRebuild, ADamagedIndexIsRepaired) {
  addRows(FolderKind::Data, "ALUMNOS", "EXPED", 4, 0);
  {
    QFile mdx(file(FolderKind::Data, "ALUMNOS", ".MDX"));
    ASSERT_TRUE(mdx.open(QIODevice::ReadWrite));
    mdx.seek(0);
    // Overwriting the start of the file destroys its header while the file stays in place, a
    // different case from a missing index: the rebuild must replace it without reading it.
    mdx.write(QByteArray(2048, '\x5A'));
  }
  EXPECT_THROW(checkIndex(folders_.tablePath(FolderKind::Data, "ALUMNOS")), tav::dbf::DbfError);
  IndexFiles(folders_);
  EXPECT_EQ(checkIndex(folders_.tablePath(FolderKind::Data, "ALUMNOS")), QString());
  auto t = Table::open(folders_.tablePath(FolderKind::Data, "ALUMNOS"), {OpenMode::ReadOnly});
  tav::dbf::Cursor byExped(*t, "EXPED");
  EXPECT_TRUE(byExped.findKey("3"));
}

TEST_F(IndexRebuild, AFailedPackIsReportedAndTheRunGoesOn) {
  addRows(FolderKind::Data, "CENTRO", "NOMBRE", 1, 1);
  addRows(FolderKind::Data, "BECAS", "TIPO", 1, 1);
  // Where the pack of CENTRO would write its new file there is a folder: that pack fails.
  ASSERT_TRUE(QDir().mkpath(folders_.tablePath(FolderKind::Data, "CENTRO") + ".tmp"));
  PackFiles2(folders_);
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_TRUE(sink->messages[0].text.startsWith("Error en compresión de "))
      << sink->messages[0].text.toStdString();
  EXPECT_TRUE(sink->messages[0].text.contains("CENTRO"));
  EXPECT_TRUE(sink->messages[0].text.endsWith("."));
  EXPECT_EQ(sink->messages[0].icon, tav::ui::Icon::Error);
  EXPECT_EQ(sink->messages[0].buttons, tav::ui::Buttons(tav::ui::Button::Ok));
  // Still two records: a pack that fails leaves the table as it was, deleted row included.
  EXPECT_EQ(records(FolderKind::Data, "CENTRO"), 2u);
  EXPECT_EQ(records(FolderKind::Data, "BECAS"), 1u);  // after CENTRO: packed all the same
}

TEST_F(IndexRebuild, ATableInUseStopsTheRunBeforeAnyIndexIsTouched) {
  addRows(FolderKind::Data, "ACCESOS", "CLAVE", 1, 1);  // no. 1, before the table in use
  addRows(FolderKind::Data, "ALUMNOS", "EXPED", 2, 0);  // no. 4, held open elsewhere
  // With these two indexes gone, a run that rebuilt either table would bring its file back, so
  // their absence at the end shows that nothing was done on either side of ALUMNOS.
  ASSERT_TRUE(QFile::remove(file(FolderKind::Data, "ACCESOS", ".MDX")));
  ASSERT_TRUE(QFile::remove(file(FolderKind::Data, "ALUMNOT", ".MDX")));  // no. 5, after it
  // The bytes are kept to compare them afterwards; a rebuilt index could be valid and still
  // differ.
  const QByteArray alumnosIndex = [&] {
    QFile f(file(FolderKind::Data, "ALUMNOS", ".MDX"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();

  // Another workstation: a child process holds ALUMNOS open, shared, until told to go.
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const QString alumnos = folders_.tablePath(FolderKind::Data, "ALUMNOS");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    ::close(go[1]);
    char c = 'x';
    // The child leaves through _exit() on both paths, so it does not go on with the test run or
    // the exit handlers it inherited. If the open fails it exits with 1 without writing, and the
    // parent's read returns 0 instead of waiting for ever.
    try {
      auto t = Table::open(alumnos, {OpenMode::Shared});
      (void)!::write(ready[1], &c, 1);
      (void)!::read(go[0], &c, 1);
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(go[0]);
  char c;
  // Waits until the child really holds the table; starting the form earlier would make the outcome
  // depend on timing.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);

  TIndexarForm form(p, folders_);
  form.show();
  // Called directly, with no event loop, so the run is over when it returns. Only then is `go`
  // closed, which ends the child's read and lets ALUMNOS go.
  form.BotonOKClick();
  ::close(go[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  // Exit status 0 confirms that the child had the table open; otherwise the refusal would prove
  // nothing.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_EQ(sink->messages[0].text, "La tabla «ALUMNOS» está en uso por otro usuario");
  EXPECT_EQ(sink->messages[0].icon, tav::ui::Icon::Error);
  EXPECT_FALSE(form.isVisible());  // the form closes all the same

  QFile kept(file(FolderKind::Data, "ALUMNOS", ".MDX"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), alumnosIndex);
  EXPECT_EQ(byte28(alumnos), 1);
  // Can be opened again because the child has been waited for.
  EXPECT_EQ(checkIndex(alumnos), QString());
  // Nothing was touched, before it or after it.
  EXPECT_FALSE(QFile::exists(file(FolderKind::Data, "ACCESOS", ".MDX")));
  EXPECT_FALSE(QFile::exists(file(FolderKind::Data, "ALUMNOT", ".MDX")));
  EXPECT_EQ(records(FolderKind::Data, "ACCESOS"), 2u);                     // not packed
}

TEST_F(IndexRebuild, TheFormRunsTheRepairInTheWaitWindowAndSaysWhatItDid) {
  addRows(FolderKind::Data, "ALUMNOS", "EXPED", 5, 2);
  TWaitForm espera;
  // The context keeps a plain pointer to this local window and outlives it, so it is set back to
  // null before the test ends.
  p.WaitForm = &espera;
  auto* form = new TIndexarForm(p, folders_);
  EXPECT_EQ(form->windowTitle(), "Reconstruir índices y empaquetar bases");
  EXPECT_EQ(
      form->Explicacion->text(),
      "Pulse el botón OK para iniciar la reconstrucción de los ficheros de índice y empaquetar las "
      "bases de "
      "datos, o pulse el botón CANCELAR para abortar el proceso y volver a la Ventana Principal.");
  EXPECT_EQ(form->BotonOK->text(), "OK");
  EXPECT_EQ(form->BotonCancelar->text(), "Cancelar");
  form->show();
  ASSERT_TRUE(uitest::waitFor([&] { return form->isVisible(); }));
  uitest::saveScreenshot(form, "TIndexarForm");

  // What the wait window shows while the repair runs, looked at between its steps.
  QStringList fases;
  int mayorPosicion = 0;
  bool modal = true, vista = false;
  QTimer mirar;
  // Runs whenever the repair lets events through. Using the form as context ends the connection
  // when the form is deleted.
  QObject::connect(&mirar, &QTimer::timeout, form, [&] {
    if (!espera.isVisible()) return;
    // Once false it stays false, so a single look at which the wait window was not the active
    // modal one fails the test.
    modal = modal && QApplication::activeModalWidget() == &espera;
    const QString fase = espera.findChild<QLabel*>()->text();
    if (!fases.contains(fase)) fases << fase;
    mayorPosicion = std::max(mayorPosicion, espera.BarraProgreso->value());
    // One picture is enough, taken once the bar has passed 40 so that it shows progress. If saving
    // gives no path, the next look tries again.
    if (!vista && mayorPosicion > 40)
      vista = !uitest::saveScreenshot(&espera, "TIndexarForm-espera").isEmpty();
  });
  mirar.start(1);
  // exec() blocks, so the click is queued beforehand and is delivered once its event loop is
  // running.
  QTimer::singleShot(0, form->BotonOK, &QPushButton::click);
  const int result = form->exec();
  mirar.stop();
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_TRUE(modal);
  EXPECT_TRUE(vista);
  EXPECT_TRUE(fases.contains("Reconstruyendo los índices...")) << fases.join('|').toStdString();
  EXPECT_TRUE(fases.contains("Empaquetando las tablas...")) << fases.join('|').toStdString();
  EXPECT_FALSE(espera.isVisible());
  EXPECT_EQ(records(FolderKind::Data, "ALUMNOS"), 5u);

  // The end says what was done: every table of the installation rebuilt, the catalogue and the
  // seven untagged tables packed.
  const QVector<TableSchema> tablas = loadTableSchemas();
  // The rebuilt tables are those of the catalogue plus the tagged ones outside it, except in the
  // program folder. Those extra ones are not packed, so the second figure is the catalogue plus
  // the seven untagged tables.
  int reindexadas = int(LoadIndexes(tablas).size());
  for (const TableSchema& t : tablas)
    if (t.catalogue == 0 && !t.def.tags.isEmpty() && t.folder != FolderKind::Program) ++reindexadas;
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_EQ(sink->messages[0].text, ResumenIndexado(reindexadas, int(LoadIndexes().size()) + 7));
  delete form;
  p.WaitForm = nullptr;

  // Cancel closes the form and touches nothing.
  TIndexarForm other(p, folders_);
  // A run started by mistake would recreate this index, so its absence shows that Cancel did
  // nothing.
  ASSERT_TRUE(QFile::remove(file(FolderKind::Data, "AREAS", ".MDX")));
  QTimer::singleShot(0, other.BotonCancelar, &QPushButton::click);
  EXPECT_EQ(other.exec(), QDialog::Rejected);
  EXPECT_FALSE(QFile::exists(file(FolderKind::Data, "AREAS", ".MDX")));
  // Still the one message from the completed run above.
  EXPECT_EQ(sink->messages.size(), 1);
}
