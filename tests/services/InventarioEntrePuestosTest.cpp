// The inventory's stock moved by several workstations at once, and by a workstation killed in the
// middle of a movement: no unit is made or lost, no room goes below zero.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <random>

#include "InstalacionInventario.h"
#include "ProcesosALaVez.h"
#include "common/RegistroFormularios.h"
#include "common/TrabajoPendiente.h"
#include "data/Errors.h"
#include "services/Inventario.h"
#include "services/Services.h"

using namespace tav::services;

namespace {

const QDate kDia(2026, 3, 10);

class InventarioEntrePuestos : public tavtest::InstalacionInventario {
 protected:
  void SetUp() override {
    inventario();
  }
  // Units of MESA by room, straight from the table.
  QMap<QString, int> porLocal() {
    QMap<QString, int> out;
    for (const auto& r : rows(QStringLiteral("INVENTEX")))
      out[r["CODLOCAL"].toString().trimmed()] += r["NUMARTICUL"].toInt();
    return out;
  }
  static int suma(const QMap<QString, int>& m) {
    int n = 0;
    for (int v : m) n += v;
    return n;
  }
  int historia() {
    int n = 0;
    for (const auto& r : rows(QStringLiteral("INVENTAB"))) n += r["NUMAB"].toInt();
    return n;
  }
};

// One movement a workstation tries: units from one room to another (0: the whole room), or a
// removal from a room (no destination), or an addition to one (no origin).
struct Intento {
  const char* origen;
  const char* destino;
  int unidades;
};

TEST_F(InventarioEntrePuestos, VariosPuestosMoviendoDeUnLocalNoCreanNiPierdenUnidades) {
  stock("MESA", "A", "X", 30);
  stock("MESA", "B", "X", 4);
  // Two workstations take more out of A than it holds between them while the others bring
  // units back, add and remove some and move a whole room.
  const QList<QList<Intento>> puestos{
      {{"A", "B", 20}, {"A", "C", 20}, {"B", "A", 3}},
      {{"A", "C", 20}, {"A", "B", 20}, {"C", "A", 6}},
      {{"B", "A", 5}, {"C", "B", 4}, {"A", "C", 9}},
      {{"A", nullptr, 4}, {nullptr, "A", 4}, {"C", nullptr, 1}, {"C", "B", 0}},
  };
  const QString registro = QDir(p.PathTerminal).filePath(QStringLiteral("hechos-%1.txt"));
  QMap<QString, int> esperado = porLocal();
  int totalEsperado = suma(esperado), historiaEsperada = historia();
  for (int ronda = 0; ronda < 6; ++ronda) {
    SCOPED_TRACE(ronda);
    for (int i = 0; i < puestos.size(); ++i) QFile::remove(registro.arg(i));
    // Each workstation notes what it did; a refusal must say why, anything else fails it.
    ASSERT_TRUE(tavtest::EnProcesosALaVez(int(puestos.size()), [&](int puesto) {
      QFile hechos(registro.arg(puesto));
      if (!hechos.open(QIODevice::Append)) return 4;
      std::mt19937 azar(unsigned(ronda * 10 + puesto));
      QList<Intento> intentos = puestos[puesto] + puestos[puesto];
      std::shuffle(intentos.begin(), intentos.end(), azar);
      for (Intento i : intentos) {
        try {
          if (i.origen && i.destino && i.unidades == 0)
            i.unidades = TrasladaLocal(p, i.origen, i.destino);
          else if (i.origen && i.destino)
            Traspasa(p, {{"MESA", "X", i.origen, i.destino, i.unidades}});
          else if (i.origen)
            DaDeBaja(p, "MESA", kDia, "rota", {{i.origen, "X", i.unidades}});
          else
            DaDeAlta(p, "MESA", kDia, "compra", i.unidades, {{i.destino, "X", i.unidades}});
        } catch (const tav::data::ValidationError& e) {
          if (!e.message().startsWith(QStringLiteral("No puede"))) return 5;
          continue;
        }
        hechos.write(QStringLiteral("%1 %2 %3\n")
                         .arg(i.origen ? i.origen : "-", i.destino ? i.destino : "-")
                         .arg(i.unidades)
                         .toUtf8());
        hechos.flush();
      }
      return 0;
    }));
    for (int i = 0; i < puestos.size(); ++i) {
      QFile hechos(registro.arg(i));
      ASSERT_TRUE(hechos.open(QIODevice::ReadOnly));
      for (const QString& linea : QString::fromUtf8(hechos.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList c = linea.split(u' ');
        const int n = c[2].toInt();
        if (c[0] != QStringLiteral("-")) esperado[c[0]] -= n;
        if (c[1] != QStringLiteral("-")) esperado[c[1]] += n;
        if (c[0] == QStringLiteral("-")) totalEsperado += n, historiaEsperada += n;
        if (c[1] == QStringLiteral("-")) totalEsperado -= n, historiaEsperada -= n;
      }
    }
    // The stock is what the movements that were done make of it, and no more.
    const QMap<QString, int> ahora = porLocal();
    for (auto it = esperado.begin(); it != esperado.end(); ++it) {
      EXPECT_EQ(ahora.value(it.key()), it.value()) << it.key().toStdString();
      EXPECT_GE(ahora.value(it.key()), 0) << it.key().toStdString();
    }
    EXPECT_EQ(suma(ahora), totalEsperado);
    EXPECT_EQ(historia(), historiaEsperada);
    if (HasFailure()) break;
  }
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
}

TEST_F(InventarioEntrePuestos, UnTraspasoMatadoSeTerminaUnaSolaVezAunqueOtroPuestoSigaMoviendo) {
  registrarFormularios(p.Formularios);
  stock("MESA", "A", "X", 30);
  stock("MESA", "B", "X", 10);
  // How long a transfer takes here: the kills fall within the first few.
  QElapsedTimer reloj;
  reloj.start();
  Traspasa(p, {{"MESA", "X", "A", "B", 1}});
  Traspasa(p, {{"MESA", "X", "B", "A", 1}});
  const qint64 traspasoUs = reloj.nsecsElapsed() / 2000;
  std::mt19937 azar(20260310);
  std::uniform_int_distribution<qint64> espera(0, traspasoUs / 5);
  const QString pendiente = QDir(p.PathDatos).filePath(QStringLiteral("PENDIENTE"));
  const auto hayRegistro = [&] {
    return !QDir(pendiente).entryList({QStringLiteral("*.PND")}, QDir::Files).isEmpty();
  };
  int cortados = 0, matados = 0;
  for (int ronda = 0; cortados < 10 && ronda < 1000; ++ronda) {
    SCOPED_TRACE(ronda);
    // A workstation moving units back and forth between A and B, killed at a random moment.
    const pid_t hijo = ::fork();
    if (hijo == 0) {
      for (int i = 0; i < 100000; ++i) {
        try {
          Traspasa(p, {{"MESA", "X", i % 2 ? "B" : "A", i % 2 ? "A" : "B", 7}});
        } catch (...) {
        }
      }
      ::_exit(0);
    }
    // The kill falls at a random moment once a transfer has recorded its work.
    while (!hayRegistro() && tavtest::SigueVivo(hijo)) ::usleep(50);
    ::usleep(useconds_t(espera(azar)));
    ::kill(hijo, SIGKILL);
    ::waitpid(hijo, nullptr, 0);
    ++matados;
    if (!tav::common::TrabajosAbandonados(p.PathDatos).isEmpty()) ++cortados;
    // Another workstation goes on moving units between one of those rooms and another before
    // the killed one starts again (the tables are read through the inventory only: the kill may
    // have left an index to rebuild, which its first write does).
    if (ronda % 2) {
      Traspasa(p, {{"MESA", "X", "C", "A", 1}});
    } else {
      try {
        Traspasa(p, {{"MESA", "X", "A", "C", 1}});
      } catch (const tav::data::ValidationError&) {
        Traspasa(p, {{"MESA", "X", "B", "C", 1}});
      }
    }
    EXPECT_TRUE(tav::common::CompletaTrabajosPendientes(p).isEmpty());
    EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
    const QMap<QString, int> despues = porLocal();
    EXPECT_EQ(suma(despues), 40);
    for (int n : despues) EXPECT_GE(n, 0);
    if (HasFailure()) break;
  }
  // Enough kills fell inside a transfer's recorded work to mean something.
  std::printf("[ kill    ] %d of %d kills inside a transfer's recorded work\n", cortados, matados);
  EXPECT_GE(cortados, 10);
}

}  // namespace
