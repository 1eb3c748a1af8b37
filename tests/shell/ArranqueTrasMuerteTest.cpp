// A job killed at any moment (an index rebuild, a pack, a structure upgrade) never keeps the
// next start from reaching the login: the start finishes or undoes what the job left and
// re-indexes what the login needs before it opens it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <map>
#include <random>

#include "BuildFolders.h"
#include "ClaveTestSupport.h"
#include "DemoInstalacion.h"
#include "EscuelaDemo.h"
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

// Rounds the default run makes per job; TAV_LONG_TESTS asks for many more.
int vueltasPedidas() { return qEnvironmentVariableIsSet("TAV_LONG_TESTS") ? 40 : 10; }

// A copy of an installation made once and put back as it was between rounds by copying again
// only the files a round changed (size or modification time), and removing the ones it made:
// copying the whole demonstration installation took seconds per round.
class CopiaTrabajo {
 public:
  explicit CopiaTrabajo(const QString& origen) : origen_(origen) {
    tavtest::copiarCarpeta(origen_, dir_.path());
    QDirIterator it(dir_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) anota(it.next());
  }
  QString path() const { return dir_.path(); }

  void restaura() {
    std::map<QString, Marca> vistos;
    QDirIterator it(dir_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString f = it.next();
      const auto m = marcas_.find(f);
      if (m == marcas_.end()) {
        QFile::remove(f);  // made by the round
      } else {
        vistos[f] = m->second;
        if (marca(f) != m->second) vuelveACopiar(f);
      }
    }
    for (const auto& [f, m] : marcas_)
      if (!vistos.count(f)) vuelveACopiar(f);  // removed or renamed away by the round
  }

 private:
  struct Marca {
    qint64 tamano = -1, sec = 0, nsec = 0;
    bool operator!=(const Marca& o) const {
      return tamano != o.tamano || sec != o.sec || nsec != o.nsec;
    }
  };
  static Marca marca(const QString& f) {
    struct stat st {};
    if (::stat(QFile::encodeName(f).constData(), &st) != 0) return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec)};
  }
  void anota(const QString& f) { marcas_[f] = marca(f); }
  void vuelveACopiar(const QString& f) {
    const QString desde = QDir(origen_).filePath(QDir(dir_.path()).relativeFilePath(f));
    QDir().mkpath(QFileInfo(f).path());
    QFile::remove(f);
    EXPECT_TRUE(QFile::copy(desde, f)) << f.toStdString();
    anota(f);
  }

  QString origen_;
  QTemporaryDir dir_;
  std::map<QString, Marca> marcas_;
};

QVector<tav::dbf::TagDef> tagsDe(const QString& ruta) {
  const QString nombre = QFileInfo(ruta).completeBaseName();
  for (const TIndexList& e : LoadIndexes())
    if (e.tabla.compare(nombre, Qt::CaseInsensitive) == 0) return e.tags;
  return {};
}

// The demonstration installation, once per test program; each test works on one copy of it,
// put back between rounds.
class ArranqueTrasMuerte : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    uitest::ensureApplication();
    tav::ui::MessageSink sink;
    modelo_ = new QTemporaryDir;
    tav::demo::OpcionesDemo opciones;
    opciones.programa = tavtest::binaryDir() + "/programa";
    // Copied from the test program's model: each test runs in a process of its own.
    const auto demo = tavtest::instalarDemo(InstallRoot(modelo_->path()), opciones);
    usuario_ = new tav::demo::UsuarioDemo(demo.usuarios.at(0));
    claves_ = new QHash<QString, QString>;
    for (const auto& u : demo.usuarios) (*claves_)[u.nombre] = u.clave;
  }
  static void TearDownTestSuite() {
    delete modelo_;
    delete usuario_;
    delete claves_;
  }

  // Makes the installation older: subject names 40 wide, evaluation dates without their flags,
  // and the users' table without its hash field, every password in the scrambled form older
  // versions kept.
  static void envejece(Carpetas& c) {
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
    sinCampo(c.datos("ACCESOS"), QStringLiteral("CLAVEHASH"), 0,
             [&](const tav::dbf::Record& antigua, tav::dbf::Record& nueva) {
               const QString nombre = antigua.value("NOMBRE").toString().trimmed();
               nueva.setValue("CLAVE", CodificaClave(claves_->value(nombre)));
             });
  }

  // Rounds of: the installation as the demonstration left it, made ready by `preparacion`,
  // `trabajo` run in a child process killed at a random moment (or left to finish), then a
  // normal start on what it left, which must reach the login and sign the user in. Returns how
  // many children were killed.
  int rondas(const std::function<void(Carpetas&)>& preparacion,
             const std::function<void(Carpetas&)>& trabajo, std::uint32_t semilla) {
    CopiaTrabajo copia(modelo_->path());
    Carpetas c(copia.path());
    // How long the job takes here: the kills fall anywhere inside it.
    qint64 duracion = 0;
    {
      if (preparacion) preparacion(c);
      QElapsedTimer reloj;
      reloj.start();
      trabajo(c);
      duracion = std::max<qint64>(reloj.nsecsElapsed() / 1000, 2000);
    }
    std::mt19937 azar(semilla);
    int muertes = 0;
    for (int vuelta = 0; vuelta < vueltasPedidas(); ++vuelta) {
      SCOPED_TRACE(vuelta);
      copia.restaura();
      if (preparacion) preparacion(c);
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
      // Nor is anything left of the files the job was replacing when it was killed.
      for (const QString& carpeta : {c.p.PathDatos, c.p.PathTerminal}) {
        QDirIterator quedan(carpeta, {QStringLiteral("*.tavtmp*")}, QDir::Files | QDir::Hidden,
                            QDirIterator::Subdirectories);
        EXPECT_FALSE(quedan.hasNext()) << (quedan.hasNext() ? quedan.next().toStdString() : "");
      }
      if (HasFailure()) break;
    }
    std::printf("[ kill    ] %d of %d jobs killed\n", muertes, vueltasPedidas());
    return muertes;
  }

  static inline QTemporaryDir* modelo_ = nullptr;
  static inline tav::demo::UsuarioDemo* usuario_ = nullptr;
  static inline QHash<QString, QString>* claves_ = nullptr;
};

TEST_F(ArranqueTrasMuerte, AKilledIndexRebuildNeverStopsTheStart) {
  const int muertes = rondas(
      {},
      [](Carpetas& c) {
        for (int i = 0; i < 3; ++i)
          for (const QString& ruta : c.arranque()) ReconstruyeIndice(ruta, tagsDe(ruta));
      },
      20261214);
  EXPECT_GE(muertes, vueltasPedidas() / 2);
}

TEST_F(ArranqueTrasMuerte, AKilledPackNeverStopsTheStart) {
  const int muertes = rondas(
      {},
      [](Carpetas& c) {
        for (int i = 0; i < 3; ++i)
          for (const QString& ruta : c.arranque()) Table::open(ruta, {OpenMode::Exclusive})->pack();
      },
      20261215);
  EXPECT_GE(muertes, vueltasPedidas() / 2);
}

TEST_F(ArranqueTrasMuerte, AKilledUpgradeNeverStopsTheStart) {
  const int muertes = rondas(
      envejece,
      [](Carpetas& c) {
        AsegurarCampoClaveHash(c.datos("ACCESOS"));
        ActualizaEstructuras(c.p);
      },
      20261216);
  EXPECT_GE(muertes, vueltasPedidas() / 2);
}

}  // namespace
