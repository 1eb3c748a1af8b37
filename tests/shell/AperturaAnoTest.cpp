// The opening of a year (start-up, change of year) against a restore on another workstation:
// a restore killed at any step of its swap is put right before the login reads the users, and a
// workstation that starts while a restore runs waits for it, or leaves, and never works on the
// files being replaced.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include "ClaveTestSupport.h"
#include "ProcesosALaVez.h"
#include "ServiciosGrabados.h"
#include "common/RegistroFormularios.h"
#include "dbf/Table.h"
#include "exchange/CopiaSeguridad.h"
#include "shell/Clave.h"
#include "shell/Estructuras.h"

using namespace tav::common;
using namespace tav::shell;

namespace {

// A year with two users and some pupils, backed up; then changed, so that the year as it was
// (one pupil, one user) and as the restore leaves it (the backup: two pupils, two users) differ.
class AperturaAno : public ::testing::Test {
 protected:
  void SetUp() override {
    c.usuario("ANA", "clave1");
    c.usuario("LUIS", "clave2");
    for (const char* t : {"ALUMNOS", "CENTRO"}) c.create(t);
    c.fila("ALUMNOS", {{"EXPED", "1"}});
    c.fila("ALUMNOS", {{"EXPED", "2"}});
    ASSERT_TRUE(copia.isValid());
    tav::exchange::CopiarDatos(c.p, copia.path(), "C:", {}, QDate::currentDate());
    // After the backup: one pupil and one user less.
    comoEstaba();
    // Nobody else holds the year: the restore runs in a child process, a workstation of its own.
    c.p.SostenerAno(nullptr);
  }

  // The year as it was before the restore: the first pupil and the first user alone.
  void comoEstaba() {
    for (const char* t : {"ALUMNOS", "ACCESOS"}) {
      auto tabla = tav::dbf::Table::open(c.ruta(t), {tav::dbf::OpenMode::Exclusive});
      for (std::uint32_t n = 2; n <= tabla->recordCount(); ++n) tabla->setDeleted(n, true);
      tabla->pack();
    }
  }

  // The restore, as the restore window runs it, stopped by `trasPaso`.
  void recupera(const std::function<void(int)>& trasPaso) {
    tav::exchange::PreguntasRecuperacion preguntas;
    preguntas.sustituir = [](const QString&) { return true; };
    preguntas.otraCarpeta = [](const QString&) { return true; };
    preguntas.accesos = [](const QString&) { return true; };  // the archive holds the users
    preguntas.registro = [] { return false; };
    tav::exchange::Recuperar(c.p, copia.path(), false, {}, preguntas, {}, trasPaso);
  }

  // A workstation starting on the same installation, with the restore's completion registered.
  std::unique_ptr<ContextoPrincipal> puesto() {
    auto q = std::make_unique<ContextoPrincipal>(c.p.Raiz);
    q->PathPrograma = c.p.PathPrograma;
    q->PathTerminal = c.p.PathTerminal;
    q->PathRegistro = c.p.PathRegistro;
    tav::exchange::registrarTrabajos(q->Formularios);
    return q;
  }

  // Rows of ALUMNOS and of ACCESOS: (1, 1) as the year was, (2, 2) restored; never a mix.
  std::pair<qsizetype, qsizetype> estado() const {
    return {c.rows("ALUMNOS").size(), c.rows("ACCESOS").size()};
  }

