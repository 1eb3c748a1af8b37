// A remittance of the demonstration school killed at any moment is, once the next start has run,
// either not made at all or made whole: the bank file absent, or the whole file of the months
// marked; every month marked once; and a run after it never writes an empty file over a full one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <csignal>
#include <random>
#include <set>

#include "EscuelaDemo.h"
#include "common/TrabajoPendiente.h"
#include "services/Remesas.h"

using namespace tav::services;

namespace {

// Kills the default run needs; TAV_LONG_TESTS asks for many more.
int muertesPedidas() { return qEnvironmentVariableIsSet("TAV_LONG_TESTS") ? 100 : 20; }

// The billing lines whose December is marked paid, by record number.
std::set<int> pagadasEnDiciembre(const QString& datos) {
  std::set<int> out;
  const auto filas = tavtest::rowsOf(QDir(datos).filePath("FACTURAC.DBF"));
  for (int i = 0; i < filas.size(); ++i)
    if (filas[i]["P_DIC"].toBool()) out.insert(i);
  return out;
}

QByteArray leido(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RemesaTrasMuerte : public tavtest::EscuelaDemoTest {};

TEST_F(RemesaTrasMuerte, AKilledRemittanceIsNoneOrWholeOnceTheNextStartHasRun) {
  auto c = contexto();
  const QString datos = c->PathDatos;
  PeticionRemesa pet;
  pet.CarpetaDatos = datos;
  pet.CarpetaPuesto = c->PathTerminal;
  pet.Mes = 12;
  pet.Datos = {"Q2868001E", "000", "IES MIGUEL DE CERVANTES", "2038", "1001", QDate(2026, 12, 1),
               "Q2868001E", "000", "IES MIGUEL DE CERVANTES", "2038", "1001", "61", "6000123456"};
  pet.Vencimiento = QDate(2026, 12, 5);
  pet.Fichero = QDir(datos).filePath("DICIEMBRE.TXT");
  const std::set<int> antes = pagadasEnDiciembre(datos);

  // One run uncut: what a whole one leaves, how long it takes and how long its recorded work.
  QElapsedTimer reloj, trabajo;
  PeticionRemesa medida = pet;
  medida.Corte = [&](int paso) {
    if (paso == 1) trabajo.start();
  };
  reloj.start();
  const ResultadoRemesa entera = HazRemesa(medida);
  const qint64 trabajoUs = trabajo.nsecsElapsed() / 1000, totalUs = reloj.nsecsElapsed() / 1000;
  ASSERT_TRUE(entera.Error.isEmpty()) << entera.Error.toStdString();
  ASSERT_GT(entera.Cargos, 10);
  const std::set<int> todas = pagadasEnDiciembre(datos);
  const QByteArray bytes = leido(pet.Fichero);
  ASSERT_EQ(int(todas.size() - antes.size()), entera.Marcas);
  ASSERT_EQ(AnulaRemesas(datos, 12, 0), entera.Marcas);
  ASSERT_EQ(pagadasEnDiciembre(datos), antes);
  QFile::remove(pet.Fichero);

  // Half the kills fall anywhere in the run, half inside its recorded work. Of those, every
  // other one is the child's own at one of the work's steps, so that some kills land inside it
  // however a loaded machine stretches the timed ones.
  std::mt19937 azar(20261216);
  int ninguna = 0, hecha = 0, cortada = 0;
  for (int vuelta = 0; vuelta < muertesPedidas(); ++vuelta) {
    SCOPED_TRACE(vuelta);
    const bool dentro = vuelta % 2 == 1;
    int tuberia[2];
    ASSERT_EQ(::pipe(tuberia), 0);
    const pid_t hijo = ::fork();
    if (hijo == 0) {
      ::close(tuberia[0]);
      PeticionRemesa p = pet;
      const int propio = vuelta % 4 == 3 ? 1 + (vuelta / 4) % 3 : 0;
      p.Corte = [&](int paso) {
        if (paso == propio) ::raise(SIGKILL);
        if (paso == 1 && ::write(tuberia[1], "x", 1) != 1) ::_exit(4);
      };
      try {
        HazRemesa(p);
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    ::close(tuberia[1]);
    char x;
    if (!dentro || ::read(tuberia[0], &x, 1) == 1)
      ::usleep(useconds_t(std::uniform_int_distribution<qint64>(0, dentro ? trabajoUs : totalUs)(azar)));
    ::kill(hijo, SIGKILL);
    ::waitpid(hijo, nullptr, 0);
    ::close(tuberia[0]);
    cortada += !tav::common::TrabajosAbandonados(datos).isEmpty();

    // The next start finishes what was recorded.
    auto arranque = contexto();
    registrarTrabajosRemesa(arranque->Formularios);
    EXPECT_EQ(tav::common::CompletaTrabajosPendientes(*arranque), QStringList());
    EXPECT_TRUE(tav::common::TrabajosAbandonados(datos).isEmpty());
    const std::set<int> marcadas = pagadasEnDiciembre(datos);
    const bool hay = marcadas != antes;
    if (hay) {
      ++hecha;
      EXPECT_EQ(marcadas, todas);
      EXPECT_EQ(leido(pet.Fichero), bytes);
    } else {
      ++ninguna;
      EXPECT_FALSE(QFile::exists(pet.Fichero));
    }
    // Each month marked is remembered once, to be cancelled once.
    EXPECT_EQ(MarcasAAnular(datos, 12, 0), hay ? entera.Marcas : 0);

    // The office runs it again: what was made is not charged twice nor its file emptied.
    const ResultadoRemesa otra = HazRemesa(pet);
    EXPECT_TRUE(otra.Error.isEmpty()) << otra.Error.toStdString();
    EXPECT_EQ(otra.Cargos, hay ? 0 : entera.Cargos);
    EXPECT_EQ(pagadasEnDiciembre(datos), todas);
    EXPECT_EQ(leido(pet.Fichero), bytes);

    // Back as it was for the next kill.
    EXPECT_EQ(AnulaRemesas(datos, 12, 0), entera.Marcas);
    QFile::remove(pet.Fichero);
    if (HasFailure()) break;
  }
  std::printf("[ kill    ] %d kills: %d left nothing, %d left the remittance made (%d cut inside "
              "its recorded work); run %lld us, recorded work %lld us\n",
              ninguna + hecha, ninguna, hecha, cortada, static_cast<long long>(totalUs),
              static_cast<long long>(trabajoUs));
  EXPECT_GT(cortada, 0);
}

}  // namespace
