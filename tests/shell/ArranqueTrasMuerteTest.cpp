// A job killed at any moment (an index rebuild, a pack, a structure upgrade) never keeps the
// next start from reaching the login: the start finishes or undoes what the job left and
// re-indexes what the login needs before it opens it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <random>

#include "ClaveTestSupport.h"
#include "DemoInstalacion.h"
#include "Instalacion.h"
#include "common/ContextoPrincipal.h"
#include "common/Reconstruccion.h"
#include "common/TableSchema.h"
#include "dbf/Table.h"
#include "shell/Clave.h"
#include "shell/Estructuras.h"
#include "shell/Indices.h"
#include "shell/TPrincipal.h"
#include "ui/MessageBox.h"

using namespace tav::common;
using namespace tav::shell;
using tav::core::InstallRoot;
using tav::dbf::OpenMode;
using tav::dbf::Table;

namespace {

// The folders of an installation as the start-up finds them.
struct Carpetas {
  explicit Carpetas(const QString& raiz) : p(InstallRoot(raiz)) {
    p.PathPrograma = p.Raiz.programFolder() + QLatin1Char('/');
    p.PathTerminal = p.Raiz.hostPath(tav::demo::kRutaTerminal);
    p.PathDatos = p.Raiz.hostPath(tav::demo::kRutaDatos);
    p.PathFotos = p.PathDatos + QStringLiteral("/Fotos");
    p.PathRegistro = p.PathPrograma + QStringLiteral("Registro");
  }
  QString datos(const char* tabla) const {
    return QDir(p.PathDatos).filePath(QLatin1String(tabla) + QStringLiteral(".DBF"));
  }
  QString terminal(const char* tabla) const {
    return QDir(p.PathTerminal).filePath(QLatin1String(tabla) + QStringLiteral(".DBF"));
  }
  QStringList arranque() const {
    return {terminal("CONFIGUR"), datos("ACCESOS"), datos("PROFASIG")};
  }
  ContextoPrincipal p;
};

QVector<tav::dbf::TagDef> tagsDe(const QString& ruta) {
  const QString nombre = QFileInfo(ruta).completeBaseName();
  for (const TIndexList& e : LoadIndexes())
    if (e.tabla.compare(nombre, Qt::CaseInsensitive) == 0) return e.tags;
  return {};
}

// The demonstration installation, once, and a copy of it made older: subject names 40 wide,
// evaluation dates without their flags, and the users' table without its hash field, every
// password in the scrambled form older versions kept.
class ArranqueTrasMuerte : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    uitest::ensureApplication();
    tav::ui::MessageSink sink;
    modelo_ = new QTemporaryDir;
    antiguo_ = new QTemporaryDir;
    tav::demo::OpcionesDemo opciones;
    opciones.programa = QStringLiteral(TAV_BINARY_DIR "/programa");
    const auto demo = tav::demo::InstalarDemo(InstallRoot(modelo_->path()), opciones);
    usuario_ = new tav::demo::UsuarioDemo(demo.usuarios.at(0));