  clavetest::Carpeta c;
  QTemporaryDir copia;
};

TEST_F(AperturaAno, ARestoreKilledAtAnyStepOfItsSwapLeavesAYearTheLoginOpens) {
  const QString datos = c.p.PathDatos;
  int paso = 0;
  for (;; ++paso) {
    SCOPED_TRACE(paso);
    const pid_t hijo = ::fork();
    if (hijo == 0) {
      try {
        recupera([paso](int n) {
          if (n == paso) ::raise(SIGKILL);
        });
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    int salida = 0;
    ::waitpid(hijo, &salida, 0);
    const bool muerto = WIFSIGNALED(salida);
    ASSERT_TRUE(muerto || (WIFEXITED(salida) && WEXITSTATUS(salida) == 0));

    auto q = puesto();
    auto ano = PreparaAno(*q, datos, datos + "/Fotos", nullptr);
    ASSERT_TRUE(ano.has_value());
    q->PathDatos = datos;
    q->PathFotos = datos + "/Fotos";
    q->SostenerAno(std::move(ano->Sostenido));
    q->ApuntarBases();
    // Every table whole, the year either as it was or restored.
    for (const QString& f : QDir(datos).entryList({"*.DBF"}, QDir::Files)) {
      auto t = tav::dbf::Table::open(QDir(datos).filePath(f), {tav::dbf::OpenMode::ReadOnly});
      for (std::uint32_t n = 1; n <= t->recordCount(); ++n) (void)t->read(n);
    }
    const auto e = estado();
    EXPECT_TRUE(e == std::make_pair(qsizetype(1), qsizetype(1)) ||
                e == std::make_pair(qsizetype(2), qsizetype(2)))
        << e.first << " " << e.second;
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(datos) + ".RECUPERA"));
    // The login reads the users and checks a password.
    clavetest::Usuario usuario({clavetest::entra("ANA", "clave1")});
    EXPECT_EQ(PedirClave(*q, nullptr), ClaveUsuario);
    EXPECT_EQ(q->Usuario, "ANA");
    if (HasFailure() || !muerto) break;
    // The next round starts from the year as it was.
    q.reset();
    c.p.SostenerAno(nullptr);
    comoEstaba();
  }
  std::printf("[ kill    ] restore killed at each of %d steps of its swap\n", paso);
  EXPECT_GE(paso, 8);  // the record, the mark, every file set aside and moved in
}

// A workstation that starts while another restores the year: told why, it waits (and then works
// on the restored year) or leaves (and opens nothing).
TEST_F(AperturaAno, AWorkstationStartingDuringARestoreWaitsForItOrLeaves) {
  const QString datos = c.p.PathDatos;
  for (const bool espera : {true, false}) {
    SCOPED_TRACE(espera);
    const QString parado = copia.filePath(QStringLiteral("PARADO%1").arg(espera));
    const QString sigue = copia.filePath(QStringLiteral("SIGUE%1").arg(espera));
    const pid_t hijo = ::fork();
    if (hijo == 0) {
      try {
        // Stopped at a step of its swap (some of the old tables already set aside) until the
        // starting workstation has been told to wait, however long that takes it (two minutes
        // at the most, for a start that never asks).
        recupera([&](int n) {
          if (n != 3) return;
          QFile(parado).open(QIODevice::WriteOnly);
          for (int i = 0; i < 12000 && !QFileInfo::exists(sigue); ++i) ::usleep(10 * 1000);
        });
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    while (!QFileInfo::exists(parado) && tavtest::SigueVivo(hijo)) ::usleep(10 * 1000);
    ASSERT_TRUE(QFileInfo::exists(parado));

    auto q = puesto();
    auto& servicios = tavtest::ServiciosGrabados::en(*q);
    servicios.esperar = {espera};
    servicios.alEsperar = [&] { QFile(sigue).open(QIODevice::WriteOnly); };
    const auto ano = PreparaAno(*q, datos, datos + "/Fotos", nullptr);
    EXPECT_EQ(servicios.esperas, QStringList{ContextoPrincipal::MensajeAnoOcupado()});
    EXPECT_EQ(ano.has_value(), espera);
    if (ano) {
      // Opened once the restore is over: the restored year, and what is saved now stays.
      EXPECT_EQ(estado(), std::make_pair(qsizetype(2), qsizetype(2)));
      c.fila("ALUMNOS", {{"EXPED", "3"}});
    }
    int estadoHijo = 0;
    ::waitpid(hijo, &estadoHijo, 0);
    EXPECT_TRUE(WIFEXITED(estadoHijo) && WEXITSTATUS(estadoHijo) == 0);
    EXPECT_EQ(c.rows("ALUMNOS").size(), espera ? 3 : 2);
    if (HasFailure()) break;
    // The next round starts from the year as it was.
    comoEstaba();
  }
}

}  // namespace
