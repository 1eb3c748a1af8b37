// The runtime folder set before the application starts: Qt takes it without a warning, and a link
// or a folder open to others is never used.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>

#include "core/RuntimeFolder.h"

namespace {

// The folder itself is examined, not what a link leads to, so a link in the folder's place cannot
// pass for a private folder. A path that cannot be examined gives 0, which matches none of the
// modes expected below.
mode_t modeOf(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

// Kept outside the fixture because Qt takes a plain function as message handler, which cannot
// carry a pointer to the test.
QStringList avisos;
void recogeAvisos(QtMsgType, const QMessageLogContext&, const QString& texto) { avisos << texto; }

// The variables as the case leaves them are put back afterwards.
class RuntimeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    antesTmp_ = qgetenv("TMPDIR");
    antesRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(tmp_.path()));
  }
  void TearDown() override {
    qputenv("TMPDIR", antesTmp_);
    // A null array means the variable was not set at all. Putting it back as an empty value would
    // leave it set, which is a different state.
    if (antesRuntime_.isNull())
      qunsetenv("XDG_RUNTIME_DIR");
    else
      qputenv("XDG_RUNTIME_DIR", antesRuntime_);
  }
  // The name carries the effective user id: for user 1000 it is runtime-1000 under the temporary
  // folder.
  QString propia() const { return tmp_.filePath(QStringLiteral("runtime-%1").arg(::geteuid())); }

  QTemporaryDir tmp_;
  QByteArray antesTmp_, antesRuntime_;
};

TEST_F(RuntimeFolder, QtTakesTheFolderWithoutAWordAndNothingOpenOrLinkedIsUsed) {
  // A second temporary folder, so that the link targets lie outside TMPDIR and the clearing of
  // runtime-* between cases does not reach them.
  QTemporaryDir otra;
  const QString abierta = otra.filePath("abierta");
  const QString buena = otra.filePath("buena");
  struct Caso {
    const char* nombre;
    QByteArray variable;                  // XDG_RUNTIME_DIR before; null: unset
    std::function<void()> prepara;        // what the temporary folder holds before
    std::function<bool(const QString&)> usada;  // the folder taken
  };
  // An initializer of {} leaves the variable null, hence unset, while "" is empty but not null,
  // hence set to nothing. Only paths are computed here; the folders come into being when prepara
  // runs.
  const Caso casos[] = {
      {"unset", {}, [] {}, [&](const QString& c) { return c == propia(); }},
      {"empty", "", [] {}, [&](const QString& c) { return c == propia(); }},
      {"ours but open to others",
       {},
       [&] { ASSERT_EQ(::mkdir(QFile::encodeName(propia()).constData(), 0755), 0); },
       [&](const QString& c) { return c == propia(); }},
      {"a link in its place",
       {},
       [&] {
         ASSERT_TRUE(QDir().mkpath(abierta));
         // The mode is set explicitly because the one mkpath gives depends on the umask of whoever
         // runs the test.
         ASSERT_EQ(::chmod(QFile::encodeName(abierta).constData(), 0755), 0);
         ASSERT_TRUE(QFile::link(abierta, propia()));
       },
       [&](const QString& c) {
         return c.startsWith(propia() + "-") && modeOf(abierta) == 0755;  // the target untouched
       }},
      {"set to a folder open to others",
       QFile::encodeName(abierta),
       [&] {
         ASSERT_TRUE(QDir().mkpath(abierta));
         ASSERT_EQ(::chmod(QFile::encodeName(abierta).constData(), 0755), 0);
       },
       [&](const QString& c) { return c == propia() && modeOf(abierta) == 0755; }},
      {"set to a good folder",
       QFile::encodeName(buena),
       [&] {
         ASSERT_TRUE(QDir().mkpath(buena));
         ASSERT_EQ(::chmod(QFile::encodeName(buena).constData(), 0700), 0);
       },
       [&](const QString& c) { return c == buena; }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    QFile::remove(propia());  // a link first, so that nothing is removed through it
    // The pattern also catches suffixed names such as runtime-1000-x, left by the link case.
    // System entries are listed so that a link whose target is gone is found too.
    for (const QString& f : QDir(tmp_.path()).entryList({"runtime-*"}, QDir::AllEntries | QDir::System))
      QDir(tmp_.filePath(f)).removeRecursively();
    QDir(abierta).removeRecursively();
    QDir(buena).removeRecursively();
    if (c.variable.isNull())
      qunsetenv("XDG_RUNTIME_DIR");
    else
      qputenv("XDG_RUNTIME_DIR", c.variable);
    c.prepara();

    const QString carpeta = tav::core::ensureRuntimeFolder();
    EXPECT_TRUE(c.usada(carpeta)) << carpeta.toStdString();
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), QFile::encodeName(carpeta));
    EXPECT_EQ(modeOf(carpeta), mode_t(0700));

    avisos.clear();
    // The handler is in place only around the call to Qt, which checks the folder's owner and mode
    // there and warns when they do not suit it. The earlier handler returns before the
    // expectations run.
    const QtMessageHandler antes = qInstallMessageHandler(recogeAvisos);
    const QString deQt = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    qInstallMessageHandler(antes);
    EXPECT_EQ(deQt, carpeta);
    EXPECT_EQ(avisos, QStringList{});
  }
}

}  // namespace
