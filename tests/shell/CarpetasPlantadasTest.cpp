// A folder of the year replaced by a link to a folder outside the installation (the photographs,
// the pending work): the start says which folder is in the way, opens the year all the same,
// and makes, writes or changes nothing where the link points.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ClaveTestSupport.h"
#include "EscuelaDemo.h"
#include "core/PlainFolder.h"
#include "data/Rows.h"
#include "shell/TPrincipal.h"
#include "ui/MessageBox.h"

using namespace tav::shell;

namespace {

// A folder's mode and the time its entries last changed: a name made in it, even one removed
// again (a lock file), changes that time.
QString huella(const QString& ruta) {
  struct stat st {};
  if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0) return {};
  return QStringLiteral("%1 %2.%3")
      .arg(st.st_mode, 0, 8)
      .arg(st.st_mtim.tv_sec)
      .arg(st.st_mtim.tv_nsec);
}

TEST(CarpetasPlantadas, TheStartSaysWhichFolderIsInTheWayAndOpensTheYear) {
  const struct {
    const char* carpeta;
    const char* dicho;  // what the user is told besides the folder's name
  } casos[] = {{"Fotos", "no se pueden usar las fotos"}, {"PENDIENTE", "ningún trabajo pendiente"}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.carpeta);
    uitest::ensureApplication();
    tav::ui::MessageSink sink;
    QTemporaryDir vacia, fuera;
    ASSERT_TRUE(QFile::setPermissions(fuera.path(), QFileDevice::Permissions(0x7777)));
    const QString antes = huella(fuera.path());
    const tav::core::InstallRoot raiz(vacia.path());
    const auto demo = tavtest::instalarDemo(raiz);
    const QString enMedio = QDir(demo.carpetaDatos).filePath(caso.carpeta);
    QDir(enMedio).removeRecursively();
    ASSERT_TRUE(QFile::link(fuera.path(), enMedio));

    TPrincipal w{raiz};
    const auto& usuario = demo.usuarios.at(0);
    clavetest::Usuario entrada({clavetest::entra(usuario.nombre, usuario.clave)});
    ASSERT_TRUE(w.FormCreate(1024));
    EXPECT_EQ(w.Usuario, usuario.nombre);
    QStringList dichos;
    for (const auto& m : sink.messages) dichos << m.text;
    const QString nombre = QStringLiteral("No se usa la carpeta %1:").arg(raiz.shownPath(enMedio));
    EXPECT_EQ(dichos.filter(nombre).filter(caso.dicho).size(), 1)
        << dichos.join(" | ").toStdString();
    EXPECT_TRUE(QDir(fuera.path()).isEmpty());
    EXPECT_EQ(huella(fuera.path()), antes);
    // The photographs stay unavailable while the link is there.
    if (QString(caso.carpeta) == "Fotos") {
      EXPECT_THROW(tav::data::openTable(w.Bases, tav::data::kTavFotos, "FOTOS"),
                   tav::core::NotAPlainFolderError);
    }
  }
}

}  // namespace