    tavtest::copiarCarpeta(modelo_->path(), antiguo_->path());
    const Carpetas c(antiguo_->path());
    auto sinCampo = [](const QString& ruta, const QString& campo, int ancho,
                       const AjusteFila& ajuste) {
      QVector<tav::dbf::FieldDef> campos = Table::open(ruta, {OpenMode::ReadOnly})->fields();
      for (int i = campos.size() - 1; i >= 0; --i) {
        if (campos[i].name.compare(campo, Qt::CaseInsensitive) != 0) continue;
        if (ancho > 0)
          campos[i].length = ancho;
        else
          campos.remove(i);
      }
      ReconstruyeTabla(ruta, campos, ajuste);
    };
    sinCampo(c.datos("ASIGNOM"), QStringLiteral("ASIGNATURA"), 40, {});
    sinCampo(c.datos("EVALDATE"), QStringLiteral("ABRENOTA"), 0, {});
    sinCampo(c.datos("EVALDATE"), QStringLiteral("ABRERECUP"), 0, {});
    QHash<QString, QString> claves;
    for (const auto& u : demo.usuarios) claves[u.nombre] = u.clave;
    sinCampo(c.datos("ACCESOS"), QStringLiteral("CLAVEHASH"), 0,
             [&](const tav::dbf::Record& antigua, tav::dbf::Record& nueva) {
               const QString nombre = antigua.value("NOMBRE").toString().trimmed();
               nueva.setValue("CLAVE", CodificaClave(claves.value(nombre)));
             });
  }
  static void TearDownTestSuite() {
    delete modelo_;
    delete antiguo_;
    delete usuario_;
  }

  // Rounds of: a copy of `origen`, `trabajo` run in a child process killed at a random moment
  // (or left to finish), then a normal start on what it left, which must reach the login and
  // sign the user in. Returns how many children were killed.
  int rondas(const QString& origen, const std::function<void(Carpetas&)>& trabajo, int vueltas,
             std::uint32_t semilla) {
    // How long the job takes here: the kills fall anywhere inside it.
    qint64 duracion = 0;
    {
      QTemporaryDir copia;
      tavtest::copiarCarpeta(origen, copia.path());
      Carpetas c(copia.path());
      QElapsedTimer reloj;
      reloj.start();
      trabajo(c);
      duracion = std::max<qint64>(reloj.nsecsElapsed() / 1000, 2000);
    }
    std::mt19937 azar(semilla);
    int muertes = 0;
    for (int vuelta = 0; vuelta < vueltas; ++vuelta) {
      SCOPED_TRACE(vuelta);
      QTemporaryDir copia;
      tavtest::copiarCarpeta(origen, copia.path());
      Carpetas c(copia.path());
      const pid_t hijo = ::fork();
      if (hijo == 0) {
        try {
          trabajo(c);
        } catch (...) {
          ::_exit(3);
        }
        ::_exit(0);
      }
      ::usleep(useconds_t(std::uniform_int_distribution<qint64>(0, duracion)(azar)));
      ::kill(hijo, SIGKILL);
      int estado = 0;
      ::waitpid(hijo, &estado, 0);
      if (WIFSIGNALED(estado)) ++muertes;

      tav::ui::MessageSink sink;
      TPrincipal w{InstallRoot(copia.path())};
      clavetest::Usuario usuario({clavetest::entra(usuario_->nombre, usuario_->clave)});
      const bool arranca = w.FormCreate(1024);
      QStringList mensajes;
      for (const auto& m : sink.messages) mensajes << m.text;
      EXPECT_TRUE(arranca) << mensajes.join(" | ").toStdString();
      // The password, and the wait window of an upgrade the kill left to do; nothing else.
      QStringList vistos = usuario.vistos;
      vistos.removeAll(QStringLiteral("TWaitForm"));
      EXPECT_EQ(vistos, QStringList{"TClaveDialog"});
      EXPECT_EQ(w.Usuario, usuario_->nombre);
      for (const QString& ruta : c.arranque())
        EXPECT_TRUE(IndiceUtilizable(ruta, tagsDe(ruta))) << ruta.toStdString();
      if (HasFailure()) break;
    }
    return muertes;
  }

  static inline QTemporaryDir* modelo_ = nullptr;
  static inline QTemporaryDir* antiguo_ = nullptr;
  static inline tav::demo::UsuarioDemo* usuario_ = nullptr;
};

TEST_F(ArranqueTrasMuerte, AKilledIndexRebuildNeverStopsTheStart) {
  const int muertes = rondas(
      modelo_->path(),
      [](Carpetas& c) {
        for (int i = 0; i < 3; ++i)
          for (const QString& ruta : c.arranque()) ReconstruyeIndice(ruta, tagsDe(ruta));
      },
      10, 20261214);
  EXPECT_GE(muertes, 5);
}

TEST_F(ArranqueTrasMuerte, AKilledPackNeverStopsTheStart) {
  const int muertes = rondas(
      modelo_->path(),
      [](Carpetas& c) {
        for (int i = 0; i < 3; ++i)
          for (const QString& ruta : c.arranque()) Table::open(ruta, {OpenMode::Exclusive})->pack();
      },
      10, 20261215);
  EXPECT_GE(muertes, 5);
}

TEST_F(ArranqueTrasMuerte, AKilledUpgradeNeverStopsTheStart) {
  const int muertes = rondas(
      antiguo_->path(),
      [](Carpetas& c) {
        AsegurarCampoClaveHash(c.datos("ACCESOS"));
        ActualizaEstructuras(c.p);
      },
      10, 20261216);
  EXPECT_GE(muertes, 5);
}

}  // namespace
