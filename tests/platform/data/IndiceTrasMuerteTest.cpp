// A writer killed inside the table-write lock leaves the table's index stale. The other
// workstations' saves are not left refused for good: the first that is alone with the table
// rebuilds the index, says so, and saves; a save while others hold the table open says why it
// waits. Run until the kill has landed inside the lock often enough.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>

#include "DatasetFixture.h"

namespace tav::data::test {
namespace {

int aterrizajesPedidos() { return qEnvironmentVariableIsSet("TAV_LONG_TESTS") ? 150 : 20; }

class IndiceTrasMuerte : public DatasetTest {
 protected:
  void SetUp() override {
    DatasetTest::SetUp();
    ruta = db_.tablePath(kTavDatos, "ALUMNOS");
    auto ds = open("ALUMNOS", "EXPED");
    for (int i = 1; i <= 40; ++i)
      add(*ds, {{"EXPED", QString::number(i)}, {"NOMBRE", QStringLiteral("ALUMNO %1").arg(i)}});
    dbf::Table::setIndexRepairedNotice([this](const QString& t) { avisos << t; });
  }
  void TearDown() override { dbf::Table::setIndexRepairedNotice({}); }

  // A writer in another process renaming pupils (a key of tag NOMBRE) without pause, killed at a random
  // moment of its work; true when it died inside an index write (the index is stale then).
  bool mataEscritor(std::mt19937& azar) {
    int tubo[2];
    if (::pipe(tubo) != 0) return false;
    const pid_t hijo = ::fork();
    if (hijo == 0) {
      ::close(tubo[0]);
      try {
        auto t = dbf::Table::open(ruta, {dbf::OpenMode::Shared});
        const char listo = 1;
        if (::write(tubo[1], &listo, 1) != 1) ::_exit(2);
        for (int i = 0;; ++i) {
          dbf::Record r = t->read(std::uint32_t(1 + i % 40));
          t->lockRecord(r.recno());
          r.setValue("NOMBRE", QStringLiteral("ESCRITOR %1").arg(i));
          t->update(r);
          t->unlockRecord(r.recno());
        }
      } catch (const std::exception& e) {
        std::fprintf(stderr, "escritor: %s\n", e.what());
        ::_exit(3);
      }
    }
    ::close(tubo[1]);
    char listo = 0;
    const bool arranco = ::read(tubo[0], &listo, 1) == 1;
    ::close(tubo[0]);
    if (arranco) ::usleep(useconds_t(std::uniform_int_distribution<int>(200, 3000)(azar)));
    ::kill(hijo, SIGKILL);
    ::waitpid(hijo, nullptr, 0);
    try {
      dbf::Table::open(ruta, {dbf::OpenMode::ReadOnly});  // a reader never repairs
      return false;
    } catch (const dbf::DbfError& e) {
      if (e.kind() != dbf::ErrorKind::StaleIndex) throw;
      return true;
    }
  }

  // Renames pupil `exped` through `ds` (standing on its tag EXPED).
  static void renombra(TableDataset& ds, const QString& exped, const QString& nombre) {
    ASSERT_TRUE(ds.locate(QStringLiteral("EXPED"), exped));
    ds.edit();
    ds.field("NOMBRE")->setValue(nombre);
    ds.post();
  }

  // The index as a later reader finds it: sound, and finding `exped` by its tag.
  QString nombreDe(const QString& exped) {
    auto ds = open("ALUMNOS", "EXPED", true);
    return ds->locate(QStringLiteral("EXPED"), exped) ? ds->field("NOMBRE")->asString().trimmed() : QString();
  }

  QString ruta;
  QStringList avisos;
};

TEST_F(IndiceTrasMuerte, TheFirstWorkstationAloneRebuildsTheIndexAndTheOthersSaveOn) {
  std::mt19937 azar(20261215);
  int aterrizajes = 0, muertes = 0;
  while (aterrizajes < aterrizajesPedidos() && muertes < 20 * aterrizajesPedidos()) {
    // Two workstations with the table open before the writer dies.
    auto puesto1 = open("ALUMNOS", "EXPED");
    auto puesto2 = open("ALUMNOS", "EXPED");
    ++muertes;
    if (!mataEscritor(azar)) continue;
    ++aterrizajes;
    SCOPED_TRACE(aterrizajes);
    avisos.clear();
    const QString exped = QString::number(1 + aterrizajes % 40);

    if (aterrizajes % 2) {
      // The other one holds the table: the save is refused, saying what will happen, and kept.
      try {
        renombra(*puesto1, exped, "PRIMERO");
        ADD_FAILURE() << "saved on a stale index";
      } catch (const dbf::DbfError& e) {
        EXPECT_EQ(e.kind(), dbf::ErrorKind::StaleIndex);
        EXPECT_TRUE(e.message().contains("Se regenerará")) << e.message().toStdString();
      }
      EXPECT_TRUE(puesto1->isEditing());
      EXPECT_TRUE(avisos.isEmpty());
      // Once the other closes it, the same save goes on, on a rebuilt index.
      puesto2->close();
      puesto1->post();
      EXPECT_EQ(avisos, QStringList{"ALUMNOS"});
      // The other workstation opens it again and saves as usual.
      puesto2->open();
      renombra(*puesto2, QString::number(1 + (aterrizajes + 1) % 40), "SEGUNDO");
      EXPECT_EQ(nombreDe(QString::number(1 + (aterrizajes + 1) % 40)), "SEGUNDO");
    } else {
      // Nobody else has it open: the first one to open it rebuilds it and saves.
      puesto1.reset();
      puesto2.reset();
      auto nuevo = open("ALUMNOS", "EXPED");
      EXPECT_EQ(avisos, QStringList{"ALUMNOS"});
      renombra(*nuevo, exped, "PRIMERO");
    }
    EXPECT_EQ(nombreDe(exped), "PRIMERO");
    EXPECT_EQ(avisos.size(), 1);
    if (HasFailure()) break;
  }
  std::printf("[ kill    ] %d landings inside the table lock in %d kills\n", aterrizajes, muertes);
  EXPECT_GE(aterrizajes, aterrizajesPedidos());
}

}  // namespace
}  // namespace tav::data::test
