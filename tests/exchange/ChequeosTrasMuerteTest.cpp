// A check killed at a random moment has taken no row out of the year without its copy: every row
// deleted from the year's table is in the error table, whether the check held the tables whole
// or shared them; and the next search runs and finishes the work.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QFile>
#include <QSet>
#include <random>

#include "Instalacion.h"
#include "exchange/Chequeos.h"

namespace {

using tav::common::FolderKind;
using namespace tav::exchange;

// Rounds the default run makes; TAV_LONG_TESTS asks for more.
int vueltasPedidas() { return qEnvironmentVariableIsSet("TAV_LONG_TESTS") ? 60 : 16; }

const QDate kPrimerDia(2000, 1, 1);

class ChequeosTrasMuerte : public tavtest::Instalacion {
 protected:
  // The year afresh: `filas` discipline rows of a pupil the year does not have, each told apart
  // by its date, and no error table yet.
  void preparar(int filas) {
    for (const char* t : {"ALUMNOS", "DISCIPLI", "EXPEDIEN"}) create(QString::fromLatin1(t));
    const QString error = path(NombreTablaError(14), FolderKind::Workstation);
    if (tav::dbf::Table::exists(error)) tav::dbf::Table::remove(error);
    auto t = tav::dbf::Table::open(path(QStringLiteral("DISCIPLI")), {tav::dbf::OpenMode::Exclusive});
    for (int i = 0; i < filas; ++i) {
      auto f = t->blank();
      f.setValue(QStringLiteral("EXPED"), QStringLiteral("9"));
      f.setValue(QStringLiteral("PROFESOR"), QStringLiteral("P1"));
      f.setValue(QStringLiteral("FECHA"), kPrimerDia.addDays(i));
      t->append(f);
    }
  }
  // The dates of the rows of `tabla`: the deleted ones, or the live ones. Read without the index:
  // a kill inside the writes of a table held whole may leave it to be rebuilt, the rows are
  // what counts here.
  QSet<QDate> fechas(const QString& tabla, bool borradas) const {
    QSet<QDate> out;
    if (!tav::dbf::Table::exists(tabla)) return out;
    auto t = tav::dbf::Table::open(tabla, {.mode = tav::dbf::OpenMode::ReadOnly, .withoutIndex = true});
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
      const auto f = t->read(n);
      if (f.isDeleted() == borradas) out.insert(f.value(QStringLiteral("FECHA")).toDate());
    }
    return out;
  }
  Revision revision(bool soloEstePuesto) const {
    Revision r;
    r.Bases = &p.Bases;
    r.IdCentro = QStringLiteral("A");
    r.Ano = 2025;
    r.AnoSoloParaEstePuesto = soloEstePuesto;
    return r;
  }
};

// Rows of a .DBF marked deleted, read straight from the file while another process writes it.
int BorradasEnDisco(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray b = f.readAll();
  if (b.size() < 12) return 0;
  const int cabecera = quint8(b[8]) | quint8(b[9]) << 8;
  const int largo = quint8(b[10]) | quint8(b[11]) << 8;
  int n = 0;
  for (qsizetype i = cabecera; largo > 0 && i < b.size(); i += largo) n += b[i] == '*';
  return n;
}

double ahoraUs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

// The check in a child process; returns its pid.
pid_t EnHijo(const Revision& r) {
  const pid_t hijo = ::fork();
  if (hijo == 0) {
    try {
      ArreglaError14(r);
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  return hijo;
}

TEST_F(ChequeosTrasMuerte, NoRowLeavesTheYearWithoutItsCopy) {
  const int kFilas = 1500;
  // How long a whole check takes in a child process.
  preparar(kFilas);
  const double inicio = ahoraUs();
  const pid_t medido = EnHijo(revision(true));
  ASSERT_GT(medido, 0);
  int estado = -1;
  ::waitpid(medido, &estado, 0);
  const double duracionUs = ahoraUs() - inicio;
  ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  ASSERT_EQ(fechas(path(QStringLiteral("DISCIPLI")), true).size(), kFilas);

  std::mt19937 azar(std::random_device{}());
  int aMedias = 0;  // kills that left some rows deleted and others not
  const int vueltas = vueltasPedidas();
  for (int v = 0; v < vueltas; ++v) {
    const bool soloEstePuesto = v % 2 == 0;
    SCOPED_TRACE(testing::Message() << "round " << v << ", year alone " << soloEstePuesto);
    preparar(kFilas);
    const pid_t hijo = EnHijo(revision(soloEstePuesto));
    ASSERT_GT(hijo, 0);
    // The kill waits for the first deletion, then falls a moment later.
    while (BorradasEnDisco(path(QStringLiteral("DISCIPLI"))) == 0 && ::waitpid(hijo, nullptr, WNOHANG) == 0)
      ::usleep(200);
    ::usleep(useconds_t(std::uniform_real_distribution<double>(0, duracionUs / 10)(azar)));
    ::kill(hijo, SIGKILL);
    ::waitpid(hijo, nullptr, 0);

    const QSet<QDate> borradas = fechas(path(QStringLiteral("DISCIPLI")), true);
    const QSet<QDate> copiadas = fechas(path(NombreTablaError(14), FolderKind::Workstation), false);
    if (!borradas.isEmpty() && borradas.size() < kFilas) ++aMedias;
    for (const QDate& d : borradas) ASSERT_TRUE(copiadas.contains(d)) << d.toString().toStdString();

    // The next search runs: an index the kill left half laid out is rebuilt, not reported
    // damaged, and the check takes out what the killed one left in the year.
    ASSERT_NO_THROW(ArreglaError14(revision(soloEstePuesto)));
    EXPECT_EQ(fechas(path(QStringLiteral("DISCIPLI")), true).size(), kFilas);
    EXPECT_EQ(fechas(path(NombreTablaError(14), FolderKind::Workstation), false).size(), kFilas);
  }
  std::printf("[ kill    ] %d of %d kills fell among the deletions\n", aMedias, vueltas);
}

}  // namespace
