// A pupil's deletion killed while it deletes his rows is finished by the next start in one go:
// the kill may leave stale the index of the table it was writing (in the data folder or in the
// photographs folder), and the start rebuilds it before it finishes the deletion.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <csignal>
#include <limits>
#include <random>
#include <set>

#include "EscuelaDemo.h"
#include "common/RegistroFormularios.h"
#include "common/TrabajoPendiente.h"
#include "dbf/Table.h"
#include "pupils/ficha/AltaBajaAlumno.h"
#include "pupils/Pupils.h"
#include "shell/Estructuras.h"

using namespace tav::common;
using tav::dbf::OpenMode;
using tav::dbf::Table;

namespace {

// Landings inside the deletion the default run needs; TAV_LONG_TESTS asks for many more.
int aterrizajesPedidos() { return qEnvironmentVariableIsSet("TAV_LONG_TESTS") ? 100 : 20; }

// Watches the folder of the pending-work records: a record appears whole (linked or renamed into
// place) and goes by its removal.
class Registros {
 public:
  explicit Registros(const QString& datos) {
    const QString carpeta = QDir(datos).filePath(QStringLiteral("PENDIENTE"));
    QDir().mkpath(carpeta);
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ::inotify_add_watch(fd_, QFile::encodeName(carpeta).constData(), IN_CREATE | IN_MOVED_TO | IN_DELETE);
  }
  ~Registros() { ::close(fd_); }
  // Waits for a record to appear (aparece) or go; false when `hijo` ends first.
  bool espera(bool aparece, pid_t hijo) {
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 1) > 0) {
        alignas(inotify_event) char buf[4096];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        for (ssize_t i = 0; i < n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(buf + i);
          const bool pnd = e->len && QByteArray(e->name).endsWith(".PND");
          if (pnd && bool(e->mask & (IN_CREATE | IN_MOVED_TO)) == aparece) return true;
          i += ssize_t(sizeof(inotify_event) + e->len);
        }
      } else {
        siginfo_t info{};  // left to be reaped by the caller
        if (::waitid(P_PID, id_t(hijo), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid)
          return false;
      }
    }
  }
  void vacia() {
    char buf[4096];
    while (::read(fd_, buf, sizeof buf) > 0) {
    }
  }

 private:
  int fd_ = -1;
};

// The live rows of `exped` in the table at `ruta` (numbers compared as numbers).
int filasDe(const QString& ruta, const QString& exped) {
  auto t = Table::open(ruta, {OpenMode::ReadOnly});
  const int campo = t->fieldIndex(QStringLiteral("EXPED"));
  int n = 0;
  for (std::uint32_t r = 1; r <= t->recordCount(); ++r)
    if (!t->isDeleted(r) && tav::pupils::MismoExpediente(t->read(r).value(campo).toString(), exped))
      ++n;
  return n;
}

class BorradoTrasMuerte : public tavtest::EscuelaDemoTest {};

TEST_F(BorradoTrasMuerte, ADeletionKilledInsideItsWorkIsFinishedByTheNextStart) {
  auto p = contexto();
  tav::pupils::registrarFormularios(p->Formularios);
  const QString fotos = QDir(p->PathFotos).filePath(QStringLiteral("FOTOS"));
  const QString asignaturas = QDir(p->PathDatos).filePath(QStringLiteral("ALUMASG"));
  const QString alumnos = QDir(p->PathDatos).filePath(QStringLiteral("ALUMNOS"));

  // Pupils with a photograph first: their deletion writes both folders.
  QStringList candidatos;
  {
    std::set<QString> conFoto;
    for (const auto& f : tavtest::rowsOf(fotos + QStringLiteral(".DBF")))
      conFoto.insert(f.value("EXPED").toString().trimmed());
    QStringList resto;
    for (const auto& a : tavtest::rowsOf(alumnos + QStringLiteral(".DBF"))) {
      const QString e = a.value("EXPED").toString().trimmed();
      (conFoto.count(e) ? candidatos : resto) << e;
    }
    candidatos += resto;
  }
  ASSERT_GE(candidatos.size(), 2 * aterrizajesPedidos());  // one pupil a kill

  // The child deletes a pupil; the record of the work appears once every row is locked, and the
  // kill falls at a random moment after its appearance, inside the time it lives here.
  auto borra = [&](const QString& exped) {
    const pid_t hijo = ::fork();
    if (hijo == 0) {
      try {
        tav::pupils::BorraAlumno(*p, exped);
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    return hijo;
  };
  Registros registros(p->PathDatos);

  // How long the record lives here: the shortest of a few deletions, so that the kills fall
  // inside it whatever the pupil.
  qint64 ventanaUs = std::numeric_limits<qint64>::max();
  int siguiente = 0;
  for (int i = 0; i < 5; ++i) {
    registros.vacia();
    const pid_t hijo = borra(candidatos.at(siguiente++));
    if (registros.espera(true, hijo)) {
      QElapsedTimer reloj;
      reloj.start();
      if (registros.espera(false, hijo))
        ventanaUs = std::min(ventanaUs, reloj.nsecsElapsed() / 1000);
    }
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  }
  ASSERT_LT(ventanaUs, std::numeric_limits<qint64>::max());

  std::mt19937 azar(20261215);
  int aterrizajes = 0;
  int vueltas = 0;
  while (aterrizajes < aterrizajesPedidos() && siguiente < candidatos.size()) {
    const QString exped = candidatos.at(siguiente++);
    SCOPED_TRACE(exped.toStdString());
    ++vueltas;
    registros.vacia();
    const pid_t hijo = borra(exped);
    if (registros.espera(true, hijo)) ::usleep(useconds_t(std::uniform_int_distribution<qint64>(0, ventanaUs)(azar)));
    ::kill(hijo, SIGKILL);
    ::waitpid(hijo, nullptr, 0);
    if (TrabajosAbandonados(p->PathDatos).isEmpty()) continue;  // killed before or after it
    ++aterrizajes;

    // The start, once: the deletion is finished and nothing is left of the pupil.
    auto arranque = contexto();
    tav::pupils::registrarFormularios(arranque->Formularios);
    EXPECT_EQ(tav::shell::CompletaTrabajosTrasIndices(*arranque), QStringList());
    EXPECT_TRUE(TrabajosAbandonados(p->PathDatos).isEmpty());
    for (const QString& t : {fotos, asignaturas, alumnos}) {
      EXPECT_EQ(filasDe(t, exped), 0) << t.toStdString();
      // The tables open for writing: no index is left stale.
      EXPECT_NO_THROW(Table::open(t, {OpenMode::Shared})) << t.toStdString();
    }
    if (HasFailure()) break;
  }
  std::printf("[ kill    ] %d landings inside the deletion in %d kills\n", aterrizajes, vueltas);
  EXPECT_GE(aterrizajes, aterrizajesPedidos());
}

}  // namespace
