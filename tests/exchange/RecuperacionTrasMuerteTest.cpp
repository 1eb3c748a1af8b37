// A restore of the demonstration year killed at a random moment (extracting, checking, swapping
// or cleaning up) is put right by what the next start runs before the login: the year then
// opens as it was or as the archive has it, every table and every row, the users table with
// its users; never some of each, never empty.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <csignal>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "EscuelaDemo.h"
#include "common/ContextoPrincipal.h"
#include "dbf/Table.h"
#include "exchange/CopiaSeguridad.h"

namespace {

using tav::common::ContextoPrincipal;

// Rounds the default run makes; TAV_LONG_TESTS asks for many more.
int vueltasPedidas() { return qEnvironmentVariableIsSet("TAV_LONG_TESTS") ? 60 : 12; }

std::map<std::string, QByteArray> contenido(const QString& carpeta) {
  std::map<std::string, QByteArray> m;
  for (const QFileInfo& f : QDir(carpeta).entryInfoList(QDir::Files | QDir::Hidden)) {
    QFile fichero(f.filePath());
    if (fichero.open(QIODevice::ReadOnly))
      m[f.fileName().toStdString()] = QCryptographicHash::hash(fichero.readAll(), QCryptographicHash::Sha1);
  }
  return m;
}

// The users of the ACCESOS table of `carpeta`, every table of it read whole on the way.
QStringList usuariosTrasLeerTodo(const QString& carpeta) {
  QStringList usuarios;
  for (const QFileInfo& f : QDir(carpeta).entryInfoList({"*.DBF", "*.dbf"}, QDir::Files)) {
    SCOPED_TRACE(f.fileName().toStdString());
    try {
      auto t = tav::dbf::Table::open(f.filePath(), {tav::dbf::OpenMode::ReadOnly});
      const bool accesos = f.baseName().toUpper() == QLatin1String("ACCESOS");
      for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
        const auto fila = t->read(n);
        if (accesos && !fila.isDeleted()) usuarios << fila.value("NOMBRE").toString().trimmed();
      }
    } catch (const tav::core::UserError& e) {
      ADD_FAILURE() << e.what();
    }
  }
  return usuarios;
}

class RecuperacionTrasMuerte : public tavtest::EscuelaDemoTest {
 protected:
  // The installation the restores go into: the demo year copied, with one user more than the
  // archive has, so that the old year and the restored one tell apart.
  void SetUp() override {
    auto c = contexto();
    tav::exchange::CopiarDatos(*c, origen.path(), "C:", {}, QDate(2026, 3, 2));
    tavtest::copiarArbol(carpetaDatos(), QDir(modelo.path()).filePath("datos"));
    tavtest::copiarArbol(c->PathRegistro, QDir(modelo.path()).filePath("registro"));
    auto t = tav::dbf::Table::open(QDir(modelo.path()).filePath("datos/ACCESOS.DBF"));
    auto fila = t->blank();
    fila.setValue("NOMBRE", "ANTIGUO");
    t->append(fila);
  }

  // The installation put back as it was before the restore.
  void aLoViejo() {
    for (const QString& d : {datos(), registro(), datos() + ".RECUPERA", registro() + ".RECUPERA"})
      QDir(d).removeRecursively();
    QDir().mkpath(QFileInfo(datos()).path());
    QDir().mkpath(QFileInfo(registro()).path());
    tavtest::copiarArbol(QDir(modelo.path()).filePath("datos"), datos());
    tavtest::copiarArbol(QDir(modelo.path()).filePath("registro"), registro());
  }

  QString datos() const { return QDir(raizPropia.path()).filePath("c/TAV/C2026"); }
  QString registro() const { return QDir(raizPropia.path()).filePath("programa/Registro"); }

  // A context as the start-up makes one, holding nothing yet.
  std::unique_ptr<ContextoPrincipal> puesto() const {
    auto p = std::make_unique<ContextoPrincipal>(tav::core::InstallRoot(raizPropia.path()));
    p->PathPrograma = p->Raiz.programFolder() + QLatin1Char('/');
    p->PathDatos = datos();
    p->PathFotos = QDir(datos()).filePath("Fotos");
    p->PathRegistro = registro();
    tav::exchange::registrarTrabajos(p->Formularios);
    return p;
  }

