// Work a kill cut short is finished at start-up even when the same kill left stale the index of
// a table the work writes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include "Instalacion.h"
#include "common/TrabajoPendiente.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"
#include "shell/Estructuras.h"
#include "shell/Indices.h"

using namespace tav::common;
using tav::dbf::Table;

namespace {

class TrabajosTrasIndices : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    create("ALUMNOT");
    row("ALUMNOT", {{"EXPEDEVAL", "1234  1"}, {"EXPED", "1234"}, {"ASIG", "MAT"}});
    row("ALUMNOT", {{"EXPEDEVAL", "5678  1"}, {"EXPED", "5678"}, {"ASIG", "MAT"}});
    // "Prueba" deletes the rows of a pupil, as a pupil's deletion does; opening the table checks
    // its index.
    p.Formularios.trabajo("Prueba", [this](ContextoPrincipal&, const QStringList& a) {
      auto t = Table::open(path("ALUMNOT"));
      for (std::uint32_t n = 1; n <= t->recordCount(); ++n)
        if (t->read(n).value("EXPED").toString().trimmed() == a.value(0)) t->setDeleted(n, true);
      ++hechos;
    });
  }
  // The index left dirty, as a writer killed inside an index write leaves it.
  void ensucia() { Table::open(path("ALUMNOT"))->index()->markDirty(); }
  int hechos = 0;
};

TEST_F(TrabajosTrasIndices, AStaleIndexIsRebuiltBeforeThePendingWorkRuns) {
  { TrabajoPendiente cortado(p.PathDatos, "Prueba", {"1234"}); }  // record left, lock gone
  ensucia();
  ASSERT_FALSE(tav::shell::IndiceUtilizable(path("ALUMNOT"), {}));

  EXPECT_EQ(tav::shell::CompletaTrabajosTrasIndices(p), QStringList());
  EXPECT_EQ(hechos, 1);
  EXPECT_TRUE(TrabajosAbandonados(p.PathDatos).isEmpty());
  const auto filas = tavtest::rowsOf(path("ALUMNOT"));
  ASSERT_EQ(filas.size(), 1);
  EXPECT_EQ(filas[0]["EXPED"], "5678");
}

TEST_F(TrabajosTrasIndices, WithoutPendingWorkNothingIsTouched) {
  ensucia();
  EXPECT_EQ(tav::shell::CompletaTrabajosTrasIndices(p), QStringList());
  EXPECT_EQ(hechos, 0);
  // Re-indexing is the start-up's business only when work needs the tables.
  EXPECT_FALSE(tav::shell::IndiceUtilizable(path("ALUMNOT"), {}));
}

TEST_F(TrabajosTrasIndices, TheUserIsToldWhenAWorkstationRebuiltAStaleIndex) {
  QWidget ventana;
  tav::shell::AvisaIndicesRegenerados(&ventana);
  ensucia();
  Table::open(path("ALUMNOT"));  // alone with it: rebuilt on the spot
  EXPECT_TRUE(messages().isEmpty());  // not inside the open
  QCoreApplication::processEvents();
  tav::dbf::Table::setIndexRepairedNotice({});
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith(
      "Los índices de la tabla «ALUMNOT» habían quedado sin actualizar"));
  EXPECT_TRUE(tav::shell::IndiceUtilizable(path("ALUMNOT"), {}));
}

}  // namespace