  // Forks a workstation that restores the archive; `aviso` gets the microseconds from its start
  // to the first step of its first swap.
  pid_t restaurar(int aviso = -1) const {
    const pid_t hijo = ::fork();
    if (hijo != 0) return hijo;
    int estado = 3;
    try {
      auto p = puesto();
      tav::exchange::PreguntasRecuperacion si;
      si.sustituir = [](const QString&) { return true; };
      si.otraCarpeta = [](const QString&) { return true; };
      si.accesos = [](const QString&) { return true; };
      si.registro = [] { return true; };
      QElapsedTimer reloj;
      reloj.start();
      tav::exchange::Recuperar(*p, origen.path(), false, {}, si, {}, [&](int paso) {
        if (paso == 0 && aviso >= 0) {
          const qint64 us = reloj.nsecsElapsed() / 1000;
          (void)!::write(aviso, &us, sizeof us);
        }
      });
      estado = 0;
    } catch (...) {
    }
    ::_exit(estado);
  }

  QTemporaryDir origen, modelo, raizPropia;
};

TEST_F(RecuperacionTrasMuerte, KilledAnywhereTheNextStartOpensTheOldYearOrTheRestoredOne) {
  aLoViejo();
  const auto viejo = contenido(datos());
  const auto viejoRegistro = contenido(registro());
  const QStringList usuariosViejos = usuariosTrasLeerTodo(datos());
  ASSERT_TRUE(usuariosViejos.contains("ANTIGUO"));

  // One whole run: how long it takes, where its swap begins, and what it leaves.
  int tubo[2];
  ASSERT_EQ(::pipe(tubo), 0);
  QElapsedTimer reloj;
  reloj.start();
  const pid_t entero = restaurar(tubo[1]);
  int estado = -1;
  ::waitpid(entero, &estado, 0);
  const qint64 totalUs = reloj.nsecsElapsed() / 1000;
  qint64 swapUs = 0;
  ASSERT_EQ(::read(tubo[0], &swapUs, sizeof swapUs), ssize_t(sizeof swapUs));
  ::close(tubo[0]);
  ::close(tubo[1]);
  ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  const auto nuevo = contenido(datos());
  const auto nuevoRegistro = contenido(registro());
  const QStringList usuariosNuevos = usuariosTrasLeerTodo(datos());
  ASSERT_NE(nuevo, viejo);
  ASSERT_FALSE(usuariosNuevos.isEmpty());
  ASSERT_FALSE(usuariosNuevos.contains("ANTIGUO"));

  // Half the kills anywhere in the run, half inside the swap and its clean-up (a small part of
  // the run: the extraction and the check of every table take the most of it).
  std::mt19937 azar(20260302);
  int viejos = 0, nuevos = 0;
  for (int vuelta = 0; vuelta < vueltasPedidas(); ++vuelta) {
    aLoViejo();
    const qint64 desde = vuelta % 2 ? swapUs : 0;
    const qint64 espera = std::uniform_int_distribution<qint64>(desde, totalUs)(azar);
    SCOPED_TRACE(testing::Message() << "vuelta " << vuelta << ", muerte a los " << espera << " us");
    const pid_t hijo = restaurar();
    std::this_thread::sleep_for(std::chrono::microseconds(espera));
    ::kill(hijo, SIGKILL);
    ::waitpid(hijo, &estado, 0);

    // The next start, before the login, holding the year alone.
    auto p = puesto();
    {
      const auto ano = p->TomarAnoEnExclusiva();
      ASSERT_TRUE(ano);
      for (const auto& preparar : p->Formularios.preparacionesAno()) preparar(*p);
    }
    const auto ahora = contenido(datos());
    EXPECT_TRUE(ahora == viejo || ahora == nuevo) << "the data folder is a mix";
    const auto registroAhora = contenido(registro());
    EXPECT_TRUE(registroAhora == viejoRegistro || registroAhora == nuevoRegistro);
    const QStringList usuarios = usuariosTrasLeerTodo(datos());
    EXPECT_EQ(usuarios, ahora == viejo ? usuariosViejos : usuariosNuevos);
    EXPECT_FALSE(QFileInfo::exists(datos() + ".RECUPERA"));
    EXPECT_FALSE(QFileInfo::exists(registro() + ".RECUPERA"));
    (ahora == viejo ? viejos : nuevos)++;
  }
  std::printf("restore of %.0f ms, swap from %.0f ms: %d rounds left the old year, %d the restored one\n",
              totalUs / 1000.0, swapUs / 1000.0, viejos, nuevos);
}

}  // namespace
